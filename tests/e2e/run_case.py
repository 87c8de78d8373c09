#!/usr/bin/python3
"""One end-to-end case against one notification daemon, inside a desktop made by
scripts/desktop-under-test.sh:

    desktop-under-test.sh [desktop options] -- run_case.py CASE DAEMON QUILLMOOR

Prints what it checked and "1 passed, 0 failed" or "0 passed, 1 failed"."""

import subprocess
import sys
import time

from case_shell_drawn import case_shell_drawn
from desktop_session import (ONE_AT_A_TIME, ONE_WINDOW, OWN_PLACEMENT, SHOWN_AS, Daemon, Quillmoor, TrayHost, check,
                             post, reported, union, visible_area, wait_until)
from placement_checks import lands, shown
from placement_math import (PLACEMENTS, at_own_corner, flush, inside, label, landing, near,
                            overlap)
import anywhere_cases
import desktop_cases
import instance_cases
import lost_cases
import robustness_cases
import window_cases
from tray_icons import case_tray_icons
from status_cases import CASES as STATUS_CASES

SCREEN = (0, 0, 1440, 900)
NOT_RUNNING = "No notification daemon is running"


def watching(name):
    return f"Watching {SHOWN_AS.get(name, name)}"


# budgie-daemon shows three at most.
SHOWN_AT_MOST = {"budgie-daemon": 3}


def say(text):
    print(text, flush=True)


def case_placements(name, binary, visible=None):
    """Each placement through the menu, the daemon's own (top right, for most) leaving the
    banner alone, and SIGTERM putting it back."""
    own = OWN_PLACEMENT.get(name, "topRight")
    tray = TrayHost()
    daemon = Daemon(name).start()
    visible = visible or visible_area()
    post("Placements", "where does this banner go?")
    natural = shown(daemon, 1)
    app = Quillmoor(binary, tray, placement=own)
    check(app.wait_for_status(watching(name)), f"status {app.status()!r}")
    # Quillmoor has looked at the banner once it has told what the banner is: any move at the
    # daemon's own placement would have come with that look.
    check(wait_until(lambda: "is now banner" in app.log(), 10),
          f"Quillmoor never looked at the banner:\n{app.log()}")
    check(daemon.frames() == natural, f"{own} moved the banner: {daemon.frames()}, not {natural}:\n{app.log()}")
    check("moved window" not in app.log(), f"{own} logged a move")
    say(f"  {own}: left alone at {natural[0][:2]}")
    for placement in PLACEMENTS:
        if placement != own:
            app.choose(label(placement))
            lands(daemon, natural, placement, visible, own)
    app.choose(label(own))
    check(wait_until(lambda: daemon.frames() == natural),
          f"{own} did not put it back: {daemon.frames()}, not {natural}")
    app.choose(label("bottomLeft"))
    lands(daemon, natural, "bottomLeft", visible, own)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    check(wait_until(lambda: daemon.frames() == natural),
          f"SIGTERM left the banner at {daemon.frames()}")
    say("  SIGTERM: back where the daemon put it")


