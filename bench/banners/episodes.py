"""Takes apart what quillmoor_x11_watch saw of the daemon's banner windows while a mover
(Quillmoor, or the raw X11 floor) placed them: how long each banner stood away from its
placement, how often banners moved, and whether any stood partly outside the work area.

A banner is an override-redirect window of the daemon (by _NET_WM_PID), larger than 1x1,
while mapped. Its place is worked out the way Quillmoor is meant to place a stack: the union
of where the daemon itself put its banners is moved as one to the placement
(placement_math.landing), so each banner belongs at the daemon's spot plus the union's
offset. Where the daemon put a banner is told apart from where a mover put it by the
daemon's right edge: all three daemons right-align their banners at a fixed x + width
(measured before the run), and no placement but top right puts one there. A resize by a
mover's hand keeps the daemon's right edge.

An episode of a banner runs from the moment it stands away from its place (its map, the
daemon's re-stack of it or of the banners around it, or a move away from a place it had
reached) until it stands at its place within 1 px. A banner's own map or re-stack away
from its place starts an episode at once, one that may last 0 ms when the move to its place
came in the same read of the X socket; the banners around it are judged once the read is
taken in whole, so that a stack caught half re-stacked within one read does not count."""

import statistics
from dataclasses import dataclass, field

from placement_math import inside, landing

TOLERANCE = 1  # px: the engine rounds a centred union's origin


@dataclass
class Event:
    t: float  # CLOCK_MONOTONIC seconds at receipt
    kind: str  # create, map, configure, unmap, destroy
    window: int
    frame: tuple = None  # (x, y, width, height) for create and configure
    override: bool = False


@dataclass
class Figures:
    banners: int = 0
    episodes_ms: list = field(default_factory=list)  # those that reached their place
    unplaced: int = 0  # episodes cut short by the banner closing
    position_changes: int = 0  # every configure of a shown banner that moved it
    mover_moves: int = 0  # those of them not by the daemon
    outside: int = 0  # maps and configures that left a shown banner partly outside

    def summary(self):
        eps = sorted(self.episodes_ms)
        count = len(eps) + self.unplaced
        per = (lambda n: n / self.banners) if self.banners else (lambda n: float("nan"))
        return {
            "banners": self.banners,
            "episodes_per_banner": per(count),
            "median_ms": statistics.median(eps) if eps else float("nan"),
            "p95_ms": percentile(eps, 95),
            "max_ms": eps[-1] if eps else float("nan"),
            "unplaced": self.unplaced,
            "changes_per_banner": per(self.position_changes),
            "mover_moves_per_banner": per(self.mover_moves),
            "outside": self.outside,
        }


def percentile(values, q):
    """Linear interpolation between closest ranks; NaN for no values."""
    if not values:
        return float("nan")
    ordered = sorted(values)
    rank = (len(ordered) - 1) * q / 100
    low = int(rank)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (rank - low)


class _Window:
    def __init__(self, frame, override):
        self.frame = frame
        self.home = frame[:2]  # where the daemon put it
        self.override = override
        self.mapped = False
        self.shown = False  # counted as a banner
        self.away_since = None


