#!/usr/bin/env bash
# The banner benchmark: how soon and how cleanly Quillmoor puts each banner at its placement,
# watched from a raw X11 client of its own, with each notification daemon in a private
# desktop, next to a minimal raw X11 mover as the floor:
#
#   scripts/bench-banners.sh [BUILD] [--short]
#
# BUILD is a configured build folder (default build/release: `cmake --preset release`);
# quillmoor and the benchmark's X11 clients are built there first. --short runs one daemon
# with a few banners (the test command's smoke run). Prints one table; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
short=()
for arg in "$@"; do
    case "$arg" in
    --short) short=(--short) ;;
    *) build="$arg" ;;
    esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "bench-banners: $build is not configured (cmake --preset release)" >&2
    exit 2
fi
cmake --build "$build" --target quillmoor quillmoor_x11_watch quillmoor_x11_floor >/dev/null

daemons=(notification-daemon xfce4-notifyd mate-notification-daemon)
((${#short[@]})) && daemons=(mate-notification-daemon)
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for daemon in "${daemons[@]}"; do
    scripts/desktop-under-test.sh -- /usr/bin/python3 bench/banners/run.py \
        "$build" "$daemon" "$results" "${short[@]}"
done
echo "load average before and after: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 bench/banners/report.py "$results"
