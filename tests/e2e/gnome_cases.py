#!/usr/bin/python3
"""GNOME Shell draws its banners inside itself; Quillmoor places them through its Shell
extension. Run inside scripts/session-under-test.sh (Wayland or X11), with the extension
installed and switched off as after an install:

    session-under-test.sh gnome|gnome-x11 --extension DIR -- gnome_cases.py QUILLMOOR

Where a banner stands is read from the shell's own screenshots: the part of the screen that
changed when it came."""

import signal
import sys

import dbus
from desktop_session import Quillmoor, TrayHost, check, end, session_bus
from placement_math import PLACEMENTS, label
from screen_pictures import Pictures, post_lasting, run_case

# The top bar, whose clock changes on its own; banners stand below it.
TOP_BAR = 32
OFF = "Quillmoor's Shell extension is off: switch it on in Extensions to place GNOME Shell's banners"
PLACING = "Placing GNOME Shell's banners with Quillmoor's Shell extension"
SWITCH_ON = "Switch On Quillmoor's Shell Extension"
UUID = "quillmoor@vellacott.app"


def say(text):
    print(text, flush=True)


def screenshots():
    """The shell's screenshots, for a caller it allows: one that owns org.gnome.Screenshot."""
    bus = session_bus()
    bus.request_name("org.gnome.Screenshot")
    shooter = dbus.Interface(bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Screenshot"),
                             "org.gnome.Shell.Screenshot")

    def grab(path):
        ok, _ = shooter.Screenshot(False, False, path, timeout=10)
        check(ok, f"no screenshot {path}")

    return Pictures(grab, top=TOP_BAR)


def extension_state():
    extensions = dbus.Interface(session_bus().get_object("org.gnome.Shell", "/org/gnome/Shell"),
                                "org.gnome.Shell.Extensions")
    return float(dict(extensions.GetExtensionInfo(UUID)).get("state", 0))


def case_gnome_shell(binary):
    tray = TrayHost()
    check(extension_state() != 1.0, "the extension is on before the user switched it on")
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(OFF, 20), f"status {app.status()!r}, not {OFF!r}")
    shots = screenshots()
    _, entries = app.menu_layout()
    labels = [str(props.get("label", "")) for _, props in entries if props.get("visible", True)]
    check(SWITCH_ON in labels, f"no {SWITCH_ON!r} in the menu: {labels}")
    check(extension_state() != 1.0, "Quillmoor switched the extension on by itself")
    say("  the extension off: the status says so and the menu offers to switch it on")

    post_lasting("gnome-case", "Placements")
    box = shots.lands_at("topCenter")
    say(f"  GNOME Shell's own placement: top centre, {box}")
    app.choose(SWITCH_ON)
    check(app.wait_for_status(PLACING, 20), f"status {app.status()!r}")
    check(extension_state() == 1.0, "the extension is not on")
    box = shots.lands_at("bottomLeft")
    say(f"  switched on from the menu: bottomLeft at {box}")

    for placement in PLACEMENTS:
        app.choose(label(placement))
        box = shots.lands_at(placement)
        say(f"  {placement}: {box}")

    app.choose(label("bottomRight"))
    shots.lands_at("bottomRight")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    box = shots.lands_at("topCenter")
    say(f"  SIGTERM: GNOME Shell's own placement back, {box}")

    # A second run finds the extension on; a crash gives the shell its placement back too.
    app = Quillmoor(binary, tray, placement="middleLeft")
    check(app.wait_for_status(PLACING, 20), f"status {app.status()!r}")
    shots.lands_at("middleLeft")
    end(app.process, signal.SIGKILL)
    box = shots.lands_at("topCenter")
    say(f"  SIGKILL: GNOME Shell's own placement back, {box}")


if __name__ == "__main__":
    sys.exit(run_case(case_gnome_shell))