def case_stack(name, binary):
    """A stack of banners stays intact and inside the screen for every placement."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    screen = visible_area()
    if name in ONE_AT_A_TIME:
        # It shows one banner at a time: the next one, shown when the first closes, must be
        # moved as well. Posted together, the first may never close (notification-daemon then
        # kept it for 45 s and more): the second is posted once the first is shown.
        post("First", "closes soon", 2500)
        natural = shown(daemon, 1)
        # The second banner is a window of its own, shown once the first has closed.
        first = set(daemon.x_windows())
        post("Second", "shown after the first")
        app = Quillmoor(binary, tray, placement="bottomCenter")
        lands(daemon, natural, "bottomCenter", screen)
        check(wait_until(lambda: set(daemon.x_windows()) - first, 15),
              f"{name} showed no second banner: {daemon.x_windows()}")
        lands(daemon, shown(daemon, 1), "bottomCenter", screen)
        say("  the banner shown after the first was moved too")
        check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
        return
    stacked = min(3, SHOWN_AT_MOST.get(name, 4) - 1)
    windows = 1 if name in ONE_WINDOW else stacked
    for i in range(stacked):
        post(f"Stacked {i + 1}", "one of several banners at once " + "and some more text " * i)
        # One at a time, so that a daemon drawing them into one window is done with each.
        check(wait_until(lambda: len(daemon.frames()) == min(i + 1, windows), 10),
              f"banner {i + 1} did not show: {daemon.frames()}")
    natural = shown(daemon, windows)
    own = OWN_PLACEMENT.get(name, "topRight")
    app = Quillmoor(binary, tray, placement="bottomCenter")
    lands(daemon, natural, "bottomCenter", screen, own)
    for placement in PLACEMENTS:
        app.choose(label(placement))
        lands(daemon, natural, placement, screen, own)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    check(wait_until(lambda: daemon.frames() == natural),
          f"SIGTERM left the stack at {daemon.frames()}")
    say("  SIGTERM: the stack is back where the daemon put it")

    # A banner joining a moved stack, at a bottom corner that is not the daemon's own. The
    # stack is judged by its corner, not against the banners of before: one that draws the
    # stack into one window resizes it when a banner goes (lxqt-notificationd's lost one now
    # and then under the sanitizers).
    corner = "bottomRight" if own != "bottomRight" else "bottomLeft"
    app = Quillmoor(binary, tray, placement=corner)
    # In the daemon's own row the stack keeps the daemon's distance from the edge.
    bottom = union(natural)[1] + union(natural)[3] if own.startswith("bottom") else screen[1] + screen[3] - 12

    def at_corner(count):
        def ok():
            frames = daemon.frames()
            whole = union(frames) if frames else (0, 0, 0, 0)
            edge = whole[0] + whole[2] if corner == "bottomRight" else whole[0]
            return ((count is None or len(frames) == count) and frames
                    and all(inside(f, screen) for f in frames)
                    and not any(overlap(a, b) for i, a in enumerate(frames) for b in frames[i + 1:])
                    and near((edge, whole[1] + whole[3]),
                             (screen[0] + screen[2] - 12 if corner == "bottomRight" else screen[0] + 12,
                              bottom)))
        return ok

    check(wait_until(at_corner(None)), f"the stack is not at {corner}: {daemon.frames()}")
    post("Stacked", "joins the stack")
    joined = at_corner(1 if name in ONE_WINDOW else stacked + 1)

    check(wait_until(joined), f"the new banner broke the stack: {daemon.frames()}")
    say(f"  one more banner joined: union {union(daemon.frames())}")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


def case_restart(name, binary):
    """The daemon quits and starts again while Quillmoor runs."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    screen = visible_area()
    app = Quillmoor(binary, tray, placement="center")
    check(app.wait_for_status(watching(name)), f"status {app.status()!r}")
    post("Before", "the daemon quits")
    lands(daemon, shown(daemon, 1), "center", screen)
    daemon.stop()
    check(app.wait_for_status(NOT_RUNNING), f"status {app.status()!r} with no daemon")
    say(f"  daemon gone: {NOT_RUNNING}")
    second = Daemon(name).start()
    check(app.wait_for_status(watching(name)), f"status {app.status()!r} after the restart")
    post("After", "the daemon came back")
    check(wait_until(lambda: len(second.frames()) == 1, 10), "the new daemon showed nothing")
    check(wait_until(lambda: f"attached to {SHOWN_AS.get(name, name)} pid {second.pid}"
                     in app.log()),
          "no attach to the new daemon in the log")

    # Where the new daemon put its banner is not known beforehand, and notification-daemon
    # sizes a new banner twice: judge the banner by its size at the time, as centred is
    # centred whatever the size.
    def centred():
        frames = second.frames()
        return len(frames) == 1 and near(frames[0][:2], landing("center", frames[0], screen))

    check(wait_until(centred), f"the new daemon's banner is at {second.frames()}, not centred")
    # Looked for on the accessibility bus as soon as it came, it was there.
    check("left alone" not in app.log(), f"a daemon was left alone:\n{app.log()[-3000:]}")
    # The debug log tells of the daemon's windows in the desktop's words.
    events = [line for line in app.log().splitlines() if " event " in line]
    check(events and not any(" event AX" in line for line in events),
          f"the log's events: {events[:5]}")
    say(f"  daemon back: {watching(name)}, new banner centred")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


def placed_again(app):
    """Whether Quillmoor has, since this call, put a banner back and moved it once more: what
    it does with a moved banner when the screens change."""
    restores = app.log().count("restored window to")

    def after():
        now = app.log()
        later = now[now.rfind("restored window to"):]
        return now.count("restored window to") > restores and "moved window to" in later

    return after


