"""A daemon that refuses every move: lxqt-notificationd with accessibility on, whose Qt
answers false to each. The refused move is an error in the log, nothing is learned from a
banner that never moved, and the daemon's banners are not tried again and again."""

import json
import os
import re

from desktop_session import Daemon, Quillmoor, TrayHost, check, post, wait_until

SCREEN_WIDTH = 1440


def stored_geometry():
    path = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillmoor", "Quillmoor.conf")
    with open(path, encoding="utf-8") as conf:
        for line in conf:
            if line.startswith("bannerGeometry="):
                found = re.search(r"\{.*\}", line.replace('\\"', '"'))
                return json.loads(found.group(0)) if found else None
    return None


def case_refused(name, binary):
    tray = TrayHost()
    daemon = Daemon(name).start()
    post("Refused", "this daemon does not let its banner move")
    natural = wait_until(lambda: len(daemon.frames()) == 1 and daemon.frames())
    check(natural, f"{name} showed no banner: {daemon.frames()}")
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(wait_until(lambda: "ERROR setPosition failed: " in app.log(), 10),
          f"no error for the refused move in the log:\n{app.log()}")
    print(f"  the refused move is an error: "
          f"{[l for l in app.log().splitlines() if 'setPosition' in l]}", flush=True)
    check("moved window to" not in app.log(), f"a refused move was logged as done:\n{app.log()}")
    check(daemon.frames() == natural, f"the banner moved: {daemon.frames()}")

    # What is stored is the banner where the daemon has it, not shifted by a move that never
    # happened.
    x, y, w, h = natural[0]
    geometry = wait_until(stored_geometry)
    check(geometry == {"insetFromRight": SCREEN_WIDTH - (x + w), "insetFromTop": y,
                       "size": [w, h]},
          f"stored {geometry} for a banner at {natural[0]}")

    # More banners: the daemon's window grows, and nothing is tried again.
    post("Refused again", "a second banner in the same window")
    check(wait_until(lambda: daemon.frames() and daemon.frames()[0][3] > h, 10),
          f"the second banner did not show: {daemon.frames()}")
    # A new placement evaluates the window again; it is no longer settable.
    evaluated = app.log().count("window position is not settable")
    app.choose("Center")
    check(wait_until(lambda: app.log().count("window position is not settable") > evaluated),
          f"the new placement did not evaluate the banner:\n{app.log()}")
    failures = app.log().count("setPosition failed")
    check(failures == 1, f"{failures} refused moves in the log:\n{app.log()}")
    print(f"  one error, no retries; banner left at {daemon.frames()}", flush=True)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
