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
# Two test jobs a core (ORVEX_TEST_JOBS_PER_CORE of cmake/Orvex.cmake): most cases wait on real
# processes and real time, and those that keep cores busy say so (their PROCESSORS).
ctest --test-dir build --output-on-failure -j "${ORVEX_TEST_JOBS:-$((2 * $(nproc)))}"
