"""End-to-end case of a status that tells the truth: in a Wayland session the status names the
daemon, says why nothing moves and where the daemon places its banners itself; Quillmoor
tries no move at all and says it once in its log."""

import os
import subprocess

from desktop_session import (Daemon, Quillmoor, TrayHost, check, post, showing_windows, start,
                             wait_until)

SCREEN = (0, 0, 1440, 900)

WAYLAND = ("Wayland session: no program may move xfce4-notifyd's banners, "
           "and the compositor places them")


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


CASES = {"status_wayland": case_wayland}
