#!/usr/bin/env bash
# The demo inside a private desktop (see scripts/run.sh): runs Quillmoor as on a fresh
# installation, posts a banner, waits until the banners sit at the stored placement (top
# centre on a fresh installation) and writes a screenshot of the whole screen to $1.
set -euo pipefail
quillmoor="$1" screenshot="$2"

"$quillmoor" &
app=$!
trap 'kill -TERM "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true' EXIT

sleep 1
notify-send -t 30000 "Hello from Quillmoor's demo" "This banner was moved to the placement you chose."

# Waits until every banner of the daemon is centred on the screen (top centre keeps the
# daemon's own height), then says where they are.
/usr/bin/python3 - "$QUILLMOOR_TEST_DAEMON_PID" <<'PY'
import sys, time
import pyatspi
from gi.repository import GLib

pid = int(sys.argv[1])
screen_width = 1440
deadline = time.monotonic() + 15
while True:
    while GLib.MainContext.default().iteration(False):
        pass
    frames = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            for window in app:
                if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                    e = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    if e.width > 1 and e.height > 1:
                        frames.append((e.x, e.y, e.width, e.height))
    if frames and all(abs(x + w / 2 - screen_width / 2) <= 1 for x, y, w, h in frames):
        for x, y, w, h in frames:
            print(f"banner {w}x{h} at {x},{y}")
        break
    if time.monotonic() > deadline:
        print(f"the banners did not reach top centre: {frames}", file=sys.stderr)
        sys.exit(1)
    time.sleep(0.1)
PY
sleep 0.3
import -window root "$screenshot"
echo "screenshot: $screenshot"
