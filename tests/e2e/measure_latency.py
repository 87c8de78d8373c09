#!/usr/bin/python3
"""Measures how long a banner stays where the daemon put it before Quillmoor has moved it,
inside a desktop made by scripts/desktop-under-test.sh (scripts/bench-linux.sh runs it):

    measure_latency.py DAEMON QUILLMOOR [COUNT]

For each banner: from the moment the daemon's window:create event reaches this process to
the first time the window is seen at its placement (polled every millisecond through
AT-SPI). The first banner after Quillmoor starts meets a host window that has not been moved
yet; later ones meet one that already sits at the placement. Prints figures, asserts
nothing."""

import statistics
import sys
import time

import pyatspi

from desktop_session import Daemon, Quillmoor, TrayHost, end_all, post, settle, union
from placement_math import landing

SCREEN = (0, 0, 1440, 900)


def main():
    name, binary = sys.argv[1:3]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    created = []

    def on_create(event):
        try:
            if event.source.get_process_id() == daemon.pid:
                created.append(time.monotonic())
        except Exception:
            pass

    tray = TrayHost()
    daemon = Daemon(name).start()
    pyatspi.Registry.registerEventListener(on_create, "window:create")
    app = Quillmoor(binary, tray, placement="bottomLeft", debug_log=False)
    app.wait_for_status("Watching Notification Center")
    samples = []
    try:
        for i in range(count):
            created.clear()
            post(f"Latency {i}", "how soon is it moved?", 800)
            deadline = time.monotonic() + 5
            while not created and time.monotonic() < deadline:
                settle()
                time.sleep(0.0005)
            start = created[0]
            moved = None
            while time.monotonic() < deadline:
                frames = daemon.frames()
                if frames:
                    target = landing("bottomLeft", union(frames), SCREEN)
                    if abs(frames[0][0] - target[0]) <= 1 and abs(frames[0][1] - target[1]) <= 1:
                        moved = time.monotonic()
                        break
                time.sleep(0.001)
            if moved is not None:
                samples.append((moved - start) * 1000)
            # Let it close before the next (notification-daemon shows one at a time).
            while daemon.frames() and time.monotonic() < deadline + 3:
                time.sleep(0.05)
    finally:
        end_all()
    first, rest = samples[0], samples[1:]
    print(f"{name}: first banner moved {first:.1f} ms after window:create")
    if rest:
        print(f"{name}: later banners: median {statistics.median(rest):.1f} ms, "
              f"max {max(rest):.1f} ms over {len(rest)}")


if __name__ == "__main__":
    main()