def analyse(events, pids, daemon_pid, right_edge, placement, area, trace=None, own="topRight",
            prior=None):
    """Figures for the events of one run, in the order received. `pids` maps windows to their
    _NET_WM_PID (a window without one counts as the daemon's); `right_edge` is the daemon's
    x + width; `area` the work area (x, y, width, height); `own` the daemon's own placement,
    whose row keeps the daemon's own height; `prior` the frame and override-redirect flag of
    each window made before the first event (dunst makes its one window at its start). `trace`, when given, is called
    with (time, window, what) for every episode's start and end."""
    windows = {window: _Window(frame, override)
               for window, (frame, override) in (prior or {}).items()}
    figures = Figures()

    def is_banner(window, w):
        return (w.override and w.frame[2] > 1 and w.frame[3] > 1
                and pids.get(window, daemon_pid) == daemon_pid)

    def by_daemon(event):
        return abs(event.frame[0] + event.frame[2] - right_edge) <= TOLERANCE

    def apply(event):
        w = windows.get(event.window)
        if event.kind == "create":
            windows[event.window] = _Window(event.frame, event.override)
            return
        if w is None:
            return
        if event.kind == "map":
            w.mapped, w.override = True, event.override
            if is_banner(event.window, w):
                if not w.shown:
                    w.shown = True
                    figures.banners += 1
                if not inside(w.frame, area):
                    figures.outside += 1
        elif event.kind == "configure":
            old = w.frame
            w.frame, w.override = event.frame, event.override
            if by_daemon(event):
                w.home = event.frame[:2]
            else:  # a mover's resize keeps the daemon's right edge
                w.home = (w.home[0] + old[2] - event.frame[2], w.home[1])
            if w.mapped and is_banner(event.window, w):
                # A window manager maps a frame before it gives it the banner's size.
                if not w.shown:
                    w.shown = True
                    figures.banners += 1
                if event.frame[:2] != old[:2]:
                    figures.position_changes += 1
                    if not by_daemon(event):
                        figures.mover_moves += 1
                if not inside(event.frame, area):
                    figures.outside += 1
        elif event.kind in ("unmap", "destroy"):
            w.mapped = False
            if w.away_since is not None:
                figures.unplaced += 1
                w.away_since = None
            if event.kind == "destroy":
                del windows[event.window]

    def shown():
        return [(id_, w) for id_, w in windows.items() if w.mapped and is_banner(id_, w)]

    def offset():
        """How far the union of the daemon's spots must move to stand at the placement."""
        homes = [(w.home[0], w.home[1], w.frame[2], w.frame[3]) for _, w in shown()]
        x0 = min(f[0] for f in homes)
        y0 = min(f[1] for f in homes)
        x1 = max(f[0] + f[2] for f in homes)
        y1 = max(f[1] + f[3] for f in homes)
        lx, ly = landing(placement, (x0, y0, x1 - x0, y1 - y0), area, own)
        return lx - x0, ly - y0

    def placed(w, dx, dy):
        return (abs(w.frame[0] - (w.home[0] + dx)) <= TOLERANCE
                and abs(w.frame[1] - (w.home[1] + dy)) <= TOLERANCE)

    def leave(t, id_, w, dx, dy):
        if w.away_since is None:
            w.away_since = t
            if trace:
                target = (round(w.home[0] + dx), round(w.home[1] + dy))
                trace(t, id_, f"away at {w.frame[:2]}, belongs at {target}")

    def judge(t):
        if not shown():
            return
        dx, dy = offset()
        for id_, w in shown():
            if not placed(w, dx, dy):
                leave(t, id_, w, dx, dy)
            elif w.away_since is not None:
                figures.episodes_ms.append((t - w.away_since) * 1000)
                w.away_since = None
                if trace:
                    trace(t, id_, f"placed after {figures.episodes_ms[-1]:.2f} ms")

    for i, event in enumerate(events):
        apply(event)
        # A banner's own map or re-stack away from its place starts an episode even when
        # the move back arrives in the same read; the banners around it are judged once
        # the read is taken in whole.
        w = windows.get(event.window)
        if (w is not None and w.mapped and is_banner(event.window, w)
                and (event.kind == "map" or (event.kind == "configure" and by_daemon(event)))):
            dx, dy = offset()
            if not placed(w, dx, dy):
                leave(event.t, event.window, w, dx, dy)
        if i + 1 == len(events) or events[i + 1].t != event.t:
            judge(event.t)
    return figures


def parse(line):
    """An Event from one line of quillmoor_x11_watch, or None for other lines."""
    parts = line.split()
    if not parts or parts[0] not in ("create", "map", "configure", "unmap", "destroy"):
        return None
    kind, t, window = parts[0], int(parts[1]) / 1e9, int(parts[2])
    if kind in ("create", "configure"):
        frame = tuple(int(v) for v in parts[3:7])
        return Event(t, kind, window, frame, parts[7] == "1")
    if kind == "map":
        return Event(t, kind, window, None, parts[3] == "1")
    return Event(t, kind, window)
