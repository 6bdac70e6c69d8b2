#!/usr/bin/env bash
# Installs the Debian packages, builds, and runs the whole demo on this machine: the global component
# manager (orvexGCM) and the controller process (ProcessCONTROL) in the background, then the demo
# process (TavorinDemo2) in the foreground, with its console on this terminal and its window on the
# display (under a virtual X server when DISPLAY is not set). When the demo ends (option 0 of its
# menu, the end of its input, Escape in its window), the other two are stopped and the script exits
# with the demo's status.
#
# Everything a run writes goes to a run folder of its own (printed at the start): the four
# properties files with a port chosen now, each process's log and the controller's record.
# Settings: ORVEX_BUILD_DIR (build folder, default build/), ORVEX_DEMO_NO_BUILD=1 (use the build as
# it is, no packages, no build), ORVEX_DEMO_RUN_DIR (the run folder, made when missing).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVEX_BUILD_DIR:-$top/build}
# seconds each background process may take to print its ready line, and to end once asked to
ready_bound=10
stop_bound=10

if [ "${ORVEX_DEMO_NO_BUILD:-0}" != 1 ]; then
    "$top/scripts/install-dependencies.sh"
    cmake -S "$top" -B "$build" -G Ninja
    cmake --build "$build" --target orvexGCM ProcessCONTROL TavorinDemo2
fi

run=${ORVEX_DEMO_RUN_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/orvex-demo.XXXXXX")}
mkdir -p "$run/gcm" "$run/control" "$run/demo"
echo "run-demo: run folder $run"

# A free port of 127.0.0.1: nothing answers a connection to it. The candidates lie below the
# system's ephemeral range (32768 and up as Linux ships, or where it begins here): a port in it can
# be taken between this look and orvexGCM's bind by any outgoing connection of the host (seen:
# "cannot listen on 127.0.0.1:49502: Address already in use" while other programs connected).
port_is_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
ephemeral=32768
if read -r first _ 2>/dev/null </proc/sys/net/ipv4/ip_local_port_range && [ "$first" -gt 21024 ]; then
    ephemeral=$first
fi
port=
for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % (ephemeral - 20000)))
    if port_is_free "$candidate"; then
        port=$candidate
        break
    fi
done
if [ -z "$port" ]; then
    echo "run-demo: no free port found" >&2
    exit 1
fi

# The properties files of the build, the global manager's port set to the one chosen.
share="$run/share/orvex-1.0/orvexMultiTask/Ice"
mkdir -p "$share"
for name in config.GCM config.LCM config.client config.server; do
    grep -v '^GCM\.Port=' "$build/share/orvex-1.0/orvexMultiTask/Ice/$name" > "$share/$name"
done
echo "GCM.Port=$port" >> "$share/config.GCM"
export ORVEX_ROOT="$run"
export MTHome="$top/demo/tracker"
export MTC_SCRIPT="$top/demo/tracker/probe.script"

pids=()
stop_background() {
    local pid
    # the controller first, then the global manager it is registered with
    for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
        pid=${pids[index]}
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq $((stop_bound * 10))); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "run-demo: process $pid did not end within ${stop_bound} s, killed" >&2
            kill -KILL "$pid" 2>/dev/null || true
        fi
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}
trap stop_background EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# start_background <name> <ready line> <program> <arguments...>: runs the program in its folder of
# the run folder, its output in <name>.log, and waits for the ready line.
start_background() {
    local name=$1 ready=$2
    shift 2
    (cd "$run/$name" && exec "$@") > "$run/$name.log" 2>&1 < /dev/null &
    pids+=($!)
    for _ in $(seq $((ready_bound * 10))); do
        if grep -qF "$ready" "$run/$name.log"; then
            return 0
        fi
        if ! kill -0 "${pids[-1]}" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    echo "run-demo: $name did not print \"$ready\" within ${ready_bound} s; its log, $run/$name.log:" >&2
    cat "$run/$name.log" >&2
    exit 1
}

start_background gcm "orvexGCM: listening on" "$build/bin/orvexGCM" --port "$port"
start_background control "ProcessCONTROL: ready" "$build/bin/ProcessCONTROL" 127.0.0.1 \
    --record "$run/control-record.txt"

demo=("$build/bin/TavorinDemo2" 127.0.0.1)
if [ -z "${DISPLAY:-}" ]; then
    demo=("$top/scripts/virtual-display.sh" "${demo[@]}")
fi
echo "run-demo: the demo ends with option 0 of its menu, with the end of its input (Ctrl-D) or with" \
     "Escape in its window; the controller and the global manager are stopped then"
status=0
(cd "$run/demo" && exec "${demo[@]}") || status=$?
echo "run-demo: the demo ended with status $status; stopping the controller and the global manager"
stop_background
exit "$status"
