#!/usr/bin/env bash
# Measures the Linux desktop layer against each notification daemon, each in a private
# desktop: the cost of accessibility calls (Google Benchmark) and how soon a banner is moved
# after the daemon shows it. Uses the build in $1 (default build/release; configure and
# build it with `cmake --preset release && cmake --build --preset release`).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
for daemon in notification-daemon xfce4-notifyd mate-notification-daemon; do
    echo "=== $daemon"
    scripts/desktop-under-test.sh --daemon "$daemon" -- \
        "$build/bench/quillmoor_linux_bench" --benchmark_min_time=0.2
    scripts/desktop-under-test.sh -- /usr/bin/python3 tests/e2e/measure_latency.py \
        "$daemon" "$build/src/app/quillmoor" 10
done
