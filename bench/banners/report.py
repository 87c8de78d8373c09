#!/usr/bin/python3
"""Prints the banner benchmark's table from the rows bench/banners/run.py wrote:

    report.py RESULTS"""

import json
import math
import sys

PLACES = {"bottomLeft": "bottom left", "topCenter": "top centre"}


def number(value, digits=1):
    return "-" if value is None or (isinstance(value, float) and math.isnan(value)) \
        else f"{value:.{digits}f}"


def main():
    with open(sys.argv[1], encoding="utf-8") as lines:
        rows = [json.loads(line) for line in lines if line.strip()]
    floors = {r["daemon"]: r for r in rows if r["mover"] == "floor"}
    print("| daemon | mover, placement | banners | episodes per banner | episode median / p95 / "
          "max ms | closed unplaced | position changes per banner (by the mover) | outside "
          "work area | CPU ms per banner | idle wake-ups/s with tray / waiting for one | "
          "VmRSS / VmHWM MB | p95 / floor p95 |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        floor = floors.get(r["daemon"])
        ratio = r["p95_ms"] / floor["p95_ms"] if floor and floor["p95_ms"] > 0 else float("nan")
        quill = r["mover"] == "quillmoor"
        mover = "Quillmoor" if quill else "raw X11 floor"
        print(f"| {r['daemon']} | {mover}, {PLACES.get(r['placement'], r['placement'])} "
              f"| {r['banners']} | {number(r['episodes_per_banner'], 2)} "
              f"| {number(r['median_ms'])} / {number(r['p95_ms'])} / {number(r['max_ms'])} "
              f"| {r['unplaced']} | {number(r['changes_per_banner'], 2)} "
              f"({number(r['mover_moves_per_banner'], 2)}) | {r['outside']} "
              f"| {number(r.get('cpu_ms_per_banner'))} "
              f"| {number(r.get('idle_wakeups_tray'))} / {number(r.get('idle_wakeups_no_tray'))} "
              f"| {number(r.get('rss_mb'))} / {number(r.get('hwm_mb'))} "
              f"| {number(ratio, 2) if quill else '1'} |")


if __name__ == "__main__":
    main()
