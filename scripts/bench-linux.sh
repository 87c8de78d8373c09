#!/usr/bin/env bash
# Measures the Linux desktop layer against each notification daemon, each in a private
# desktop: the cost of accessibility calls (Google Benchmark), then how soon and how cleanly
# banners are placed (scripts/bench-banners.sh). Uses the build in $1 (default
# build/release; configure and build it with `cmake --preset release && cmake --build
# --preset release`).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
# shellcheck source=desktop-lib.sh
source scripts/desktop-lib.sh
for daemon in $(dut_suite_daemons); do
    echo "=== $daemon"
    scripts/desktop-under-test.sh --daemon "$daemon" -- \
        "$build/bench/quillmoor_linux_bench" --benchmark_min_time=0.2
done
scripts/bench-banners.sh "$build"
