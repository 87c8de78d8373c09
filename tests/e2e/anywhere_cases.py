"""Every placement lands where it says whatever the screen's scale and whatever corner the
daemon shows banners in itself: the daemon drawn at twice the size (GDK_SCALE=2, as Xfce and
MATE set it for a HiDPI screen) on a 2880x1800 screen, Quillmoor at Qt's scale 2, 1.5 or none,
two monitors of different scale side by side, and the daemon set to a bottom corner as its
users set it. Two banners of different widths show that each stands flush with the
placement's edge."""

import os
import re
import subprocess

from desktop_session import Daemon, Quillmoor, TrayHost, check, post, union, wait_until
from placement_math import PLACEMENTS, at_own_corner, inside, label
from placement_checks import lands, say, shown

# How each daemon is set to show banners at a bottom corner, and which corner that is.
BOTTOM_CORNERS = {
    "xfce4-notifyd": ("bottomLeft",
                      ["xfconf-query", "-c", "xfce4-notifyd", "-p", "/notify-location", "-n",
                       "-t", "uint", "-s", "1"]),
    "mate-notification-daemon": ("bottomRight",
                                 ["gsettings", "set", "org.mate.NotificationDaemon",
                                  "popup-location", "bottom_right"]),
}

# case: (the daemon at a bottom corner, the daemon's GDK_SCALE, Quillmoor's Qt scale setting,
# each monitor's scale by name). The screens come from the desktop's own options
# (tests/e2e/CMakeLists.txt).
CONFIGURATIONS = {
    "anywhere_bottom": (True, None, {}, {}),
    "anywhere_hidpi": (False, "2", {"QT_SCALE_FACTOR": "2"}, {"": 2.0}),
    "anywhere_hidpi_bottom": (True, "2", {"QT_SCALE_FACTOR": "2"}, {"": 2.0}),
    "anywhere_hidpi_unscaled": (False, "2", {}, {}),
    "anywhere_hidpi_fractional": (True, "2", {"QT_SCALE_FACTOR": "1.5"}, {"": 1.5}),
    # GTK has one scale for all monitors, and places banners on a second monitor wrongly at
    # GDK_SCALE=2: the daemons draw at scale 1 here. Quillmoor's scale is each monitor's.
    "anywhere_mixed": (False, None, {"QT_SCREEN_SCALE_FACTORS": "hidpi=2;plain=1"},
                       {"hidpi": 2.0, "plain": 1.0}),
    "anywhere_mixed_bottom": (True, None, {"QT_SCREEN_SCALE_FACTORS": "hidpi=2;plain=1"},
                              {"hidpi": 2.0, "plain": 1.0}),
}


def monitors():
    """The X server's monitors by name: (x, y, width, height) in device pixels."""
    out = subprocess.run(["xrandr", "--listmonitors"], capture_output=True, text=True,
                         check=True).stdout
    found = {}
    for line in out.splitlines()[1:]:
        m = re.search(r"([\w-]+) (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)", line)
        if m:
            name, w, h, x, y = m.group(1), *map(int, m.groups()[1:])
            found[name] = (x, y, w, h)
    return found


def monitor_of(frame, screens):
    """The name and rect of the monitor the frame lies on."""
    cx, cy = frame[0] + frame[2] / 2, frame[1] + frame[3] / 2
    for name, (x, y, w, h) in screens.items():
        if x <= cx < x + w and y <= cy < y + h:
            return name, (x, y, w, h)
    raise AssertionError(f"{frame} is on no monitor of {screens}")


def own_title(app, placement):
    _, entries = app.menu_layout()
    titles = [str(p.get("label", "")) for _, p in entries]
    return [t for t in titles if t.startswith(label(placement))]


