"""Where a banner stack must land: a margin (12 pixels, times the screen's scale) from the
visible frame's edges, centred on the centre column and the middle row, at its natural height
in the row the daemon shows banners in itself; the daemon's own placement (top right unless
said otherwise) is where the daemon put it. Each banner of a moved stack keeps its height in
the stack and stands flush with the placement's edge (centred in the centre column)."""

MARGIN = 12

PLACEMENTS = {
    # placement: (menu label, column, row)
    "topLeft": ("Top Left", "left", "top"),
    "topCenter": ("Top Center", "center", "top"),
    "topRight": ("Top Right", "right", "top"),
    "middleLeft": ("Middle Left", "left", "middle"),
    "center": ("Center", "center", "middle"),
    "middleRight": ("Middle Right", "right", "middle"),
    "bottomLeft": ("Bottom Left", "left", "bottom"),
    "bottomCenter": ("Bottom Center", "center", "bottom"),
    "bottomRight": ("Bottom Right", "right", "bottom"),
}


def label(placement):
    """The placement's name in the menu; the entry of the daemon's own placement adds whose
    it is ("Top Right (xfce4-notifyd's own)")."""
    return PLACEMENTS[placement][0]


def titled(text, name):
    """Whether a menu entry's text is the placement `name`, marked as the daemon's own or not."""
    return text == name or text.startswith(name + " (")


def landing(placement, natural, visible, own="topRight", scale=1.0):
    """The top-left corner of the stack's union for a placement, from the union where the
    daemon put it and the visible frame, both (x, y, width, height)."""
    if placement == own:
        return natural[0], natural[1]
    _, column, row = PLACEMENTS[placement]
    margin = MARGIN * scale
    vx, vy, vw, vh = visible
    bw, bh = natural[2], natural[3]
    x = {"left": vx + margin, "center": vx + vw / 2 - bw / 2,
         "right": vx + vw - margin - bw}[column]
    if row == PLACEMENTS[own][2]:
        y = natural[1]
    else:
        y = {"top": vy + margin, "middle": vy + vh / 2 - bh / 2,
             "bottom": vy + vh - margin - bh}[row]
    return x, y


def flush(frames, natural, placement, own="topRight"):
    """Whether `frames` are the daemon's banners `natural` (both top to bottom) placed whole:
    the same sizes, one shift up or down for all, none overlapping, and each flush with the
    placement's edge (centred on one line in the centre column); at the daemon's own
    placement, exactly where it put them."""
    if len(frames) != len(natural) or any(f[2:] != n[2:] for f, n in zip(frames, natural)):
        return False
    if placement == own:
        return list(frames) == list(natural)
    if len({f[1] - n[1] for f, n in zip(frames, natural)}) != 1:
        return False
    if any(overlap(a, b) for i, a in enumerate(frames) for b in frames[i + 1:]):
        return False
    column = PLACEMENTS[placement][1]
    edge = {"left": lambda f: f[0], "center": lambda f: f[0] + f[2] / 2,
            "right": lambda f: f[0] + f[2]}[column]
    edges = [edge(f) for f in frames]
    return max(edges) - min(edges) <= 1


def at_own_corner(frames, natural, own):
    """Whether the banners stand as one stack at the daemon's own corner, where it showed
    `natural`: their union shares the corner's two edges with that of `natural`."""
    if not frames:
        return False
    whole, was = union(frames), union(natural)
    _, column, row = PLACEMENTS[own]
    x = {"left": lambda r: r[0], "center": lambda r: r[0] + r[2] / 2,
         "right": lambda r: r[0] + r[2]}[column]
    y = {"top": lambda r: r[1], "middle": lambda r: r[1] + r[3] / 2,
         "bottom": lambda r: r[1] + r[3]}[row]
    return abs(x(whole) - x(was)) <= 1 and abs(y(whole) - y(was)) <= 1


def union(frames):
    x0 = min(f[0] for f in frames)
    y0 = min(f[1] for f in frames)
    x1 = max(f[0] + f[2] for f in frames)
    y1 = max(f[1] + f[3] for f in frames)
    return (x0, y0, x1 - x0, y1 - y0)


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
