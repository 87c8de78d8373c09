"""Where a banner stack must land: 12 from the visible frame's edges, centred on the centre
column and the middle row, at its natural height in the top row; top right is where the
daemon put it."""

MARGIN = 12

PLACEMENTS = {
    # placement: (menu label, column, row)
    "topLeft": ("Top Left", "left", "top"),
    "topCenter": ("Top Center", "center", "top"),
    "topRight": ("Top Right (System Default)", "right", "top"),
    "middleLeft": ("Middle Left", "left", "middle"),
    "center": ("Center", "center", "middle"),
    "middleRight": ("Middle Right", "right", "middle"),
    "bottomLeft": ("Bottom Left", "left", "bottom"),
    "bottomCenter": ("Bottom Center", "center", "bottom"),
    "bottomRight": ("Bottom Right", "right", "bottom"),
}


def label(placement):
    return PLACEMENTS[placement][0]


def landing(placement, natural, visible):
    """The top-left corner of the stack's union for a placement, from the union where the
    daemon put it and the visible frame, both (x, y, width, height)."""
    if placement == "topRight":
        return natural[0], natural[1]
    _, column, row = PLACEMENTS[placement]
    vx, vy, vw, vh = visible
    bw, bh = natural[2], natural[3]
    x = {"left": vx + MARGIN, "center": vx + vw / 2 - bw / 2,
         "right": vx + vw - MARGIN - bw}[column]
    y = {"top": natural[1], "middle": vy + vh / 2 - bh / 2,
         "bottom": vy + vh - MARGIN - bh}[row]
    return x, y


def near(point, expected, tolerance=1.0):
    # The engine rounds the host window's origin, so a centred banner may sit half a pixel
    # either way.
    return abs(point[0] - expected[0]) <= tolerance and abs(point[1] - expected[1]) <= tolerance


def inside(frame, visible):
    return (frame[0] >= visible[0] and frame[1] >= visible[1]
            and frame[0] + frame[2] <= visible[0] + visible[2]
            and frame[1] + frame[3] <= visible[1] + visible[3])


def overlap(a, b):
    return (a[0] < b[0] + b[2] and b[0] < a[0] + a[2]
            and a[1] < b[1] + b[3] and b[1] < a[1] + a[3])