def every_placement(case):
    at_bottom, gdk_scale, qt_settings, scales = CONFIGURATIONS[case]

    def run(name, binary):
        own = "topRight"
        if at_bottom:
            own, command = BOTTOM_CORNERS[name]
            subprocess.run(command, check=True, capture_output=True)
        if gdk_scale:
            os.environ["GDK_SCALE"] = gdk_scale
        tray = TrayHost()
        # Frames are the X server's, in device pixels: a GTK daemon at GDK_SCALE=2 tells the
        # accessibility bus its own, halved, pixels.
        daemon = Daemon(name).start()
        post("Short", "one line")
        check(wait_until(lambda: len(daemon.frames()) == 1, 10), "the first banner did not show")
        post("A banner with a longer title than the first",
             "and a body long enough to be wider, where the daemon sizes banners to their text")
        natural = shown(daemon, 2)
        screens = monitors()
        monitor, visible = monitor_of(union(natural), screens)
        scale = scales.get(monitor, scales.get("", 1.0))
        say(f"  {name} showed {natural} on {monitor} {visible} (scale {scale})")

        os.environ.update(qt_settings)
        # Started at the daemon's own placement: nothing moves.
        app = Quillmoor(binary, tray, placement=own)
        check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")
        check(wait_until(lambda: "is now banner" in app.log(), 10),
              f"Quillmoor never looked at the banners:\n{app.log()}")
        expected_title = f"{label(own)} ({name}'s own)"
        check(wait_until(lambda: own_title(app, own) == [expected_title], 10),
              f"the menu shows {own_title(app, own)}, not {expected_title!r}")
        check(daemon.frames() == natural, f"{own} moved the banners: {daemon.frames()}")
        say(f"  {own} is the daemon's own, \"{expected_title}\": left alone")

        for placement in PLACEMENTS:
            if placement != own:
                app.choose(label(placement))
                lands(daemon, natural, placement, visible, own, scale)
        app.choose(label(own))
        check(wait_until(lambda: daemon.frames() == natural),
              f"{own} did not put the banners back: {daemon.frames()}, not {natural}")
        say(f"  {own}: back where the daemon put them")
        far = "topLeft" if own != "topLeft" else "bottomRight"
        app.choose(label(far))
        lands(daemon, natural, far, visible, own, scale)
        # A banner shown while Quillmoor runs joins the stack there, whatever scale the daemon
        # tells the accessibility bus of its windows in.
        post("Later", "shown while Quillmoor runs")
        edge = visible[0] + 12 * scale if far == "topLeft" else visible[0] + visible[2] - 12 * scale

        def joined():
            frames = daemon.frames()
            edges = [f[0] if far == "topLeft" else f[0] + f[2] for f in frames]
            return (len(frames) == 3 and all(inside(f, visible) for f in frames)
                    and all(abs(e - edge) <= 1 for e in edges) and frames)

        check(wait_until(joined, 10), f"the later banner broke the stack: {daemon.frames()}")
        say(f"  a banner shown meanwhile joined the stack at {far}: {union(daemon.frames())}")
        check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
        # mate-notification-daemon re-stacked its banners for the later one: they are back
        # where the daemon has them when they stand at its corner again.
        check(wait_until(lambda: at_own_corner(daemon.frames(), natural, own)),
              f"SIGTERM left the banners at {daemon.frames()}, away from the daemon's corner "
              f"{union(natural)}")
        say("  SIGTERM: back where the daemon put them")
        if at_bottom:
            welcome_at_top_centre(app_binary=binary, tray=tray, daemon=daemon, visible=visible,
                                  scale=scale)

    return run


def welcome_at_top_centre(app_binary, tray, daemon, visible, scale):
    """A first run, with the daemon (started afresh, at its bottom corner) showing nothing but
    the welcome banner: the welcome stands at top centre, the fresh placement, at the top."""
    daemon.stop()
    daemon = Daemon(daemon.name).start()
    app = Quillmoor(app_binary, tray, fresh=True)
    top = visible[1] + 12 * scale
    centre = visible[0] + visible[2] / 2

    def at_top_centre():
        frames = daemon.frames()
        return (len(frames) == 1 and abs(frames[0][1] - top) <= 1
                and abs(frames[0][0] + frames[0][2] / 2 - centre) <= 1 and frames)

    frames = wait_until(at_top_centre, 15)
    check(frames, f"the welcome is at {daemon.frames()}, not at top centre ({centre}, {top})")
    say(f"  first run: the welcome at top centre, {frames[0]}")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


CASES = {case: every_placement(case) for case in CONFIGURATIONS}


def case_tall_stack(name, binary):
    """More banners than the screen can hold, at bottom left: the daemon's newest (at the top
    of its stack, where it keeps them in view) stay in view while the oldest run off the
    bottom edge as they do at the daemon's own corner; no banner is ever placed above the top
    edge, not for a moment."""
    from desktop_cases import Watch  # the X server's every position of the daemon's windows

    screen = (0, 0, 1440, 900)
    tray = TrayHost()
    daemon = Daemon(name).start()
    watch = Watch(daemon.pid)
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")
    total = 0
    for i in range(20):
        post(f"Tall {i + 1}", "a body of three lines or so, to make a tall stack " * 3)
        check(wait_until(lambda: len(daemon.frames()) > i, 10), f"banner {i + 1} did not show")
        total = len(daemon.frames())

    def newest_in_view():
        frames = daemon.frames()
        if len(frames) != total or union(frames)[3] <= screen[3]:
            return False
        top = frames[0]
        return (top[0] == 12 and 0 <= top[1] and top[1] + top[3] <= screen[3]
                and all(f[0] == 12 for f in frames))

    check(wait_until(newest_in_view, 10),
          f"the newest banner is not in view at the left edge: {daemon.frames()}")
    frames = daemon.frames()
    above = [f for f in watch.banner_frames() if f[1] < 0]
    check(not above, f"banners were placed above the top edge: {above[:10]}")
    inside = [f for f in frames if f[1] + f[3] <= screen[3]]
    say(f"  {len(frames)} banners, {union(frames)[3]} pixels tall: the top {len(inside)} in "
        f"view at x=12 from y={frames[0][1]}; {len(watch.banner_frames())} positions seen, none "
        f"above the top edge")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    watch.stop()


CASES["tall_stack"] = case_tall_stack
