#!/usr/bin/python3
"""GNOME Shell draws its banners inside itself; Quillmoor places them through its Shell
extension. Run inside scripts/gnome-under-test.sh (Wayland or X11), with the extension
installed and switched off as after an install:

    gnome-under-test.sh [--x11] --extension DIR -- gnome_cases.py QUILLMOOR

Where a banner stands is read from the shell's own screenshots: the part of the screen that
changed when it came."""

import os
import signal
import subprocess
import sys
import traceback

import dbus
from PIL import Image, ImageChops

from desktop_session import Quillmoor, TrayHost, check, end, end_all, session_bus, wait_until
from placement_math import PLACEMENTS, label

SCREEN = (1280, 800)
# The top bar, whose clock changes on its own; banners stand below it.
TOP_BAR = 32
OFF = "Quillmoor's Shell extension is off: switch it on in Extensions to place GNOME Shell's banners"
PLACING = "Placing GNOME Shell's banners with Quillmoor's Shell extension"
SWITCH_ON = "Switch On Quillmoor's Shell Extension"
UUID = "quillmoor@vellacott.app"


def say(text):
    print(text, flush=True)


class Screenshots:
    """The shell's screenshots, for a caller it allows: one that owns org.gnome.Screenshot."""

    def __init__(self):
        self.bus = session_bus()
        self.bus.request_name("org.gnome.Screenshot")
        self.shot = dbus.Interface(self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Screenshot"),
                                   "org.gnome.Shell.Screenshot")
        self.folder = os.environ.get("QUILLMOOR_PICTURES") or os.path.join(
            os.environ["QUILLMOOR_DESKTOP_DIR"], "pictures")
        os.makedirs(self.folder, exist_ok=True)
        self.count = 0
        # The screen without banners, once it holds still: the shell opens its overview with
        # an animation after it starts.
        shots = [self.take("baseline")]

        def still():
            shots.append(self.take("baseline"))
            return ImageChops.difference(shots[-1], shots[-2]).crop((0, TOP_BAR, *SCREEN)).getbbox() is None

        check(wait_until(still, 20, step=0.3), "the screen never held still")
        self.baseline = shots[-1]

    def take(self, name):
        self.count += 1
        path = os.path.join(self.folder, f"{self.count:02d}-{name}.png")
        ok, used = self.shot.Screenshot(False, False, path, timeout=10)
        check(ok, f"no screenshot {path}")
        with Image.open(str(used)) as image:
            return image.convert("RGB")

    def banner(self, name="banner"):
        """(left, top, right, bottom) of what differs from the screen without banners, below
        the top bar; None when nothing does."""
        now = self.take(name)
        box = ImageChops.difference(now, self.baseline).crop((0, TOP_BAR, *SCREEN)).getbbox()
        return None if box is None else (box[0], box[1] + TOP_BAR, box[2], box[3] + TOP_BAR)


def where(box):
    """The placement a banner's box stands at on the 1280x800 screen, or None."""
    if box is None:
        return None
    left, top, right, bottom = box
    centre_x, centre_y = (left + right) / 2, (top + bottom) / 2
    column = ("left" if left < 64 else "right" if right > SCREEN[0] - 64
              else "center" if abs(centre_x - SCREEN[0] / 2) < 24 else None)
    row = ("top" if top < TOP_BAR + 64 else "bottom" if bottom > SCREEN[1] - 64
           else "middle" if abs(centre_y - (TOP_BAR + SCREEN[1]) / 2) < 40 else None)
    for placement, (_, c, r) in PLACEMENTS.items():
        if (c, r) == (column, row):
            return placement
    return None


def lands_at(shots, placement, limit=10):
    """Waits until the banner stands at `placement`, twice in a row; its box."""
    seen = []

    def settled():
        box = shots.banner(placement)
        seen.append(box)
        return where(box) == placement and len(seen) > 1 and seen[-2] == box and box

    box = wait_until(settled, limit, step=0.1)
    check(box, f"the banner did not land at {placement}: last seen at {seen[-3:]}")
    return box


def post(title):
    """A banner that stays until it is closed: the headless shell keeps it while idle."""
    notifications = dbus.Interface(
        session_bus().get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications"),
        "org.freedesktop.Notifications")
    return notifications.Notify("gnome-case", 0, "", title, "where does this banner go?", [],
                                {}, 0, timeout=10)


def extension_state():
    extensions = dbus.Interface(session_bus().get_object("org.gnome.Shell", "/org/gnome/Shell"),
                                "org.gnome.Shell.Extensions")
    return float(dict(extensions.GetExtensionInfo(UUID)).get("state", 0))


def case_gnome_shell(binary):
    tray = TrayHost()
    check(extension_state() != 1.0, "the extension is on before the user switched it on")
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(OFF, 20), f"status {app.status()!r}, not {OFF!r}")
    shots = Screenshots()
    _, entries = app.menu_layout()
    labels = [str(props.get("label", "")) for _, props in entries if props.get("visible", True)]
    check(SWITCH_ON in labels, f"no {SWITCH_ON!r} in the menu: {labels}")
    check(extension_state() != 1.0, "Quillmoor switched the extension on by itself")
    say("  the extension off: the status says so and the menu offers to switch it on")

    post("Placements")
    box = lands_at(shots, "topCenter")
    say(f"  GNOME Shell's own placement: top centre, {box}")
    app.choose(SWITCH_ON)
    check(app.wait_for_status(PLACING, 20), f"status {app.status()!r}")
    check(extension_state() == 1.0, "the extension is not on")
    box = lands_at(shots, "bottomLeft")
    say(f"  switched on from the menu: bottomLeft at {box}")

    for placement in PLACEMENTS:
        app.choose(label(placement))
        box = lands_at(shots, placement)
        say(f"  {placement}: {box}")

    app.choose(label("bottomRight"))
    lands_at(shots, "bottomRight")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    box = lands_at(shots, "topCenter")
    say(f"  SIGTERM: GNOME Shell's own placement back, {box}")

    # A second run finds the extension on; a crash gives the shell its placement back too.
    app = Quillmoor(binary, tray, placement="middleLeft")
    check(app.wait_for_status(PLACING, 20), f"status {app.status()!r}")
    lands_at(shots, "middleLeft")
    end(app.process, signal.SIGKILL)
    box = lands_at(shots, "topCenter")
    say(f"  SIGKILL: GNOME Shell's own placement back, {box}")


def main():
    binary = sys.argv[1]
    try:
        case_gnome_shell(binary)
    except Exception:  # noqa: BLE001 (the case's outcome is printed, whatever failed)
        traceback.print_exc()
        say("0 passed, 1 failed")
        return 1
    finally:
        end_all()
    say("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
