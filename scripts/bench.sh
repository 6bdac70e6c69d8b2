#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds everything and runs every benchmark
# program, each one ending with its ratios to its anchors. Arguments go to every benchmark program
# (e.g. --benchmark_filter=Norm).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-dependencies.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
for program in build/bin/*Bench; do
    "$program" --benchmark_min_time=0.2 "$@"
done
