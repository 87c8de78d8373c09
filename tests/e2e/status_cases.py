"""End-to-end cases of a status that tells the truth: a daemon whose banners cannot be moved,
a daemon known to be movable that its environment keeps off the accessibility bus, and a
Wayland session. In each the status names the daemon, says why nothing moves and where the
daemon places its banners itself; Quillmoor tries no move at all and says it once in its
log."""

import os
import subprocess

from desktop_session import (Daemon, Quillmoor, TrayHost, check, post, showing_windows, start,
                             wait_until)
from instance_cases import BusWatch

SCREEN = (0, 0, 1440, 900)

DUNST = ("dunst is not on the accessibility bus, so its banners cannot be moved; "
         "place its banners with origin in dunstrc")
UNBRIDGED = ("notification-daemon is not on the accessibility bus, so its banners cannot be "
             "moved")
WAYLAND = ("Wayland session: no program may move xfce4-notifyd's banners; "
           "place its banners with Default position in xfce4-notifyd-config")


def say(text):
    print(text, flush=True)


def left_alone(app, daemon_pid, status, showing, expire_ms=2000):
    """Banners come (and go, after `expire_ms`) for a while: the status stays, no move is
    tried, and the reason is logged once. `showing()`, called before a banner is posted, gives
    the condition that the banner is shown; the status is read after that, by a call Quillmoor
    answers after it."""
    for i in range(3):
        shown = showing()
        sender = post(f"Left alone {i + 1}", "where the daemon puts it", expire_ms)
        check(wait_until(lambda: sender.poll() is not None and shown(), 15),
              f"banner {i + 1} was not shown")
        check(app.status() == status, f"status {app.status()!r} with banners shown")
    log = app.log()
    for attempt in ("moved window to", "setPosition failed", "restored window to"):
        check(attempt not in log, f"the log has {attempt!r}:\n{log}")
    reason = f"ERROR banners of pid {daemon_pid} are left alone: {status}"
    check(log.count(reason) == 1, f"the reason is not in the log once:\n{log}")
    say(f"  status: {status}")
    say("  three banners: no move tried, the reason logged once")


def mapped_of_class(window_class):
    """The mapped top-level windows of this WM_CLASS class, as the X server lists them."""
    listing = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True,
                             text=True).stdout
    windows = []
    for line in listing.splitlines():
        fields = line.split()
        if fields and fields[0].startswith("0x") and f'"{window_class}")' in line:
            info = subprocess.run(["xwininfo", "-id", fields[0]], capture_output=True,
                                  text=True).stdout
            if "IsViewable" in info:
                windows.append(fields[0])
    return windows


def dunst_showing():
    """dunst draws every banner into one window of its own, with no process id on it."""
    return lambda: mapped_of_class("Dunst")


def case_unmovable(name, binary):
    """A daemon that never shows its windows to the accessibility bus (dunst)."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(DUNST), f"status {app.status()!r}")
    sender = post("Unseen", "dunst shows this banner to nobody")
    check(wait_until(lambda: sender.poll() is not None and mapped_of_class("Dunst"), 15),
          "dunst showed no banner")
    check(daemon.frames() == [], f"dunst showed its windows to the bus: {daemon.frames()}")
    left_alone(app, daemon.pid, DUNST, dunst_showing)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


def case_unbridged(name, binary):
    """notification-daemon, a daemon known to be movable, started with NO_AT_BRIDGE=1: it is
    not on the accessibility bus, and Quillmoor never says it watches it."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    watch = BusWatch()
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(UNBRIDGED), f"status {app.status()!r}")

    def statuses():
        return [changed["Status"] for _, changed in watch.changes if "Status" in changed]

    check(wait_until(lambda: UNBRIDGED in statuses()), f"the status went {statuses()}")
    check("Watching notification-daemon" not in statuses(), f"the status went {statuses()}")

    def showing():
        before = set(daemon.x_windows())
        return lambda: set(daemon.x_windows()) - before

    left_alone(app, daemon.pid, UNBRIDGED, showing)
    # Still where the daemon put them, at top right, while bottom left is chosen.
    windows = daemon.x_windows().values()
    check(all(x > SCREEN[2] / 2 and y + h < SCREEN[3] / 2 for x, y, _, h in windows),
          f"the daemon's windows are at {list(windows)}")
    say(f"  statuses said: {statuses()}")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


def case_wayland(name, binary):
    """A headless Wayland compositor, the daemon and Quillmoor both its clients."""
    runtime = os.environ["XDG_RUNTIME_DIR"]
    start(["weston", "--backend=headless-backend.so", "--socket=wl-quillmoor",
           "--width=1440", "--height=900"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_until(lambda: os.path.exists(os.path.join(runtime, "wl-quillmoor")), 10),
          "weston did not start")
    os.environ.update(WAYLAND_DISPLAY="wl-quillmoor", XDG_SESSION_TYPE="wayland",
                      GDK_BACKEND="wayland", QT_QPA_PLATFORM="wayland")
    tray = TrayHost()
    daemon = Daemon(name).start()
    app = Quillmoor(binary, tray, placement="center")
    check(app.wait_for_status(WAYLAND), f"status {app.status()!r}")

    def showing():
        # Its banners stay and stack up: one more window on the accessibility bus each.
        before = len(showing_windows(daemon.pid))
        return lambda: len(showing_windows(daemon.pid)) > before

    left_alone(app, daemon.pid, WAYLAND, showing, expire_ms=0)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


CASES = {"status_unmovable": case_unmovable, "status_unbridged": case_unbridged,
         "status_wayland": case_wayland}
