"""End-to-end cases of a status that tells the truth: a daemon whose banners cannot be moved,
and a Wayland session. In both the status names the daemon, says why nothing moves and
where the daemon places its banners itself; Quillmoor tries no move at all and says it once
in its log."""

import os
import subprocess
import time

from desktop_session import CaseFailure, Daemon, Quillmoor, TrayHost, check, post, start, wait_until

DUNST = ("dunst is not on the accessibility bus, so its banners cannot be moved; "
         "place its banners with origin in dunstrc")
WAYLAND = ("Wayland session: no program may move xfce4-notifyd's banners; "
           "place its banners with Default position in xfce4-notifyd-config")


def say(text):
    print(text, flush=True)


def left_alone(app, daemon_pid, status):
    """Banners come and go for a while: the status stays, no move is tried, and the reason is
    logged once."""
    for i in range(3):
        post(f"Left alone {i + 1}", "where the daemon puts it", 2000)
        time.sleep(1.0)
        check(app.status() == status, f"status {app.status()!r} with banners shown")
    log = app.log()
    for attempt in ("moved window to", "setPosition failed", "restored window to"):
        check(attempt not in log, f"the log has {attempt!r}:\n{log}")
    reason = f"ERROR banners of pid {daemon_pid} are left alone: {status}"
    check(log.count(reason) == 1, f"the reason is not in the log once:\n{log}")
    say(f"  status: {status}")
    say("  three banners: no move tried, the reason logged once")


def case_unmovable(name, binary):
    """A daemon that never shows its windows to the accessibility bus (dunst)."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(DUNST), f"status {app.status()!r}")
    post("Unseen", "dunst shows this banner to nobody")
    time.sleep(0.5)
    check(daemon.frames() == [], f"dunst showed its windows to the bus: {daemon.frames()}")
    left_alone(app, daemon.pid, DUNST)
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
    left_alone(app, daemon.pid, WAYLAND)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


CASES = {"status_unmovable": case_unmovable, "status_wayland": case_wayland}
