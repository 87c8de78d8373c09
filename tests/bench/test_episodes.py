"""The banner benchmark's reading of X11 events: episodes, moves and off-screen positions,
on event sequences the daemons and movers were seen to produce."""

import unittest

from episodes import Event, analyse

DAEMON, OTHER = 100, 200
AREA = (0, 0, 1440, 900)
R = 1434  # the daemon's right edge


def create(t, w, frame):
    return Event(t / 1000, "create", w, frame, True)


def configure(t, w, frame):
    return Event(t / 1000, "configure", w, frame, True)


def map_(t, w):
    return Event(t / 1000, "map", w, None, True)


def unmap(t, w):
    return Event(t / 1000, "unmap", w)


# A: 454x83 banners right-aligned at 1434, as mate-notification-daemon shows them.
def banner(x, y):
    return (x, y, 454, 83)


CASES = [
    ("one banner placed in one move 4 ms after its map", "bottomLeft", {1: DAEMON}, [
        create(0, 1, banner(980, 6)), map_(1, 1), configure(5, 1, banner(12, 805)),
    ], {"banners": 1, "episodes": [4.0], "unplaced": 0, "changes": 1, "moves": 1, "outside": 0}),

    ("a re-stack moved first by the old offset, below the screen, then to the place",
     "bottomLeft", {1: DAEMON, 2: DAEMON}, [
        create(0, 1, banner(980, 6)), map_(0, 1), configure(5, 1, banner(12, 805)),
        # the new banner comes on top and the daemon pushes the older one down, in one write
        create(100, 2, banner(980, 6)), configure(100, 1, banner(980, 91)), map_(100, 2),
        configure(102, 1, banner(12, 890)), configure(102.5, 2, banner(12, 805)),
        configure(110, 1, banner(12, 805)), configure(111, 2, banner(12, 720)),
    ], {"banners": 2, "episodes": [5.0, 10.0, 11.0], "unplaced": 0, "changes": 6, "moves": 5,
        "outside": 1}),

    ("a banner closed before it reached its place", "topCenter", {1: DAEMON}, [
        create(0, 1, banner(980, 6)), map_(0, 1), unmap(300, 1),
    ], {"banners": 1, "episodes": [], "unplaced": 1, "changes": 0, "moves": 0, "outside": 0}),

    ("the daemon's own size correction after the banner was placed starts another episode",
     "bottomLeft", {1: DAEMON}, [
        create(0, 1, (1034, 6, 400, 92)), map_(0, 1), configure(3, 1, (12, 796, 400, 92)),
        configure(20, 1, (12, 796, 400, 86)), configure(26, 1, (12, 802, 400, 86)),
    ], {"banners": 1, "episodes": [3.0, 6.0], "unplaced": 0, "changes": 2, "moves": 2,
        "outside": 0}),

    ("a resize by the mover's hand keeps the daemon's right edge as the banner's home",
     "topCenter", {1: DAEMON, 2: DAEMON}, [
        create(0, 1, (1330, 16, 94, 62)), create(0, 2, (1264, 94, 160, 62)), map_(0, 1),
        map_(0, 2), configure(2, 1, (706, 16, 94, 62)), configure(2, 2, (640, 94, 160, 62)),
        configure(9, 1, (706, 16, 120, 62)), configure(12, 1, (680, 16, 120, 62)),
    ], {"banners": 2, "episodes": [2.0, 2.0, 3.0], "unplaced": 0, "changes": 3, "moves": 3,
        "outside": 0}),

    ("a map and the move to the place read together are an episode of 0 ms", "topCenter",
     {1: DAEMON}, [
        create(0, 1, banner(980, 6)), map_(1, 1), configure(1, 1, banner(493, 6)),
    ], {"banners": 1, "episodes": [0.0], "unplaced": 0, "changes": 1, "moves": 1,
        "outside": 0}),

    ("a banner that a re-stack within one read leaves at its place has no episode",
     "topCenter", {1: DAEMON, 2: DAEMON, 3: DAEMON}, [
        create(0, 1, (1234, 6, 200, 80)), create(0, 2, (1134, 96, 300, 80)),
        create(0, 3, (1334, 186, 100, 80)), map_(0, 1), map_(0, 2), map_(0, 3),
        configure(3, 1, (670, 6, 200, 80)), configure(3, 2, (570, 96, 300, 80)),
        configure(3, 3, (770, 186, 100, 80)),
        # the daemon swaps the widths of the first two; half way the union is narrower
        configure(50, 2, (1234, 96, 200, 80)), configure(50, 1, (1134, 6, 300, 80)),
        configure(55, 1, (570, 6, 300, 80)), configure(55, 2, (670, 96, 200, 80)),
    ], {"banners": 3, "episodes": [3.0, 3.0, 3.0, 5.0, 5.0], "unplaced": 0, "changes": 7,
        "moves": 5, "outside": 0}),

    ("a stack caught half re-stacked within one read is no episode", "bottomLeft",
     {1: DAEMON, 2: DAEMON}, [
        create(0, 1, banner(980, 6)), create(0, 2, banner(980, 91)), map_(0, 1), map_(0, 2),
        configure(3, 1, banner(12, 720)), configure(3, 2, banner(12, 805)),
        # the daemon swaps the two in one write; the mover follows later
        configure(50, 2, banner(980, 6)), configure(50, 1, banner(980, 91)),
        configure(50, 2, banner(12, 720)), configure(50, 1, banner(12, 805)),
    ], {"banners": 2, "episodes": [0.0, 0.0, 3.0, 3.0], "unplaced": 0, "changes": 6,
        "moves": 4, "outside": 0}),

    ("another process's override-redirect window is no banner", "topCenter", {1: OTHER}, [
        create(0, 1, banner(980, 6)), map_(0, 1),
    ], {"banners": 0, "episodes": [], "unplaced": 0, "changes": 0, "moves": 0, "outside": 0}),

    ("a banner moved before it maps is never away", "topCenter", {1: DAEMON}, [
        create(0, 1, banner(980, 6)), configure(1, 1, banner(493, 6)), map_(2, 1),
    ], {"banners": 1, "episodes": [], "unplaced": 0, "changes": 0, "moves": 0, "outside": 0}),

    ("a re-stack that pushes a placed banner away, while a new one maps",
     "topCenter", {1: DAEMON, 2: DAEMON}, [
        create(0, 1, banner(980, 6)), map_(0, 1), configure(2, 1, banner(493, 6)),
        create(100, 2, banner(980, 6)), configure(100, 1, banner(980, 91)),
        configure(100.4, 2, banner(980, 6)), map_(100.8, 2),
        configure(104, 1, banner(493, 91)), configure(104, 2, banner(493, 6)),
    ], {"banners": 2, "episodes": [2.0, 3.2, 4.0], "unplaced": 0, "changes": 4, "moves": 3,
        "outside": 0}),
]


class EpisodeTest(unittest.TestCase):
    def test_cases(self):
        for name, placement, pids, events, expected in CASES:
            with self.subTest(name):
                figures = analyse(events, pids, DAEMON, R, placement, AREA)
                self.assertEqual(figures.banners, expected["banners"])
                self.assertEqual([round(e, 3) for e in sorted(figures.episodes_ms)],
                                 sorted(expected["episodes"]))
                self.assertEqual(figures.unplaced, expected["unplaced"])
                self.assertEqual(figures.position_changes, expected["changes"])
                self.assertEqual(figures.mover_moves, expected["moves"])
                self.assertEqual(figures.outside, expected["outside"])


if __name__ == "__main__":
    unittest.main()
