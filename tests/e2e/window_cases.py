"""Cases about which windows Quillmoor moves and how many: windows of another client that pose
as the daemon's banners are never touched, and a flood of banners is placed whole."""

import signal
import subprocess

import dbus
from Xlib import X, display

from desktop_session import (Daemon, Quillmoor, TrayHost, banner_frames, check, post, union,
                             wait_until)
from placement_math import inside, near, overlap

SCREEN = (0, 0, 1440, 900)
NOTIFICATIONS = "org.freedesktop.Notifications"


def say(text):
    print(text, flush=True)


def one_stack_at_bottom_left(frames):
    """The daemon's banners as one stack at bottom left: its column (the daemon aligns its
    banners to one edge, so the column is as wide as its widest banner) 12 from the left and
    bottom edges, inside the screen, no two overlapping."""
    whole = union(frames)
    return (near((whole[0], whole[1] + whole[3]), (12, SCREEN[3] - 12))
            and whole[2] == max(f[2] for f in frames)
            and all(inside(f, SCREEN) for f in frames)
            and not any(overlap(a, b) for i, a in enumerate(frames) for b in frames[i + 1:]))


def centred_apart(frames, screen):
    """Banners whose union is centred on the screen, all inside it, no two overlapping."""
    whole = union(frames)
    return (near((whole[0] + whole[2] / 2, whole[1] + whole[3] / 2), (screen[2] / 2, screen[3] / 2))
            and all(inside(f, screen) for f in frames)
            and not any(overlap(a, b) for i, a in enumerate(frames) for b in frames[i + 1:]))


def at_bottom_left(daemon, count):
    """A condition: the daemon shows `count` banners, as one stack at bottom left."""
    def ok():
        frames = daemon.frames()
        return len(frames) == count and one_stack_at_bottom_left(frames) and frames
    return ok


class Impostors:
    """A client of its own that shows override-redirect windows claiming to be the daemon's
    banners in every way a window can claim it."""

    def __init__(self, daemon_pid):
        self.display = display.Display()
        self.windows = {}
        pid = self.display.intern_atom("_NET_WM_PID")
        kind = self.display.intern_atom("_NET_WM_WINDOW_TYPE")
        notification = self.display.intern_atom("_NET_WM_WINDOW_TYPE_NOTIFICATION")
        menu = self.display.intern_atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU")
        shapes = {
            # Its pid and its type: only the X server knows it is not the daemon's.
            "claims pid and type": ((700, 300, 300, 80), [notification]),
            "claims pid, no type": ((700, 500, 300, 80), []),
            "2x2": ((40, 40, 2, 2), [notification]),
            "a menu first": ((300, 300, 338, 120), [menu, notification]),
        }
        root = self.display.screen().root
        for name, ((x, y, w, h), types) in shapes.items():
            window = root.create_window(x, y, w, h, 0, X.CopyFromParent,
                                        override_redirect=True)
            window.change_property(pid, self.display.intern_atom("CARDINAL"), 32, [daemon_pid])
            if types:
                window.change_property(kind, self.display.intern_atom("ATOM"), 32, types)
            window.map()
            self.windows[name] = window
        self.display.sync()

    def frames(self):
        result = {}
        for name, window in self.windows.items():
            g = window.get_geometry()
            result[name] = (g.x, g.y, g.width, g.height)
        return result

    def move(self, name, x, y):
        self.windows[name].configure(x=x, y=y)
        self.display.sync()


def case_impostors(name, binary):
    """Windows of another client with the daemon's pid, its notification type, a helper's
    size or a menu's type are never moved: not while banners are placed, not when they move
    themselves, not at quit. The daemon's own banner lands where it belongs all the while."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    impostors = Impostors(daemon.pid)
    before = impostors.frames()
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")

    post("Impostors", "the real banner among windows that pose as banners")
    frames = wait_until(at_bottom_left(daemon, 1), 10)
    check(frames, f"the daemon's banner is at {daemon.frames()}, not at bottom left")
    check(impostors.frames() == before, f"impostors moved: {impostors.frames()} from {before}")
    say(f"  the banner landed at {frames[0][:2]}; impostors untouched")

    # An impostor that moves itself is left where it went, and a second banner still joins
    # the real stack.
    impostors.move("claims pid and type", 710, 310)
    moved = dict(before, **{"claims pid and type": (710, 310, 300, 80)})
    post("Impostors 2", "a second real banner")
    frames = wait_until(at_bottom_left(daemon, 2), 10)
    check(frames, f"the stack is at {daemon.frames()}, not at bottom left")
    check(impostors.frames() == moved, f"impostors moved: {impostors.frames()} from {moved}")
    say(f"  a second banner joined the stack at {union(frames)}; the impostor that moved "
        f"itself stayed at 710,310")

    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    check(impostors.frames() == moved, f"quit moved impostors: {impostors.frames()}")
    say("  SIGTERM: impostors untouched")


def case_flood(name, binary):
    """100 banners as fast as the daemon shows them, centred: every banner the daemon shows is placed. On a screen
    tall enough for the daemon to stack them in three columns, the whole stack stands
    centred, none left behind at the daemon's own corner."""
    screen = (0, 0, 1440, 3000)  # desktop-under-test.sh --screen 1440x3000
    tray = TrayHost()
    daemon = Daemon(name).start()
    app = Quillmoor(binary, tray, placement="center")
    check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")
    bus = dbus.SessionBus()
    notifications = dbus.Interface(bus.get_object(NOTIFICATIONS, "/org/freedesktop/Notifications"),
                                   NOTIFICATIONS)
    # As fast as the daemon shows them: each next one once the last is on the screen (sent
    # all at once, xfce4-notifyd now and then shows none of them).
    for i in range(100):
        notifications.Notify("flood", 0, "", f"Flood {i + 1}", "one of a hundred", [], {},
                             60000, timeout=10)
        check(wait_until(lambda: len(banner_frames(daemon.pid)) > i, 10, step=0.005),
              f"banner {i + 1} of the flood was not shown")

    def all_placed():
        frames = banner_frames(daemon.pid)
        # Left behind, a banner would take the union off the centre, to the daemon's corner.
        return len(frames) == 100 and centred_apart(frames, screen) and frames

    frames = wait_until(all_placed, 60, step=0.1)
    shown = banner_frames(daemon.pid)
    check(frames, f"not every one of {len(shown)} banners was placed: "
          f"union {shown and union(shown)}, {shown}")
    say(f"  {len(frames)} banners shown, every one placed: union {union(frames)}")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


