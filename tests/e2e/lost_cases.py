"""End-to-end cases of Quillmoor losing what it runs on: the session bus daemon or the X
server ends under it. It must not live on unreachable: it says why it ends (stderr and the
debug log), ends with exit status 1 and saves what it learned, also the banner geometry that
waits for a pause in banners before it is written."""

import os
import signal

from desktop_session import Daemon, Quillmoor, TrayHost, check, post, wait_until
from placement_math import landing, near

SCREEN = (0, 0, 1440, 900)


def say(text):
    print(text, flush=True)


def settings_lines():
    path = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillmoor", "Quillmoor.conf")
    with open(path, encoding="utf-8") as conf:
        return conf.read().splitlines()


def stored_geometry():
    return [line for line in settings_lines() if line.startswith("bannerGeometry=")]


def moved_banner(name, binary):
    """Quillmoor with a banner it moved to bottom left, its stderr in a file: (app, file)."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    post("Losing the desktop", "a banner Quillmoor moved and learned from", 0)
    errors = os.path.join(os.environ["QUILLMOOR_DESKTOP_DIR"], "quillmoor-stderr")
    app = Quillmoor(binary, tray, placement="bottomLeft",
                    stderr=open(errors, "w", encoding="utf-8"))

    def at_bottom_left():
        frames = daemon.frames()
        return len(frames) == 1 and near(frames[0][:2], landing("bottomLeft", frames[0], SCREEN))

    check(wait_until(at_bottom_left, 10), f"the banner is at {daemon.frames()}")
    check(wait_until(lambda: "moved window to" in app.log()), "no move in the debug log")
    # The learned geometry is written once banners pause for 2 s: if it is not there yet, only
    # the way out can have written it.
    unsaved = not stored_geometry()
    say(f"  banner moved to bottom left; learned geometry {'not yet' if unsaved else 'already'}"
        " saved")
    return app, errors


def ended(app, errors, words):
    """Quillmoor's end after the loss: exit status 1, `words` on stderr and in the debug log,
    the learned geometry and the placement in the settings file."""
    check(wait_until(lambda: app.process.poll() is not None, 20),
          "Quillmoor still runs 20 s after the loss")
    with open(errors, encoding="utf-8") as text:
        said = text.read()
    check(app.process.returncode == 1, f"exit status {app.process.returncode}, said {said!r}")
    lines = [line for line in said.splitlines() if line.startswith("quillmoor: ")]
    check(any(words in line for line in lines), f"stderr says {said!r}")
    check(f"ERROR {lines[-1][len('quillmoor: '):]}" in app.log(),
          f"the debug log lacks {lines[-1]!r}:\n{app.log()[-2000:]}")
    check(stored_geometry(), f"no learned geometry saved: {settings_lines()}")
    check("placement=bottomLeft" in settings_lines(), f"settings: {settings_lines()}")
    say(f"  exit 1, said {lines[-1]!r}, in the debug log too")
    say(f"  saved: {stored_geometry()[0][:60]}...")
    return said


def case_lost_bus(name, binary):
    """The session bus daemon ends under a running Quillmoor."""
    app, errors = moved_banner(name, binary)
    os.kill(int(os.environ["QUILLMOOR_DESKTOP_SESSION_BUS_PID"]), signal.SIGTERM)
    ended(app, errors, "the session bus at ")


def case_lost_display(name, binary):
    """The X server ends under a running Quillmoor."""
    app, errors = moved_banner(name, binary)
    os.kill(int(os.environ["QUILLMOOR_DESKTOP_X_PID"]), signal.SIGKILL)
    said = ended(app, errors, "lost the X server of display " + os.environ["DISPLAY"])
    check("The X11 connection broke" not in said, f"Qt's own line is still said: {said!r}")


CASES = {"lost_bus": case_lost_bus, "lost_display": case_lost_display}
