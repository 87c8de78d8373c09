"""Waiting for the daemon's banners to show, and for them to stand at a placement."""

import time

from desktop_session import check, union, wait_until
from placement_math import flush, inside, landing, near


def say(text):
    print(text, flush=True)


def shown(daemon, count, limit=10.0):
    """The daemon's banners once it shows `count` of them and has done laying them out
    (notification-daemon sizes a new banner twice; plasmashell shows a popup, sizes it, and
    moves it down to its place a quarter of a second later, later on a busy machine)."""
    seen = {"frames": None, "since": 0.0}
    quiet = 1.5 if daemon.name == "plasmashell" else 0.15

    def steady():
        # The same frames, polled again and again for a while.
        frames = daemon.frames()
        now = time.monotonic()
        if frames != seen["frames"]:
            seen.update(frames=frames, since=now)
            return False
        return len(frames) == count and now - seen["since"] >= quiet and frames

    frames = wait_until(steady, limit)
    check(frames, f"{daemon.name} did not show {count} banner(s): {daemon.frames()}")
    return frames


def lands(daemon, natural, placement, visible, own="topRight", scale=1.0, limit=5.0):
    """Checks that the daemon's banners `natural` (as it put them) stand placed whole at
    `placement`, each flush with its edge, inside the visible frame."""
    target = landing(placement, union(natural), visible, own, scale)

    def ok():
        frames = daemon.frames()
        return (flush(frames, natural, placement, own) and near(union(frames)[:2], target)
                and (placement == own or all(inside(f, visible) for f in frames)))

    check(wait_until(ok, limit),
          f"{placement}: banners at {daemon.frames()}, expected the stack {natural} "
          f"with its union at {target}")
    say(f"  {placement}: union at {union(daemon.frames())[:2]}")
