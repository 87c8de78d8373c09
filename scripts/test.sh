#!/usr/bin/env bash
# Sets up and runs every test: installs missing packages, builds and runs the whole suite
# (plain debug build, then the address+undefined sanitizer build), then a short run of the
# benchmarks so they keep building and running.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh

jobs=${QUILLMOOR_JOBS:-$(nproc)}

for preset in debug asan; do
    echo "=== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "=== $preset tests"
    ctest --preset "$preset" --no-tests=error -j "$jobs"
done

echo "=== benchmark smoke run"
for bench in build/debug/bench/quillmoor_bench*; do
    [ -x "$bench" ] || continue
    "$bench" --benchmark_min_time=0.01 >/dev/null
done
scripts/bench-banners.sh build/debug --short
echo "all tests passed"
