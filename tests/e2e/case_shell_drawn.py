"""Cinnamon draws every banner inside its shell: the accessibility bus shows one window the
size of the screen, with each banner a `notification` element a few levels down, and no move
of any of them takes effect. The status says so and where Cinnamon places its banners, no
move is tried, the banners stay where Cinnamon drew them, and Quillmoor stays quiet: the
full-screen window is never taken for a banner to be moved again and again."""

import os
import re
import time

import pyatspi
from gi.repository import Atspi

from desktop_session import Daemon, Quillmoor, TrayHost, check, post, wait_until

STATUS = ("Cinnamon draws its banners inside the desktop shell, so they cannot be moved; "
          "place its banners with bottom-notifications in org.cinnamon.desktop.notifications")
SCREEN = (0, 0, 1440, 900)
# What Quillmoor may do while nothing changes: a few records and a little CPU time, not a
# loop (one went at about 270 records a second and a tenth of a core).
QUIET_SECONDS = 5.0
MOST_RECORDS = 10
MOST_CPU_SECONDS = 0.5


def say(text):
    print(text, flush=True)


def notifications(pid):
    """The daemon's showing `notification` elements as (x, y, width, height), top to bottom.
    Only showing elements are searched: the shell keeps hundreds of hidden menu items."""
    Atspi.set_timeout(2000, 2000)
    found = []

    def walk(element, depth):
        for child in element:
            if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                continue
            if child.getRole() == pyatspi.ROLE_NOTIFICATION:
                e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                found.append((e.x, e.y, e.width, e.height))
            elif depth < 8:
                walk(child, depth + 1)

    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                walk(app, 0)
        except Exception:  # an element that went away meanwhile
            continue
    return sorted(found, key=lambda f: (f[1], f[0]))


def records(log):
    return len(re.findall(r"^\d{4}-\d\d-\d\dT", log, re.MULTILINE))


def cpu_seconds(pid):
    """User and system time of process `pid` so far."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def no_move_tried(app):
    log = app.log()
    for attempt in ("moved window to", "setPosition"):
        check(attempt not in log, f"the log has {attempt!r}:\n{log[-3000:]}")


def case_shell_drawn(name, binary):
    tray = TrayHost()
    daemon = Daemon(name).start()
    post("Drawn by the shell", "where Cinnamon puts it")
    drawn = wait_until(lambda: len(notifications(daemon.pid)) == 1 and notifications(daemon.pid),
                       15)
    check(drawn, f"{name} showed no notification element: {notifications(daemon.pid)}")
    check(daemon.frames() == [SCREEN], f"not one full-screen window: {daemon.frames()}")
    say(f"  one full-screen window; the banner inside it at {drawn[0]}")

    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(STATUS, 20),
          f"status {app.status()!r}; {records(app.log())} log records:\n{app.log()[-3000:]}")
    say(f"  status: {STATUS}")
    reason = f"ERROR banners of pid {daemon.pid} are left alone: {STATUS}"
    check(wait_until(lambda: reason in app.log(), 10),
          f"the reason is not in the log:\n{app.log()[-3000:]}")
    no_move_tried(app)
    check(notifications(daemon.pid) == drawn, f"the banner moved: {notifications(daemon.pid)}")

    # Quiet is judged over a span of time, so this is the one fixed wait: a few records at
    # most, hardly any CPU time.
    before, cpu_before = records(app.log()), cpu_seconds(app.process.pid)
    started = time.monotonic()
    time.sleep(QUIET_SECONDS)
    grown = records(app.log()) - before
    used = cpu_seconds(app.process.pid) - cpu_before
    took = time.monotonic() - started
    check(grown <= MOST_RECORDS, f"{grown} log records in {took:.1f} s:\n{app.log()[-3000:]}")
    check(used < MOST_CPU_SECONDS, f"{used:.2f} s of CPU time in {took:.1f} s")
    no_move_tried(app)
    check(app.log().count(reason) == 1, f"the reason is not in the log once:\n{app.log()}")
    check(notifications(daemon.pid) == drawn, f"the banner moved: {notifications(daemon.pid)}")
    say(f"  {took:.1f} s later: {grown} log record(s), {used:.2f} s of CPU, banner still at "
        f"{drawn[0]}")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
