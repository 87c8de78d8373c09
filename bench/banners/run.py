#!/usr/bin/python3
"""One daemon's part of the banner benchmark, inside a desktop made by
scripts/desktop-under-test.sh (scripts/bench-banners.sh runs it for each daemon):

    run.py BUILD DAEMON RESULTS [--short] [--trace]

Starts the daemon, quillmoor_x11_watch and, for each placement in turn, Quillmoor from
BUILD: once with no status area (idle wake-ups while it waits for one), then once with one
(idle wake-ups with a tray, then a burst of banners, with its CPU time and memory read from
/proc). Then the raw X11 floor mover with the same burst, so that both do the same work: a
daemon that re-stacks its banners at every change asks each mover for one move per change;
then the same mover inside a bare Qt application (the toolkit's own cost). Appends one JSON object per
row to RESULTS; --trace prints every event and episode to standard error. Asserts nothing
about speed."""

import dataclasses
import json
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

import dbus  # noqa: E402

from desktop_session import (ONE_AT_A_TIME, OWN_PLACEMENT, Daemon, Quillmoor, TrayHost,  # noqa: E402
                             check, end, end_all, start, wait_until)
from episodes import analyse, parse  # noqa: E402

PLACEMENTS = ("bottomLeft", "topCenter")
# How long Quillmoor's rescans go on after the last event (1.45 s), with a margin.
SETTLE = 2.0
SAVE_DELAY = 2.0  # IniSettingsStore::saveDelay
# When Quillmoor looks once whether a status area came (TrayPresence::trayGracePeriod).
STATUS_AREA_GRACE = 5.0
FLOOR_PLACEMENT = "topCenter"  # what quillmoor_x11_floor does


class Plan:
    def __init__(self, short, trace):
        self.trace = trace
        self.banners = 4 if short else 12  # per burst
        self.gap = 0.4  # s between banners
        self.on_screen = 3 if short else 6  # gaps a banner shows for
        self.idle = 1.0 if short else 5.0  # s of idle per wake-up figure