def case_killed(name, binary):
    """Quillmoor killed with banners placed at bottom left: the next run takes the banners it
    finds as they are, puts the displaced ones back into the daemon's stack and places them
    with the new ones; at quit every banner goes back to the daemon's own place."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    for i in range(3):
        post(f"Before the kill {i + 1}", "placed, then left displaced by a killed Quillmoor")
    natural = wait_until(lambda: len(daemon.frames()) == 3 and daemon.frames(), 10)
    check(natural, f"the daemon showed {daemon.frames()}")
    right_edge = natural[0][0] + natural[0][2]

    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(wait_until(at_bottom_left(daemon, 3), 10), f"not placed: {daemon.frames()}")
    app.process.send_signal(signal.SIGKILL)
    app.process.wait(10)
    displaced = daemon.frames()
    say(f"  killed with the banners at {displaced}")

    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")
    for i in range(2):
        post(f"After the kill {i + 1}", "joins the banners the killed run left")
    frames = wait_until(at_bottom_left(daemon, 5), 10)
    check(frames, f"the five banners are at {daemon.frames()}, not one stack at bottom left")
    say(f"  the next run placed all five as one stack: {union(frames)}")

    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")

    def back():
        frames = daemon.frames()
        return (len(frames) == 5 and frames[:3] == natural
                and all(f[0] + f[2] == right_edge for f in frames) and frames)

    check(wait_until(back, 10), f"SIGTERM left the banners at {daemon.frames()}, not back at "
          f"the daemon's own places {natural} and under them")
    say("  SIGTERM: all five back at the daemon's own places")


def case_own_banners(name, binary):
    """Without a status area Quillmoor speaks by banners of its own ("no icon on this
    desktop", and "already running" when started again); at centre, those and three more
    form one stack with the daemon's others, and all go back to the daemon's own places at
    quit, inside the screen."""
    # Quillmoor's banners last as long as the daemon's default, 10 s; a loaded machine may
    # take longer than that to show the others.
    subprocess.run(["xfconf-query", "-c", "xfce4-notifyd", "-p", "/expire-timeout", "-n", "-t",
                    "int", "-s", "120"], check=True)
    daemon = Daemon(name).start()
    app = Quillmoor(binary, None, placement="center")
    check(wait_until(lambda: daemon.frames(), 15), "Quillmoor said nothing by a banner")
    bus = dbus.SessionBus()
    bus.get_object("app.vellacott.Quillmoor", "/app/vellacott/Quillmoor").Activate(
        dbus_interface="app.vellacott.Quillmoor1", timeout=10)
    check(wait_until(lambda: len(daemon.frames()) == 2, 15),
          f"Quillmoor's banners: {daemon.frames()}")
    for i in range(3):
        post(f"Among Quillmoor's own {i + 1}", "one stack with them")
        check(wait_until(lambda: len(daemon.frames()) == 3 + i, 10),
              f"banner {i + 1} was not shown: {daemon.frames()}")

    def centred():
        frames = daemon.frames()
        return (len(frames) == 5 and centred_apart(frames, SCREEN)
                and union(frames)[2] == max(f[2] for f in frames) and frames)

    frames = wait_until(centred, 10)
    check(frames, f"the five banners are at {daemon.frames()}, not one stack at the centre")
    say(f"  five banners, two of them Quillmoor's, one stack: {union(frames)}")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    right = SCREEN[2] - 16  # xfce4-notifyd's own right margin

    def back():
        frames = daemon.frames()
        return (len(frames) == 5 and all(f[0] + f[2] == right for f in frames)
                and all(inside(f, SCREEN) for f in frames) and frames)

    check(wait_until(back, 10), f"SIGTERM left the banners at {daemon.frames()}")
    say("  SIGTERM: all five back at the daemon's own places")


CASES = {
    "own_banners": case_own_banners,
    "killed": case_killed,
    "impostors": case_impostors,
    "flood": case_flood,
}
