"""Where a banner stands on a desktop whose windows Quillmoor does not move, read from the
desktop's own screenshots: the part of the screen that differs from the screen without
banners. The screen is 1280x800, as scripts/session-under-test.sh makes it."""

import os
import sys

import dbus
from PIL import Image, ImageChops

from desktop_session import check, reported, session_bus, wait_until
from placement_math import PLACEMENTS

SCREEN = (1280, 800)


class Pictures:
    """Screenshots taken by `grab(path)`, kept in QUILLMOOR_PICTURES (or the desktop's folder);
    `top` rows (a top bar whose clock changes on its own) are left out of every comparison."""

    def __init__(self, grab, top=0):
        self.grab = grab
        self.top = top
        self.folder = os.environ.get("QUILLMOOR_PICTURES") or os.path.join(
            os.environ["QUILLMOOR_DESKTOP_DIR"], "pictures")
        os.makedirs(self.folder, exist_ok=True)
        self.count = 0
        # The screen without banners, once it holds still (GNOME Shell opens its overview
        # with an animation after it starts).
        shots = [self.take("baseline")]

        def still():
            shots.append(self.take("baseline"))
            return self.changed(shots[-1], shots[-2]) is None

        check(wait_until(still, 20, step=0.3), "the screen never held still")
        self.baseline = shots[-1]

    def take(self, name):
        self.count += 1
        path = os.path.join(self.folder, f"{self.count:02d}-{name}.png")
        self.grab(path)
        with Image.open(path) as image:
            return image.convert("RGB")

    def changed(self, now, before):
        box = ImageChops.difference(now, before).crop((0, self.top, *SCREEN)).getbbox()
        return None if box is None else (box[0], box[1] + self.top, box[2], box[3] + self.top)

    def banner(self, name="banner"):
        """(left, top, right, bottom) of what differs from the screen without banners."""
        return self.changed(self.take(name), self.baseline)

    def lands_at(self, placement, limit=10):
        """Waits until the banner stands at `placement`, twice in a row; its box."""
        seen = []

        def settled():
            box = self.banner(placement)
            seen.append(box)
            return where(box, self.top) == placement and len(seen) > 1 and seen[-2] == box and box

        box = wait_until(settled, limit, step=0.1)
        check(box, f"the banner did not land at {placement}: last seen at {seen[-3:]}")
        return box


def where(box, top=0):
    """The placement a banner's box stands at on the screen (below `top`), or None."""
    if box is None:
        return None
    left, upper, right, lower = box
    centre_x, centre_y = (left + right) / 2, (upper + lower) / 2
    column = ("left" if left < 64 else "right" if right > SCREEN[0] - 64
              else "center" if abs(centre_x - SCREEN[0] / 2) < 24 else None)
    row = ("top" if upper < top + 64 else "bottom" if lower > SCREEN[1] - 64
           else "middle" if abs(centre_y - (top + SCREEN[1]) / 2) < 40 else None)
    for placement, (_, c, r) in PLACEMENTS.items():
        if (c, r) == (column, row):
            return placement
    return None


def post_lasting(sender, title):
    """Posts a banner that stays until it is closed (the headless desktops keep it while the
    user is idle); its id."""
    notifications = dbus.Interface(
        session_bus().get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications"),
        "org.freedesktop.Notifications")
    return notifications.Notify(sender, 0, "", title, "where does this banner go?", [], {}, 0,
                                timeout=10)


def run_case(case):
    """Runs `case(QUILLMOOR)` with the program named last on the command line; the exit
    code."""
    return reported(lambda: case(sys.argv[-1]))
