#!/usr/bin/python3
"""Prints the banner benchmark's table from the rows bench/banners/run.py wrote:

    report.py RESULTS

Exits with 1, naming them, when figures are missing (a row with no banner or no episode, a
daemon without its floor), since then the run went wrong; the figures' size is never
judged."""

import json
import math
import sys

PLACES = {"bottomLeft": "bottom left", "topCenter": "top centre"}


def is_number(value):
    return isinstance(value, (int, float)) and not math.isnan(value)


def number(value, digits=1):
    return f"{value:.{digits}f}" if is_number(value) else "-"


MOVERS = {"quillmoor": "Quillmoor", "floor": "raw X11 floor", "qt_floor": "Qt X11 floor"}


def helpers(r):
    return sum(r.get(f"{kind}_cpu_ms_per_banner", float("nan")) for kind in ("daemon", "bus", "x"))


def costs(rows, floors, alone):
    """What each mover costs the desktop besides itself: the daemon's, the accessibility
    bus's and the X server's CPU per banner, against the same burst with no mover at all;
    and the mover's own CPU and context switches against the floor's (and, in brackets, its
    CPU against the Qt floor's: the same moves made from inside a Qt application)."""
    print()
    print("| daemon | mover, placement | CPU ms per banner: daemon / accessibility bus / X "
          "server | added to them / the daemon's own alone | mover CPU / floor CPU | context "
          "switches per banner (/ floor's) |")
    print("|---|---|---|---|---|---|")
    qt_floors = {r["daemon"]: r for r in rows if r["mover"] == "qt_floor"}
    for d, base in sorted(alone.items()):
        print(f"| {d} | no mover | {number(base.get('daemon_cpu_ms_per_banner'), 2)} / "
              f"{number(base.get('bus_cpu_ms_per_banner'), 2)} / "
              f"{number(base.get('x_cpu_ms_per_banner'), 2)} | - | - | - |")
        for r in rows:
            if r["daemon"] != d:
                continue
            floor = floors.get(d, {})
            added = (helpers(r) - helpers(base)) / base["daemon_cpu_ms_per_banner"] \
                if base.get("daemon_cpu_ms_per_banner") else float("nan")
            cpu = (r.get("cpu_ms_per_banner", float("nan")) / floor["cpu_ms_per_banner"]
                   if floor.get("cpu_ms_per_banner") else float("nan"))
            switches = (r.get("switches_per_banner", float("nan")) / floor["switches_per_banner"]
                        if floor.get("switches_per_banner") else float("nan"))
            qt_floor = qt_floors.get(d, {})
            qt_cpu = (r.get("cpu_ms_per_banner", float("nan")) / qt_floor["cpu_ms_per_banner"]
                      if qt_floor.get("cpu_ms_per_banner") else float("nan"))
            mover = MOVERS.get(r["mover"], r["mover"])
            print(f"| {d} | {mover}, {PLACES.get(r['placement'], r['placement'])} "
                  f"| {number(r.get('daemon_cpu_ms_per_banner'), 2)} / "
                  f"{number(r.get('bus_cpu_ms_per_banner'), 2)} / "
                  f"{number(r.get('x_cpu_ms_per_banner'), 2)} | {number(added, 2)} "
                  f"| {number(cpu, 2)} ({number(qt_cpu, 2)}) "
                  f"| {number(r.get('switches_per_banner'))} "
                  f"({number(switches, 2)}) |")


def main():
    with open(sys.argv[1], encoding="utf-8") as lines:
        rows = [json.loads(line) for line in lines if line.strip()]
    alone = {r["daemon"]: r for r in rows if r["mover"] == "alone"}
    rows = [r for r in rows if r["mover"] != "alone"]
    floors = {r["daemon"]: r for r in rows if r["mover"] == "floor"}
    # The floors keep the height the daemon gave: where its own corner is at the bottom
    # (plasmashell), their banners never stand at top centre, so they have no episode times,
    # which is said, not taken for a run gone wrong.
    never = [r for r in rows if r["mover"] != "quillmoor" and r["banners"]
             and r["unplaced"] and not is_number(r.get("p95_ms"))]
    for r in never:
        print(f"bench-banners: the {MOVERS.get(r['mover'], r['mover'])} placed none of "
              f"{r['daemon']}'s banners at {PLACES.get(r['placement'], r['placement'])}: only "
              "its CPU and context switches compare", file=sys.stderr)
    missing = [f"{r['daemon']}, {r['mover']}, {r['placement']}: {key}" for r in rows
               for key in ("median_ms", "p95_ms", "max_ms", "cpu_ms_per_banner",
                           "idle_wakeups_tray", "idle_wakeups_no_tray", "rss_mb", "hwm_mb")
               if (key in r or r["mover"] == "quillmoor") and not is_number(r.get(key))
               and not (r in never and key in ("median_ms", "p95_ms", "max_ms"))]
    missing += [f"{d}: no floor" for d in {r["daemon"] for r in rows} if d not in floors]
    missing += ["no rows"] if not rows else []
    print("| daemon | mover, placement | banners | episodes per banner | episode median / p95 / "
          "max ms | closed unplaced | position changes per banner (by the mover) | outside "
          "work area | CPU ms per banner | idle wake-ups/s with tray / waiting for one | "
          "VmRSS / VmHWM MB | p95 / floor p95 |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        floor = floors.get(r["daemon"])
        ratio = r["p95_ms"] / floor["p95_ms"] if floor and floor["p95_ms"] > 0 else float("nan")
        quill = r["mover"] == "quillmoor"
        mover = MOVERS.get(r["mover"], r["mover"])
        print(f"| {r['daemon']} | {mover}, {PLACES.get(r['placement'], r['placement'])} "
              f"| {r['banners']} | {number(r['episodes_per_banner'], 2)} "
              f"| {number(r['median_ms'])} / {number(r['p95_ms'])} / {number(r['max_ms'])} "
              f"| {r['unplaced']} | {number(r['changes_per_banner'], 2)} "
              f"({number(r['mover_moves_per_banner'], 2)}) | {r['outside']} "
              f"| {number(r.get('cpu_ms_per_banner'))} "
              f"| {number(r.get('idle_wakeups_tray'))} / {number(r.get('idle_wakeups_no_tray'))} "
              f"| {number(r.get('rss_mb'))} / {number(r.get('hwm_mb'))} "
              f"| {number(ratio, 2) if r['mover'] != 'floor' else '1'} |")
    costs(rows, floors, alone)
    priorities = sorted({r.get("watcher", "normal") for r in rows})
    print(f"The watcher ran at {' and '.join(priorities)} priority.")
    if missing:
        print("bench-banners: figures missing: " + "; ".join(missing), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
