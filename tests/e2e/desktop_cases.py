"""Banners on desktops as people run them: a real window manager (xfwm4) and a real panel
(xfce4-panel, whose status area shows Quillmoor's icon) that reserves the bottom edge, so that
the work area the window manager announces (_NET_WORKAREA, which Qt gives as the screen's
available geometry) is smaller than the screen. Every position the daemon's banner windows
take is read from the X server as it happens (quillmoor_x11_watch), so that a banner that
crosses into the panel's strip even for a moment is caught, not only where it ends up."""

import os
import subprocess
import threading

from desktop_session import (Daemon, Quillmoor, check, end, post, start, union, wait_until,
                             work_area, x_windows)
from placement_math import inside, label, landing, near, overlap
from tray_icons import BOTTOM, PanelTray, xfce_panel

SCREEN = (0, 0, 1440, 900)
PANEL_SIZE = 40

def say(text):
    print(text, flush=True)


def window_manager():
    """xfwm4, once it manages the screen. Without its compositor, as many people run it and
    to spare a 2-core machine; banners are override-redirect either way."""
    process = start(["xfwm4", "--compositor=off"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)

    def managing():
        out = subprocess.run(["xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK"],
                             capture_output=True, text=True).stdout
        return "window id" in out

    check(wait_until(managing, 20), "xfwm4 did not take the screen")
    return process


def bottom_panel():
    """xfce4-panel along the bottom edge, its status area there for Quillmoor's icon."""
    return xfce_panel(False, True, BOTTOM, PANEL_SIZE)


def reserved_area():
    """The work area once the window manager has taken the panel's strut off the bottom."""
    def reserved():
        area = work_area()
        return area if area and area[3] < SCREEN[3] else None

    area = wait_until(reserved, 20)
    check(area, f"the work area stayed {work_area()} with a panel at the bottom")
    check(area[:3] == SCREEN[:3] and SCREEN[3] - area[3] >= PANEL_SIZE - 1,
          f"the work area {area} is not the screen less the bottom panel")
    return area


class Watch:
    """Every frame each window of the daemon had while mapped, read from the X server."""

    def __init__(self, pid):
        self.pid = pid
        self.process = start([os.environ["QUILLMOOR_X11_WATCH"]], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True)
        self.lock = threading.Lock()
        self.frames, self.mapped, self.seen, self.owner = {}, set(), [], {}
        self.ready = threading.Event()
        threading.Thread(target=self._read, daemon=True).start()
        check(self.ready.wait(10), "quillmoor_x11_watch did not start")
        # Windows mapped before the watch began are told only by the X server's list.
        for window, frame in x_windows(pid).items():
            with self.lock:
                self.mapped.add(int(window, 16))
                self.owner[int(window, 16)] = pid
                self.frames.setdefault(int(window, 16), frame)

    def _read(self):
        for line in self.process.stdout:
            kind, *fields = line.split()
            with self.lock:
                if kind == "ready":
                    self.ready.set()
                elif kind in ("create", "configure"):
                    window = int(fields[1])
                    self.frames[window] = tuple(int(v) for v in fields[2:6])
                    if window in self.mapped:
                        self.seen.append((window, self.frames[window]))
                elif kind == "map":
                    window = int(fields[1])
                    self.mapped.add(window)
                    if window in self.frames:
                        self.seen.append((window, self.frames[window]))
                elif kind == "unmap":
                    self.mapped.discard(int(fields[1]))
                elif kind == "pid":
                    self.owner[int(fields[0])] = int(fields[1])

    def banner_frames(self):
        """Every frame a banner window of the daemon showed at, in order."""
        with self.lock:
            return [frame for window, frame in self.seen if self.owner.get(window) == self.pid]

    def stop(self):
        end(self.process)


def placed(daemon, count, placement, area):
    """Waits until the daemon shows `count` banners, apart, inside the work area, their union
    where the placement puts it there."""
    def ok():
        frames = daemon.frames()
        return (len(frames) == count and all(inside(f, area) for f in frames)
                and not any(overlap(a, b) for i, a in enumerate(frames) for b in frames[i + 1:])
                and near(union(frames)[:2], landing(placement, union(frames), area)))

    check(wait_until(ok, 10.0),
          f"{placement}: {count} banner(s) at {daemon.frames()}, expected inside {area} with "
          f"their union at {landing(placement, union(daemon.frames() or [(0, 0, 0, 0)]), area)}")
    say(f"  {placement}, {count} banner(s): union {union(daemon.frames())} in {area}")


def never_in_strip(watch, area):
    """No banner window of the daemon was ever mapped over the panel's strip."""
    strip = (SCREEN[0], area[1] + area[3], SCREEN[2], SCREEN[3] - area[1] - area[3])
    frames = watch.banner_frames()
    check(frames, "the X server showed no banner window of the daemon")
    crossing = [f for f in frames if overlap(f, strip)]
    check(not crossing, f"banners were shown over the panel's strip {strip}: {crossing}")
    say(f"  {len(frames)} banner positions seen, none over the panel's strip {strip}")


def case_work_area_stack(name, binary):
    """A stack growing to three banners, at bottom centre and then (the daemon started
    afresh) at bottom right, stays inside the work area above a bottom panel under xfwm4,
    every moment."""
    window_manager()
    tray = PanelTray()
    bottom_panel()
    area = reserved_area()
    app = None
    for placement in ("bottomCenter", "bottomRight"):
        daemon = Daemon(name).start()
        watch = Watch(daemon.pid)
        if app is None:
            app = Quillmoor(binary, tray, placement=placement)
        else:
            app.choose(label(placement))
        check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")
        for count in range(1, 4):
            post(f"Stack {count}", "grows at the bottom " + "with more text " * count)
            placed(daemon, count, placement, area)
        never_in_strip(watch, area)
        watch.stop()
        daemon.stop()
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


def case_wm_after(name, binary):
    """The window manager starts after Quillmoor: the work area shrinks by the panel's strip,
    and banners already placed follow it, as do new ones."""
    tray = PanelTray()
    bottom_panel()
    check(work_area() is None, f"a work area {work_area()} without a window manager")
    daemon = Daemon(name).start()
    app = Quillmoor(binary, tray, placement="bottomCenter")
    check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")
    post("Before", "placed on the whole screen")
    placed(daemon, 1, "bottomCenter", SCREEN)

    window_manager()
    area = reserved_area()
    placed(daemon, 1, "bottomCenter", area)
    say("  the window manager came: the banner followed the work area")
    watch = Watch(daemon.pid)
    post("After", "placed in the work area")
    placed(daemon, 2, "bottomCenter", area)
    never_in_strip(watch, area)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    watch.stop()


def case_taller_after_restart(name, binary):
    """The daemon starts again while Quillmoor runs, and its first banner is taller than the
    last one Quillmoor saw: it never shows over the panel either, not even before Quillmoor
    has seen how tall it is."""
    window_manager()
    tray = PanelTray()
    bottom_panel()
    area = reserved_area()
    daemon = Daemon(name).start()
    app = Quillmoor(binary, tray, placement="bottomCenter")
    check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")
    post("Short", "one line")
    placed(daemon, 1, "bottomCenter", area)
    daemon.stop()
    daemon = Daemon(name).start()
    watch = Watch(daemon.pid)
    check(app.wait_for_status(f"Watching {name}"), f"status {app.status()!r}")
    post("Tall", "a body long enough to take several lines in the banner " * 4)
    placed(daemon, 1, "bottomCenter", area)
    never_in_strip(watch, area)
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    watch.stop()


CASES = {
    "taller_after_restart": case_taller_after_restart,
    "work_area_stack": case_work_area_stack,
    "wm_after": case_wm_after,
}