class Watch:
    """quillmoor_x11_watch running, its lines parsed as they come."""

    def __init__(self, binary):
        self.process = start([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.events, self.pids = [], {}
        # Frames of windows a window manager manages (Plasma's popups under KWin): their
        # events are the framed windows', which count as the daemon's banners as its
        # override-redirect ones do.
        self.managed = set()
        self.area = None
        self.priority = "normal"
        self.ready = threading.Event()
        threading.Thread(target=self._read, daemon=True).start()
        check(self.ready.wait(10), "quillmoor_x11_watch did not start")

    def _read(self):
        for line in self.process.stdout:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "priority":
                self.priority = parts[1]
            elif parts[0] == "workarea":
                self.area = tuple(int(v) for v in parts[1:5])
            elif parts[0] == "ready":
                self.ready.set()
            elif parts[0] in ("pid", "managed"):
                self.pids[int(parts[1])] = int(parts[2])
                if parts[0] == "managed":
                    self.managed.add(int(parts[1]))
            else:
                event = parse(line)
                if event is not None:
                    self.events.append(event)

    def _all(self):
        managed = set(self.managed)
        return [dataclasses.replace(e, override=True) if e.window in managed else e
                for e in list(self.events)]

    def before(self, since):
        """Each window's last frame and override-redirect flag before `since`, for those
        not destroyed by then."""
        frames = {}
        for e in self._all():
            if e.t >= since:
                break
            if e.kind == "destroy":
                frames.pop(e.window, None)
            elif e.frame is not None:
                frames[e.window] = (e.frame, e.override)
        return frames

    def between(self, since, until):
        return [e for e in self._all() if since <= e.t <= until]

    def shown(self, pid):
        """The daemon's override-redirect (or managed) windows now mapped, with their last
        frame."""
        frames, mapped = {}, set()
        for e in self._all():
            if e.frame is not None:
                frames[e.window] = e.frame
            if e.kind == "map" and e.override:
                mapped.add(e.window)
            elif e.kind in ("unmap", "destroy"):
                mapped.discard(e.window)
        return {w: frames.get(w) for w in mapped if self.pids.get(w, pid) == pid
                and frames.get(w) and frames[w][2] > 1 and frames[w][3] > 1}

    def stop(self):
        self.process.stdin.close()
        end(self.process)


class Notifications:
    def __init__(self):
        bus = dbus.SessionBus()
        self.proxy = dbus.Interface(
            bus.get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications"),
            "org.freedesktop.Notifications")
        self.posted = []

    def post(self, i, expire_ms):
        """Posts banner `i`, to go away by itself after `expire_ms`: notification-daemon
        leaves a shown banner up when asked to close it. Bodies of different lengths give
        banners of different sizes where the daemon sizes them to the text."""
        body = " ".join(["a banner of the benchmark"] * (1 + i % 3))
        self.posted.append(self.proxy.Notify("bench", dbus.UInt32(0), "", f"Banner {i}", body,
                                             [], {}, expire_ms, timeout=5))

    def forget(self):
        """Closes what was posted once it has gone: notification-daemon keeps expired
        notifications until then, and refuses a 21st."""
        for id_ in self.posted:
            try:
                self.proxy.CloseNotification(id_, timeout=5)
            except dbus.DBusException:  # the daemon forgot it already
                pass
        self.posted.clear()


def cpu_ns(pid):
    """CPU time of every thread of the process so far, in ns: the scheduler's own count,
    finer than the clock ticks of utime and stime."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat", encoding="ascii") as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:  # a thread that ended meanwhile
            continue
    return total


def wakeups(pid):
    """Context switches of every thread of the process so far."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status", encoding="ascii") as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:  # a thread that ended meanwhile
            continue
    return total


def cpu_or_zero(pid):
    try:
        return cpu_ns(pid)
    except OSError:  # a process that went away
        return 0


def helpers(daemon_pid):
    """The processes a banner costs work besides its mover's, by kind: the daemon; the
    accessibility bus (its launcher, bus daemon and registry, those of this desktop's
    session); the X server."""
    ours = os.environ["DBUS_SESSION_BUS_ADDRESS"].encode()
    bus = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                command = cmdline.read()
            if not any(name in command for name in (b"at-spi-bus-launcher", b"at-spi2-registryd",
                                                     b"accessibility.conf")):
                continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if ours in environ.read():
                    bus.append(int(entry))
        except OSError:  # gone, or not ours to read
            continue
    return {"daemon": [daemon_pid], "bus": bus, "x": [int(os.environ["QUILLMOOR_DESKTOP_X_PID"])]}


class Costs:
    """The CPU time of the helpers, and of a mover's process with its context switches,
    from its making to `per_banner`."""

    def __init__(self, daemon_pid, mover_pid=None):
        self.groups = helpers(daemon_pid)
        self.mover = mover_pid
        self.start = self._read()

    def _read(self):
        figures = {kind: sum(cpu_or_zero(p) for p in pids) for kind, pids in self.groups.items()}
        if self.mover is not None:
            figures["mover"] = cpu_or_zero(self.mover)
            figures["switches"] = wakeups(self.mover)
        return figures

    def per_banner(self, banners):
        now = self._read()
        result = {f"{kind}_cpu_ms_per_banner": (now[kind] - self.start[kind]) / 1e6 / banners
                  for kind in self.groups}
        if self.mover is not None:
            result["cpu_ms_per_banner"] = (now["mover"] - self.start["mover"]) / 1e6 / banners
            result["switches_per_banner"] = (now["switches"] - self.start["switches"]) / banners
        return result


def memory_kb(pid):
    values = {}
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values


def idle_rate(pid, seconds):
    before = wakeups(pid)
    time.sleep(seconds)
    return (wakeups(pid) - before) / seconds


def wait_for_no_banners(watch, pid, limit=10.0):
    check(wait_until(lambda: not watch.shown(pid), limit, step=0.05),
          f"banners were still shown long after they should have gone: {watch.shown(pid)}")


def right_edge(watch, notifications, pid):
    """x + width of a banner where the daemon puts it, with nothing moving it."""
    notifications.post(0, 1000)
    check(wait_until(lambda: watch.shown(pid), 5), "the daemon showed no banner")
    time.sleep(0.5)  # the daemon's own corrections after the map
    frame = next(iter(watch.shown(pid).values()))
    wait_for_no_banners(watch, pid)
    notifications.forget()
    return frame[0] + frame[2]


def burst(notifications, daemon, plan):
    """Posts plan.banners banners plan.gap apart, each shown for plan.on_screen gaps; a daemon
    that shows one banner at a time queues the rest, so there each shows for one gap."""
    shown_ms = plan.gap * 1000 * (1 if daemon in ONE_AT_A_TIME else plan.on_screen)
    begin = time.monotonic()
    for i in range(plan.banners):
        notifications.post(i, int(shown_ms))
        time.sleep(max(0.0, begin + (i + 1) * plan.gap - time.monotonic()))


class NoStatusArea:
    """Lets Quillmoor start where no status area exists."""

    @staticmethod
    def item_of(_pid):
        return ("", "")


def judged(watch, since, until, daemon, edge, placement, plan):
    """The episode figures of one row; with plan.trace, every event and episode of it on
    standard error as well, in ms from its start."""
    events = watch.between(since, until)
    lines = []

    def note(t, window, what):
        lines.append((t, f"{window} {what}"))

    figures = analyse(events, watch.pids, daemon.pid, edge, placement, watch.area,
                      note if plan.trace else None, OWN_PLACEMENT.get(daemon.name, "topRight"),
                      watch.before(since))
    if plan.trace:
        lines += [(e.t, f"{e.window} {e.kind} {e.frame or ''}") for e in events]
        print(f"=== {daemon.name}, {placement}", file=sys.stderr)
        for t, text in sorted(lines, key=lambda line: line[0]):
            print(f"{(t - since) * 1000:9.2f} {text}", file=sys.stderr)
    return figures.summary()


def profile(pid, daemon, placement):
    """With QUILLMOOR_BENCH_PERF=FOLDER, `perf record` of Quillmoor over the burst, written to
    FOLDER/DAEMON-PLACEMENT.data: where its time per banner goes."""
    folder = os.environ.get("QUILLMOOR_BENCH_PERF")
    if not folder:
        return None
    os.makedirs(folder, exist_ok=True)
    profiler = start(["perf", "record", "-q", "-F", "8000", "--call-graph", "dwarf,8192",
                      "-p", str(pid), "-o", os.path.join(folder, f"{daemon}-{placement}.data")],
                     stdout=subprocess.DEVNULL)
    time.sleep(1.0)  # perf's start is not the burst's work
    return profiler


def quillmoor_row(build, watch, daemon, notifications, edge, placement, plan):
    binary = os.path.join(build, "src", "app", "quillmoor")
    # Waiting for a status area: Qt picks the kind of tray once, at start, so this one is
    # only measured and ended.
    waiting = Quillmoor(binary, NoStatusArea(), placement, debug_log=False)
    # Idle is after the work of the start: after its word that there is no status area (a
    # banner, moved like any other) has come and gone, and its rescans after that.
    check(wait_until(lambda: watch.shown(daemon.pid), 15), "no word of a missing status area")
    wait_for_no_banners(watch, daemon.pid, limit=30.0)
    time.sleep(SETTLE)
    idle_no_tray = idle_rate(waiting.process.pid, plan.idle)
    waiting.terminate()

    tray = TrayHost()
    started = time.monotonic()
    app = Quillmoor(binary, tray, placement, debug_log=False)
    pid = app.process.pid
    check(app.wait_for_status(f"Watching {daemon.name}"),
          f"Quillmoor is not watching: {app.status()!r}")
    # Past the start's rescans and its one look for a status area.
    time.sleep(max(0.0, started + STATUS_AREA_GRACE + SETTLE - time.monotonic()))
    idle_tray = idle_rate(pid, plan.idle)

    costs = Costs(daemon.pid, pid)
    profiler = profile(pid, daemon.name, placement)
    since = time.monotonic()
    burst(notifications, daemon.name, plan)
    wait_for_no_banners(watch, daemon.pid)
    # A late restore after the last banner left, and the write of what was learned, which
    # waits for the banners to pause (IniSettingsStore::saveDelay): both are the burst's work.
    time.sleep(SAVE_DELAY + 0.5)
    until = time.monotonic()
    spent = costs.per_banner(plan.banners)
    if profiler:
        end(profiler, signal.SIGINT, limit=30.0)
    memory = memory_kb(pid)
    notifications.forget()
    app.terminate()
    end(tray.process)

    figures = judged(watch, since, until, daemon, edge, placement, plan)
    figures.update({
        "placement": placement,
        "idle_wakeups_tray": idle_tray,
        "idle_wakeups_no_tray": idle_no_tray,
        "rss_mb": memory.get("VmRSS", 0) / 1024,
        "hwm_mb": memory.get("VmHWM", 0) / 1024,
        **spent,
    })
    return figures


def floor_row(build, watch, daemon, notifications, edge, plan, client="quillmoor_x11_floor"):
    """The floor's burst, moved by `client`: the plain one, or the same inside a Qt
    application (quillmoor_x11_qt_floor), which shows what the toolkit alone costs."""
    mover = start([os.path.join(build, "bench", client)], stdin=subprocess.PIPE,
                  stdout=subprocess.PIPE, text=True)
    check(mover.stdout.readline().strip() == "ready", f"{client} did not start")
    costs = Costs(daemon.pid, mover.pid)
    since = time.monotonic()
    burst(notifications, daemon.name, plan)
    wait_for_no_banners(watch, daemon.pid)
    until = time.monotonic()
    spent = costs.per_banner(plan.banners)
    notifications.forget()
    mover.stdin.close()
    end(mover)
    figures = judged(watch, since, until, daemon, edge, FLOOR_PLACEMENT, plan)
    figures.update(placement=FLOOR_PLACEMENT, **spent)
    return figures


def alone_row(watch, daemon, notifications, plan):
    """The same burst with no mover at all: what the daemon, the accessibility bus and the X
    server spend on a banner by themselves."""
    costs = Costs(daemon.pid)
    burst(notifications, daemon.name, plan)
    wait_for_no_banners(watch, daemon.pid)
    spent = costs.per_banner(plan.banners)
    notifications.forget()
    return dict(spent, mover="alone", banners=plan.banners)


def main():
    build, name, results = sys.argv[1:4]
    plan = Plan("--short" in sys.argv[4:], "--trace" in sys.argv[4:])
    # The daemon first: a shell's panel (Plasma's) changes the work area the watch reads.
    daemon = Daemon(name).start()
    watch = Watch(os.path.join(build, "bench", "quillmoor_x11_watch"))
    notifications = Notifications()
    edge = right_edge(watch, notifications, daemon.pid)
    rows = [dict(quillmoor_row(build, watch, daemon, notifications, edge, placement, plan),
                 mover="quillmoor")
            for placement in PLACEMENTS]
    rows.append(dict(floor_row(build, watch, daemon, notifications, edge, plan), mover="floor"))
    rows.append(dict(floor_row(build, watch, daemon, notifications, edge, plan,
                               "quillmoor_x11_qt_floor"), mover="qt_floor"))
    rows.append(alone_row(watch, daemon, notifications, plan))
    watch.stop()
    with open(results, "a", encoding="utf-8") as out:
        for row in rows:
            out.write(json.dumps(dict(row, daemon=name, watcher=watch.priority)) + "\n")


if __name__ == "__main__":
    try:
        main()
    finally:
        end_all()
