#!/usr/bin/env bash
# Builds the project three more ways, each in its own folder, and runs the test suite in each:
#   build-asan   GCC, AddressSanitizer and UndefinedBehaviorSanitizer (-fno-sanitize-recover)
#   build-tsan   GCC, ThreadSanitizer
#   build-clang  clang, optimised as released
# Any sanitizer report fails the run, also one from a process whose exit status nobody looks at:
# the sanitizers write their reports into <build>/sanitizer-reports/, and a file there is a
# failure. Every build runs even when an earlier one failed; the exit status sums them up.
#
# Settings (environment):
#   ORVEX_SANITIZE_BUILDS    the builds to make, default "asan tsan clang"
#   ORVEX_SANITIZE_PROGRAMS  test programs the two sanitizer builds build and run, e.g.
#                            "orvexOSAbstractionTests orvexMultiTaskTests"; default: all of them.
#                            The clang build always runs the whole suite.
#   ORVEX_ASAN_PROGRAMS, ORVEX_TSAN_PROGRAMS
#                            the same for one of the two builds, in place of the common list
#   ORVEX_JOBS               parallel compile jobs, default: the number of cores
#   ORVEX_TEST_JOBS          parallel test jobs, default: as many a core as the builds' cases
#                            count their cores in (ORVEX_TEST_JOBS_PER_CORE of cmake/Orvex.cmake):
#                            ORVEX_SANITIZE_JOBS_PER_CORE for the sanitizer builds, two for clang's,
#                            on no more cores than the available memory holds at 2.5 GB a core
#   ORVEX_SANITIZE_JOBS_PER_CORE
#                            the test jobs a core of the sanitizer builds, also the jobs their
#                            cases' PROCESSORS count a core in, default 12: fine enough for the
#                            fractions of a core their cases declare
#   ORVEX_SANITIZE_CASE_CORES
#                            the cores a sanitizer build's case counts without a PROCESSORS of its
#                            own, default 1/4: they mostly wait on real processes and real time;
#                            at a third, six cases side by side kept 2 cores 58% busy
#   ORVEX_SANITIZE_STEP      "build" only configures and builds, "test" also tests (the build then
#                            only brings the folder up to date), default "test"
#   ORVEX_SANITIZE_DEBUG_INFO
#                            the debug-information flag of the two sanitizer builds, default -g1
#   ORVEX_ASAN_UNCHECKED     UndefinedBehaviorSanitizer checks the AddressSanitizer build leaves
#                            out, a comma list (e.g. "vptr,null,alignment,pointer-overflow");
#                            default none: it carries them all
set -uo pipefail
cd "$(dirname "$0")/.."

builds=${ORVEX_SANITIZE_BUILDS:-asan tsan clang}
programs=${ORVEX_SANITIZE_PROGRAMS:-}
# programs_of <build>: the test programs that build builds and runs, empty for all of them
programs_of() {
    case $1 in
        asan) echo "${ORVEX_ASAN_PROGRAMS:-$programs}" ;;
        tsan) echo "${ORVEX_TSAN_PROGRAMS:-$programs}" ;;
        *) echo "" ;;
    esac
}
jobs=${ORVEX_JOBS:-$(nproc)}
sanitizer_jobs_per_core=${ORVEX_SANITIZE_JOBS_PER_CORE:-12}
sanitizer_case_cores=${ORVEX_SANITIZE_CASE_CORES:-1/4}
step=${ORVEX_SANITIZE_STEP:-test}
case $step in
    build | test) ;;
    *)
        echo "unknown ORVEX_SANITIZE_STEP: $step (known: build test)" >&2
        exit 2
        ;;
esac

# The sanitizer builds are unoptimised, with line tables: the template-heavy tests build in half
# the time they take at -O1, which more than pays for their slower run, and a report still names
# file and line. ORVEX_SANITIZE_DEBUG_INFO=-g0 leaves the line tables out (CI does): the builds
# compile faster, and a ThreadSanitizer process no longer reads them whole the first time it
# matches a race against the suppressions (every process meets dozens in Ice's code: about a third
# of a short-lived process's CPU); a report then names functions and offsets, not lines.
sanitizer_build_flags="-O0 ${ORVEX_SANITIZE_DEBUG_INFO:--g1} -fno-omit-frame-pointer"
asan_flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
# The pointer checks (vptr, null, alignment, pointer-overflow) double the build's compile time,
# where the integer, shift, bounds, object-size, return, bool, enum and attribute checks add
# nothing measurable to AddressSanitizer's own; AddressSanitizer reports most of what they find
# (a call on a freed object, a null or overrun access) in its own way.
if [ -n "${ORVEX_ASAN_UNCHECKED:-}" ]; then
    asan_flags="$asan_flags -fno-sanitize=$ORVEX_ASAN_UNCHECKED"
