#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds everything and runs all tests.
# ORVEX_DEBUG_INFO sets the debug-information flag of the build, default -g; CI builds with -g0,
# which takes about a quarter off the compile time. ORVEX_TEST_JOBS sets the test jobs, default two
# a core.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-dependencies.sh
release_flags="-O2 ${ORVEX_DEBUG_INFO:--g} -DNDEBUG"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$release_flags" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$release_flags"
cmake --build build
# The benchmark programs, which no test runs, build beside the tests at idle priority: they take
# only the cores the tests leave idle, which most of the time they do (they wait on real processes
# and real time). Nothing the tests run is rebuilt by it; a failure to build them fails the run.
benchmarks=
if ninja -C build -t query benchmarks >/dev/null 2>&1; then
    idle=(chrt --idle 0)
    if ! "${idle[@]}" true 2>/dev/null; then
        idle=(nice -n 19)
    fi
    "${idle[@]}" cmake --build build --target benchmarks >build/benchmarks-build.log 2>&1 &
    benchmarks=$!
fi
# Two test jobs a core (ORVEX_TEST_JOBS_PER_CORE of cmake/Orvex.cmake): most cases wait on real
# processes and real time, and those that keep cores busy say so (their PROCESSORS).
status=0
ctest --test-dir build --output-on-failure -j "${ORVEX_TEST_JOBS:-$((2 * $(nproc)))}" || status=$?
if [ -n "$benchmarks" ] && ! wait "$benchmarks"; then
    tail -n 40 build/benchmarks-build.log
    echo "test.sh: the benchmark programs failed to build (build/benchmarks-build.log)" >&2
    status=1
fi
exit "$status"
