#!/usr/bin/python3
"""KDE Plasma on Wayland, where no program may move another's windows: Quillmoor has KWin
place Plasma's popups with its script. Run inside scripts/session-under-test.sh:

    session-under-test.sh plasma -- plasma_cases.py QUILLMOOR

Where the popups stand is asked of KWin itself: a probe script of the case's prints every
notification window's frame and the work area into KWin's log."""

import itertools
import json
import os
import re
import sys
import tempfile

import dbus

from desktop_session import Quillmoor, TrayHost, check, session_bus, wait_until
from placement_math import PLACEMENTS, label
from screen_pictures import post_lasting, run_case

PLACING = "Placing Plasma's banners with Quillmoor's KWin script"
SCRIPTS = ("quillmoor-placement", "quillmoor-put-back")
MARGIN = 12
PROBE = """
const frames = workspace.clientList().filter(w => w.notification || w.criticalNotification)
    .map(w => [w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width, w.frameGeometry.height]);
const windows = workspace.clientList().filter(w => w.notification || w.criticalNotification);
const area = windows.length ? workspace.clientArea(KWin.PlacementArea, windows[0]) : null;
print("PROBE %s " + JSON.stringify({frames: frames,
    area: area ? [area.x, area.y, area.width, area.height] : null}));
"""
_probes = itertools.count()


def say(text):
    print(text, flush=True)


def scripting():
    return dbus.Interface(session_bus().get_object("org.kde.KWin", "/Scripting"),
                          "org.kde.kwin.Scripting")


def probe():
    """(frames, area) of Plasma's popups as KWin has them, or None before KWin printed."""
    tag = f"q{next(_probes)}"
    folder = os.environ["QUILLMOOR_DESKTOP_DIR"]
    with tempfile.NamedTemporaryFile("w", suffix=".js", dir=folder, delete=False) as script:
        script.write(PROBE % tag)
    name = f"quillmoor-probe-{tag}"
    scripting().loadScript(script.name, name, signature="ss", timeout=5)
    scripting().start(timeout=5)
    log = os.path.join(folder, "shell.log")

    def printed():
        with open(log, encoding="utf-8", errors="replace") as text:
            found = re.search(rf"PROBE {tag} (\{{.*\}})", text.read())
        return found and json.loads(found.group(1))

    answer = wait_until(printed, 10)
    scripting().unloadScript(name, timeout=5)
    os.remove(script.name)
    check(answer, "KWin did not run the probe script")
    return answer["frames"], answer["area"]


def at(frames, area, placement):
    """Whether the stack of `frames` stands at `placement` in the work area."""
    if not frames or not area:
        return False
    left = min(f[0] for f in frames)
    top = min(f[1] for f in frames)
    right = max(f[0] + f[2] for f in frames)
    bottom = max(f[1] + f[3] for f in frames)
    ax, ay, aw, ah = area
    _, column, row = PLACEMENTS[placement]
    x_ok = {"left": abs(left - (ax + MARGIN)) <= 1,
            "right": abs(right - (ax + aw - MARGIN)) <= 1,
            "center": abs((left + right) / 2 - (ax + aw / 2)) <= 1}[column]
    y_ok = {"top": abs(top - (ay + MARGIN)) <= 1,
            "bottom": abs(bottom - (ay + ah - MARGIN)) <= 1,
            "middle": abs((top + bottom) / 2 - (ay + ah / 2)) <= 1}[row]
    return x_ok and y_ok


def stacked(frames):
    """Whether no two popups overlap: Plasma's stack kept its shape."""
    ordered = sorted(frames, key=lambda f: f[1])
    return all(b[1] >= a[1] + a[3] for a, b in zip(ordered, ordered[1:]))


def lands_at(placement, count=1):
    seen = []

    def landed():
        frames, area = probe()
        seen.append((frames, area))
        return (len(frames) == count and at(frames, area, placement) and stacked(frames)
                and frames)

    frames = wait_until(landed, 20, step=0.2)
    check(frames, f"the popups did not land at {placement}: {seen[-2:]}")
    return frames


def case_plasma(binary):
    tray = TrayHost()
    app = Quillmoor(binary, tray, placement="topLeft")
    check(app.wait_for_status(PLACING, 30), f"status {app.status()!r}")
    post_lasting("plasma-case", "Placements")
    frames = lands_at("topLeft")
    say(f"  topLeft: {frames}")
    post_lasting("plasma-case", "A second one")
    frames = lands_at("topLeft", 2)
    say(f"  two popups, kept stacked: {frames}")
    for placement in PLACEMENTS:
        app.choose(label(placement))
        frames = lands_at(placement, 2)
        say(f"  {placement}: {frames}")
    app.choose(label("topLeft"))
    lands_at("topLeft", 2)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    for script in SCRIPTS:
        check(not scripting().isScriptLoaded(script, timeout=5), f"{script} is still loaded")
    frames = lands_at("bottomRight", 2)
    say(f"  SIGTERM: the scripts unloaded, the popups at Plasma's own corner {frames}")
    post_lasting("plasma-case", "After Quillmoor")
    frames = lands_at("bottomRight", 3)
    say(f"  a popup after Quillmoor quit comes at Plasma's own place: {frames}")


if __name__ == "__main__":
    sys.exit(run_case(case_plasma))
