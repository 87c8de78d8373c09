#!/usr/bin/env bash
# The banner benchmark: how soon and how cleanly Quillmoor puts each banner at its placement,
# watched from a raw X11 client of its own, with each notification daemon in a private
# desktop, next to a minimal raw X11 mover as the floor:
#
#   scripts/bench-banners.sh [BUILD] [--short] [--daemon NAME] [--trace]
#
# BUILD is a configured build folder (default build/release: `cmake --preset release`);
# quillmoor and the benchmark's X11 clients are built there first. --short runs a few
# banners with mate-notification-daemon only (the test command's smoke run); --daemon runs
# one daemon; --trace prints every window event and episode to standard error. Prints one
# table; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
options=()
# shellcheck source=desktop-lib.sh
source scripts/desktop-lib.sh
mapfile -t daemons < <(dut_suite_daemons)
# Beyond the suite's: one that draws its whole stack into one window, and one whose banners
# are windows its window manager manages.
daemons+=(dunst plasmashell)
while (($#)); do
    case "$1" in
    --short) options+=(--short); daemons=(mate-notification-daemon) ;;
    --trace) options+=(--trace) ;;
    --daemon) daemons=("$2"); shift ;;
    *) build="$1" ;;
    esac
    shift
done
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "bench-banners: $build is not configured (cmake --preset release)" >&2
    exit 2
fi
cmake --build "$build" --target quillmoor quillmoor_x11_watch quillmoor_x11_floor quillmoor_x11_qt_floor >/dev/null

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for daemon in "${daemons[@]}"; do
    desktop=()
    [ "$daemon" != plasmashell ] || desktop=(--session plasma)
    scripts/desktop-under-test.sh "${desktop[@]}" -- /usr/bin/python3 bench/banners/run.py \
        "$build" "$daemon" "$results" "${options[@]}"
done
# Other work on the machine shows in every figure.
echo "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
/usr/bin/python3 bench/banners/report.py "$results"
