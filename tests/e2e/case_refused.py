"""A daemon that refuses every move: lxqt-notificationd with accessibility on, whose Qt
answers false to each. The status says so and where its banners are placed instead, a
refused move is an error in the log, nothing is learned from a banner that never moved, and
the daemon's banners are not tried again and again."""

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
    """lxqt-notificationd is known to refuse moves: nothing is tried at all. Under a name no
    table knows, the first refusal is the one error, and the status says it from then on."""
    known = name == "lxqt-notificationd"
    shown_as = "lxqt-notificationd" if known else "qt-notifier"
    tray = TrayHost()
    daemon = Daemon(name).start()
    post("Refused", "this daemon does not let its banner move")
    natural = wait_until(lambda: len(daemon.frames()) == 1 and daemon.frames())
    check(natural, f"{name} showed no banner: {daemon.frames()}")
    app = Quillmoor(binary, tray, placement="bottomLeft")
    reason = f"{shown_as} does not let its banners be moved"
    check(wait_until(lambda: app.status().startswith(reason), 10),
          f"status {app.status()!r}, expected it to start with {reason!r}")
    print(f"  status: {app.status()}", flush=True)
    if known:
        check("Position in LXQt's notification settings" in app.status(),
              f"the status does not say where to place the banners: {app.status()!r}")
        check("setPosition" not in app.log(), f"a move was tried:\n{app.log()}")
    else:
        check(wait_until(lambda: "ERROR setPosition failed: " in app.log(), 10),
              f"no error for the refused move in the log:\n{app.log()}")
        # What is stored is the banner where the daemon has it, not shifted by a move that
        # never happened.
        x, y, w, h = natural[0]
        geometry = wait_until(stored_geometry)
        check(geometry == {"insetFromRight": SCREEN_WIDTH - (x + w), "insetFromTop": y,
                           "size": [w, h]},
              f"stored {geometry} for a banner at {natural[0]}")
    check("moved window to" not in app.log(), f"a refused move was logged as done:\n{app.log()}")
    check(daemon.frames() == natural, f"the banner moved: {daemon.frames()}")

    # More banners and a new placement: nothing is tried again.
    failures = app.log().count("setPosition failed")
    post("Refused again", "a second banner in the same window")
    check(wait_until(lambda: daemon.frames() and daemon.frames()[0][3] > natural[0][3], 10),
          f"the second banner did not show: {daemon.frames()}")
    app.choose("Center")
    height = daemon.frames()[0][3]
    post("Refused a third time", "after the new placement")
    check(wait_until(lambda: daemon.frames() and daemon.frames()[0][3] > height, 10),
          f"the third banner did not show: {daemon.frames()}")
    check(app.log().count("setPosition failed") == failures,
          f"refused moves were tried again:\n{app.log()}")
    check(app.status().startswith(reason), f"status {app.status()!r} after more banners")
    print(f"  {failures} error(s), no retries; banner left at {daemon.frames()}", flush=True)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