def case_monitors(name, binary):
    """Two monitors: the desktop has the primary "left" monitor (1440x900 at the origin) and
    a "right" one (1280x1024) beside it. Banners land on the monitor the daemon shows them
    on, also while a monitor goes and comes back."""
    left = (0, 0, 1440, 900)
    tray = TrayHost()
    daemon = Daemon(name).start()
    post("Two monitors", "on the primary monitor")
    natural = shown(daemon, 1)
    check(natural[0][0] + natural[0][2] <= left[2], f"the daemon chose {natural} off the primary")
    app = Quillmoor(binary, tray, placement="bottomRight")
    lands(daemon, natural, "bottomRight", left)
    app.choose(label("center"))
    lands(daemon, natural, "center", left)
    for change in (["--delmonitor", "right"],
                   ["--setmonitor", "right", "1280/320x1024/256+1440+0", "none"]):
        moves = placed_again(app)
        subprocess.run(["xrandr", *change], check=True)
        check(wait_until(moves, 10), f"Quillmoor did not place the banner again after "
                                     f"xrandr {' '.join(change)}:\n{app.log()[-2000:]}")
        lands(daemon, natural, "center", left)
    say("  a monitor removed and added: the banner kept its place")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    check(wait_until(lambda: daemon.frames() == natural), "SIGTERM did not put it back")


def case_stopped(name, binary):
    """A daemon stopped with SIGSTOP: Quillmoor keeps answering, and catches up on SIGCONT."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    screen = visible_area()
    post("Before the stop", "moved at once", 3000 if name in ONE_AT_A_TIME else 60000)
    natural = shown(daemon, 1)
    app = Quillmoor(binary, tray, placement="bottomCenter")
    lands(daemon, natural, "bottomCenter", screen, OWN_PLACEMENT.get(name, "topRight"))
    daemon.pause()
    post("During the stop", "shown when the daemon goes on")
    # Quillmoor's own menu answers over the bus while the daemon does not.
    for _ in range(3):
        check(app.status() == watching(name),
              f"status {app.status()!r} while the daemon is stopped")
        app.choose(label("center"))  # answered, as every call here, before the next
    say("  daemon stopped: the menu answers and takes a new placement")
    daemon.resume()
    expected = 1 if name in ONE_AT_A_TIME or name in ONE_WINDOW else 2
    frames = shown(daemon, expected, 10.0)

    def centred():
        current = daemon.frames()
        if len(current) != expected:
            return False
        whole = union(current)
        return (near((whole[0] + whole[2] / 2, whole[1] + whole[3] / 2),
                     (screen[0] + screen[2] / 2, screen[1] + screen[3] / 2))
                and not any(overlap(a, b) for i, a in enumerate(current) for b in current[i + 1:]))

    check(wait_until(centred), f"after SIGCONT the banners are at {daemon.frames()}, {frames}")
    centred_frames = daemon.frames()
    say(f"  daemon continued: banners centred at {union(centred_frames)}")

    # Back at the daemon's own places: the same stack, at the corner where the daemon put its
    # first banner.
    own = OWN_PLACEMENT.get(name, "topRight")

    def at_own_places(frames):
        frames = sorted(frames, key=lambda f: (f[1], f[0]))
        # The daemon's own alignment again: flush right.
        return (flush(frames, centred_frames, "topRight", own=None)
                and at_own_corner(frames, natural, own))

    daemon.pause()
    started = time.monotonic()
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM while the daemon was stopped")
    took = time.monotonic() - started
    say(f"  SIGTERM while the daemon was stopped: Quillmoor ended in {took:.2f} s")
    windows = sorted(daemon.x_windows().values(), key=lambda f: (f[1], f[0]))
    check(at_own_places(windows),
          f"with the daemon stopped its windows stayed at {windows}, not back from "
          f"{centred_frames} to the daemon's corner, where it showed {natural}")
    say(f"  its windows are back at once: {windows}")
    daemon.resume()
    check(wait_until(lambda: daemon.frames() == windows),
          f"after SIGCONT the banners are at {daemon.frames()}, not {windows}")
    say("  after SIGCONT the daemon shows them there")


CASES = {
    "placements": case_placements,
    "stack": case_stack,
    "restart": case_restart,
    "monitors": case_monitors,
    "stopped": case_stopped,
    **instance_cases.CASES,
    **lost_cases.CASES,
    **robustness_cases.CASES,
    "tray_icons": case_tray_icons,
    **STATUS_CASES,
    "shell_drawn": case_shell_drawn,
    **desktop_cases.CASES,
    **window_cases.CASES,
    **anywhere_cases.CASES,
}


def main():
    case, daemon, binary = sys.argv[1:4]
    say(f"{case} with {daemon}")
    return reported(lambda: CASES[case](daemon, binary))


if __name__ == "__main__":
    sys.exit(main())