fi
tsan_flags="-fsanitize=thread"
# ThreadSanitizer keeps an ending process alive this long, so that threads still running meet the
# exit's destructors under its eyes. Its default of a second, paid by every test process that
# started a thread, adds minutes to the run; a tenth still lets a running thread make many rounds.
tsan_exit_wait_ms=100

failed=()
# What failed, told again at the very end, where a log that keeps only its tail still shows it.
summary=()

# build_one <name> <cmake arguments...>: configure and build; the build's tests' names start with
# "<name>:", so that the builds' cases can run in one ctest run and each says which build it is of.
built=()
build_one() {
    local name=$1
    shift
    local dir=build-$name
    echo "=== $dir: $*"
    local started=$SECONDS
    local own
    own=$(programs_of "$name")
    local selected=()
    read -r -a selected <<<"$own"
    # the build's tests are those of its programs only (ORVEX_TEST_PROGRAMS, a CMake list), and
    # its own flags hold for the test programs too
    if ! cmake -S . -B "$dir" -G Ninja "-DORVEX_TEST_PREFIX=$name:" -DORVEX_TEST_COMPILE_OPTIONS= \
        "-DORVEX_TEST_PROGRAMS=$(IFS=';'; echo "${selected[*]}")" "$@"; then
        failed+=("$dir (configure)")
        return
    fi
    local targets=()
    if [ ${#selected[@]} -gt 0 ]; then
        targets=(--target "${selected[@]}")
    fi
    if ! cmake --build "$dir" -j "$jobs" "${targets[@]}"; then
        failed+=("$dir (build)")
        return
    fi
    built+=("$name")
    echo "=== $dir: built in $((SECONDS - started)) s"
}

# test_builds <label selection or ""> <names...>: the tests of these builds in one ctest run, in
# build-sanitizers/ (a ctest folder that names the builds' folders), so that ctest shares its jobs
# and the cores each case declares among all of them: cases whose bounds are in real time are
# then never starved by the other build's cases, as they could be by a second ctest run beside.
# Each build's sanitizer writes its reports into that build's sanitizer-reports/.
test_builds() {
    local selection=$1
    shift
    [ $# -gt 0 ] || return
    local dir=build-sanitizers
    local started=$SECONDS
    rm -rf "$dir"
    mkdir -p "$dir"
    local name
    for name in "$@"; do
        rm -rf "build-$name/sanitizer-reports"
        mkdir -p "build-$name/sanitizer-reports"
        echo "subdirs(\"$PWD/build-$name\")" >>"$dir/CTestTestfile.cmake"
    done
    local ctest_selection=()
    if [ -n "$selection" ]; then
        ctest_selection=(-L "$selection")
    fi
    local runner=()
    if [[ " $* " == *" tsan "* ]]; then
        # ThreadSanitizer needs its fixed memory layout; with the address space randomised
        # more than it expects (vm.mmap_rnd_bits above 28 on recent kernels) it stops with
        # "unexpected memory mapping". Running without randomisation avoids that everywhere, and
        # costs the other builds nothing.
        if setarch "$(uname -m)" -R true 2>/dev/null; then
            runner=(setarch "$(uname -m)" -R)
        fi
    fi
    # as many jobs a core as the builds' cases count their cores in, on no more cores than the
    # memory holds the cases of: a core's worth of them takes up to about 2.5 GB (a case of the
    # table of cut calls under ThreadSanitizer, two thirds of a core, 1 GB with its processes)
    local jobs_per_core
    jobs_per_core=$(sed -n 's/^ORVEX_TEST_JOBS_PER_CORE:[A-Z]*=//p' "build-$1/CMakeCache.txt")
    local cores memory_cores
    cores=$(nproc)
    memory_cores=$(awk '/^MemAvailable:/ { print int($2 / (2.5 * 1024 * 1024)) }' /proc/meminfo)
    if [ "${memory_cores:-0}" -ge 1 ] && [ "$memory_cores" -lt "$cores" ]; then
        cores=$memory_cores
    fi
    local test_jobs=${ORVEX_TEST_JOBS:-$((${jobs_per_core:-2} * cores))}
    echo "=== tests of $* ($test_jobs jobs)"
    ASAN_OPTIONS="log_path=$PWD/build-asan/sanitizer-reports/asan:detect_leaks=1:abort_on_error=0" \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="log_path=$PWD/build-asan/sanitizer-reports/ubsan:print_stacktrace=1:halt_on_error=1" \
    TSAN_OPTIONS="log_path=$PWD/build-tsan/sanitizer-reports/tsan:second_deadlock_stack=1:halt_on_error=0:atexit_sleep_ms=$tsan_exit_wait_ms:suppressions=$PWD/scripts/tsan.supp" \
        "${runner[@]}" ctest --test-dir "$dir" -j "$test_jobs" --output-on-failure "${ctest_selection[@]}"
    local status=$?
    if [ "$status" -ne 0 ]; then
        failed+=("tests of $*")
        local failed_tests=$dir/Testing/Temporary/LastTestsFailed.log
        if [ -f "$failed_tests" ]; then
            while read -r line; do summary+=("failed test $line"); done <"$failed_tests"
        fi
        # and the first of the failed checks, with the lines that explain them
        local test_log=$dir/Testing/Temporary/LastTest.log
        if [ -f "$test_log" ]; then
            while IFS= read -r line; do summary+=("  $line"); done \
                < <(grep -E -A4 ': Failure$|^\[  FAILED  \]|terminate called' "$test_log" | head -n 80)
        fi
    fi
    for name in "$@"; do
        local reports=build-$name/sanitizer-reports
        if [ -n "$(ls -A "$reports")" ]; then
            echo "=== build-$name: sanitizer reports"
            local framed=0
            for report in "$reports"/*; do
                echo "--- $report"
                cat "$report"
                summary+=("build-$name: $(basename "$report"): $(grep -m1 -E '^SUMMARY:|^WARNING:|^ERROR:' "$report" || head -n1 "$report")")
                # the top of the first stack of the first few reports, where CI's kept tail shows it
                if [ "$framed" -lt 3 ]; then
                    framed=$((framed + 1))
                    while IFS= read -r line; do summary+=("  $line"); done \
                        < <(grep -m12 -E '^ +#[0-9]+ ' "$report")
                fi
            done
            failed+=("build-$name (sanitizer reports)")
        fi
    done
    echo "=== tests of $*: done in $((SECONDS - started)) s"
}

# gcc_sanitizer_build <name> <flags>: GCC, the flags on every compile and link, no benchmarks and
# no fuzz target.
gcc_sanitizer_build() {
    local flags=$2
    build_one "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitizer_build_flags" \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$sanitizer_build_flags" \
        "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags" \
        "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" \
        "-DCMAKE_MODULE_LINKER_FLAGS=$flags" "-DORVEX_TEST_JOBS_PER_CORE=$sanitizer_jobs_per_core" \
        "-DORVEX_TEST_DEFAULT_CORES=$sanitizer_case_cores" \
        -DORVEX_BUILD_BENCHMARKS=OFF -DORVEX_BUILD_FUZZ=OFF
}

for build in $builds; do
    case $build in
        asan) gcc_sanitizer_build asan "$asan_flags" ;;
        tsan) gcc_sanitizer_build tsan "$tsan_flags" ;;
        clang)
            # Optimised as released, without debug information to save build time. The fuzz
            # target is left out: the build of ./scripts/test.sh already makes it with clang and
            # runs it. So are the benchmarks, which that build makes with GCC and no test runs.
            build_one clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
                "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
                -DORVEX_BUILD_BENCHMARKS=OFF -DORVEX_BUILD_FUZZ=OFF
            ;;
        *)
            echo "unknown build: $build (known: asan tsan clang)" >&2
            failed+=("$build (unknown)")
            ;;
    esac
done

if [ "$step" = test ]; then
    # the two sanitizer builds together, on their programs (each build has the tests of its own
    # only, so the labels of all of them select); clang's whole suite by itself
    sanitized=()
    all=()
    every=no
    for name in "${built[@]}"; do
        if [ "$name" != clang ]; then
            sanitized+=("$name")
            read -r -a selected <<<"$(programs_of "$name")"
            if [ ${#selected[@]} -eq 0 ]; then
                every=yes
            fi
            all+=("${selected[@]}")
        fi
    done
    selection=
    if [ "$every" = no ] && [ ${#all[@]} -gt 0 ]; then
        selection="^($(IFS='|'; echo "${all[*]}"))\$"
    fi
    test_builds "$selection" "${sanitized[@]}"
    if [[ " ${built[*]} " == *" clang "* ]]; then
        test_builds "" clang
    fi
fi

if [ ${#failed[@]} -gt 0 ]; then
    printf '%s\n' "${summary[@]}"
    echo "sanitize.sh: failed: ${failed[*]}"
    exit 1
fi
echo "sanitize.sh: $builds passed ($step)"
