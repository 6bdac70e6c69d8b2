#!/usr/bin/env bash
# Starts the walkthrough's system (docs/writing-components.md, "Your first two processes") as one:
# orvexGCM of an installed prefix, then the processes Sensor and Viewer built against it.
#
#   launchFirstTwoProcesses.sh --prefix <installed prefix> --programs <folder of Sensor and Viewer>
#                              [--seconds <s>] [--run <folder>]
#
# - orvexGCM starts first; Sensor and Viewer start once it has printed "orvexGCM: listening on"
#   (a process started before that fails at once: nothing listens yet at the global manager's
#   port). A global manager that does not print it within 30 s, or ends first, ends the launch.
# - Every process runs in a folder of its own under the run folder (made when missing, a new one
#   in $TMPDIR when not given), where it writes its orvexLog.txt and output.txt (its standard
#   output and error, shown on this terminal too). The properties files are the prefix's
#   (ORVEX_ROOT=<prefix>): all three read GCM.Port of the same config.GCM.
# - The system runs until Ctrl-C (SIGINT), SIGTERM, or the end of any of its processes (Viewer ends
#   on its own after --seconds, 5 by default). Then the processes still running are stopped in the
#   reverse order of their start (SIGTERM, and SIGKILL after 15 s, which counts as a failure).
# - Exit status: the first failure's, that of the first process that ended with a status other
#   than 0 (a process ended by signal N counts as 128 + N, as the shell reports it), or 1 when
#   orvexGCM did not start listening; 0 when every process ended with status 0, also after a stop
#   asked for with Ctrl-C or SIGTERM.
set -uo pipefail

usage() {
    echo "usage: $0 --prefix <installed prefix> --programs <folder of Sensor and Viewer>" \
         "[--seconds <s>] [--run <folder>]" >&2
    exit 2
}

prefix=
programs=
seconds=5
run=
while [ $# -gt 0 ]; do
    case $1 in
        --prefix) [ $# -ge 2 ] || usage; prefix=$2; shift 2 ;;
        --programs) [ $# -ge 2 ] || usage; programs=$2; shift 2 ;;
        --seconds) [ $# -ge 2 ] || usage; seconds=$2; shift 2 ;;
        --run) [ $# -ge 2 ] || usage; run=$2; shift 2 ;;
        *) usage ;;
    esac
done
if [ -z "$prefix" ] || [ -z "$programs" ]; then
    usage
fi
for program in "$prefix/bin/orvexGCM" "$programs/Sensor" "$programs/Viewer"; do
    if [ ! -x "$program" ]; then
        echo "launch: $program is not an executable" >&2
        exit 2
    fi
done
prefix=$(cd "$prefix" && pwd)
programs=$(cd "$programs" && pwd)
run=${run:-$(mktemp -d "${TMPDIR:-/tmp}/firstTwoProcesses.XXXXXX")}
mkdir -p "$run"
run=$(cd "$run" && pwd)
export ORVEX_ROOT=$prefix

# seconds for orvexGCM to listen, and for a process to end once asked to
listen_bound=30
stop_bound=15

names=()
pids=()
first_failure=
stopping=0

# note_status <name> <status>: the first status other than 0 is the launch's
note_status() {
    echo "launch: $1 ended with status $2"
    if [ "$2" -ne 0 ] && [ -z "$first_failure" ]; then
        first_failure=$2
    fi
}

# start <name> <program> <arguments...>: runs the program in <run>/<name>/, its output in
# output.txt there and on this terminal (through a tee that a stop signal does not end). Each
# process runs in a session of its own, so that a Ctrl-C on the terminal reaches this script
# alone, which then stops the processes in order (they would otherwise all take it at once,
# orvexGCM perhaps before the processes registered with it).
start() {
    local name=$1
    shift
    mkdir -p "$run/$name"
    (cd "$run/$name" && exec setsid "$@") < /dev/null > >(trap '' INT TERM; exec tee "$run/$name/output.txt") 2>&1 &
    names+=("$name")
    pids+=("$!")
    echo "launch: started $name (process $!) in $run/$name"
}

# reaps the process of that index once it has ended; false while it runs
reap() {
    local index=$1 status
    [ "${pids[index]}" = ended ] && return 1
    kill -0 "${pids[index]}" 2>/dev/null && return 1
    wait "${pids[index]}" 2>/dev/null
    status=$?
    pids[index]=ended
    note_status "${names[index]}" "$status"
}

# Stops every process still running, the last started first, each within stop_bound seconds.
stop_all() {
    local index
    for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
        [ "${pids[index]}" = ended ] && continue
        kill -TERM "${pids[index]}" 2>/dev/null
        for _ in $(seq $((stop_bound * 10))); do
            reap "$index" && break
            sleep 0.1
        done
        if [ "${pids[index]}" != ended ]; then
            echo "launch: ${names[index]} did not end within $stop_bound s of SIGTERM: killed" >&2
            kill -KILL "${pids[index]}" 2>/dev/null
            sleep 0.1
            reap "$index" || true
        fi
    done
}

finish() {
    stop_all
    # the tees end with their processes' output
    wait 2>/dev/null
    echo "launch: run folder $run"
    exit "${first_failure:-0}"
}

# A stop signal only marks the stop: the loops below do it, outside the handler.
trap 'stopping=1' INT TERM

start orvexGCM "$prefix/bin/orvexGCM"
deadline=$((SECONDS + listen_bound))
until grep -q "orvexGCM: listening on" "$run/orvexGCM/output.txt" 2>/dev/null; do
    [ "$stopping" = 1 ] && finish
    if reap 0; then
        echo "launch: orvexGCM ended before it listened" >&2
        first_failure=${first_failure:-1}
        finish
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "launch: orvexGCM did not print \"orvexGCM: listening on\" within $listen_bound s" >&2
        first_failure=1
        finish
    fi
    sleep 0.1
done

start Sensor "$programs/Sensor"
start Viewer "$programs/Viewer" --seconds "$seconds"

# until a stop signal or the end of a process
while [ "$stopping" = 0 ]; do
    for index in "${!pids[@]}"; do
        reap "$index" && stopping=1
    done
    [ "$stopping" = 1 ] || sleep 0.1
done
finish
