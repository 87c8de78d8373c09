// Quillmoor's KWin script: places Plasma's notification popups at one placement, keeping
// the stack Plasma makes of them. Quillmoor writes the values below and loads the script over
// org.kde.kwin.Scripting. Unloaded, it leaves new popups to Plasma; run once without
// following (Quillmoor does so at Plasma's own corner), it puts the popups on screen there.
const horizontal = "%HORIZONTAL%";
const vertical = "%VERTICAL%";
const margin = %MARGIN%;
const following = %FOLLOWING%;

// Where Plasma put each popup, and where this script put it, by the window's id: KWin may
// hand out a new object for the same window each time.
const natural = new Map();
const placed = new Map();

function id(window) {
    return String(window.internalId);
}

function isPopup(window) {
    return window.notification || window.criticalNotification;
}

function along(alignment, start, length, size) {
    if (alignment === "start")
        return start + margin;
    if (alignment === "end")
        return start + length - margin - size;
    return start + Math.round((length - size) / 2);
}

// The union of Plasma's own places is moved as one, so the stack keeps its shape.
function place() {
    const windows = workspace.clientList().filter(w => natural.has(id(w)));
    if (windows.length === 0)
        return;
    const area = workspace.clientArea(KWin.PlacementArea, windows[0]);
    let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
    for (const w of windows) {
        const n = natural.get(id(w));
        left = Math.min(left, n.x);
        top = Math.min(top, n.y);
        right = Math.max(right, n.x + n.width);
        bottom = Math.max(bottom, n.y + n.height);
    }
    const dx = along(horizontal, area.x, area.width, right - left) - left;
    const dy = along(vertical, area.y, area.height, bottom - top) - top;
    for (const w of windows) {
        const n = natural.get(id(w));
        const target = {x: n.x + dx, y: n.y + dy, width: n.width, height: n.height};
        placed.set(id(w), target);
        w.frameGeometry = target;
    }
}

function follow(window) {
    if (!isPopup(window))
        return;
    const g = window.frameGeometry;
    natural.set(id(window), {x: g.x, y: g.y, width: g.width, height: g.height});
    window.frameGeometryChanged.connect(() => {
        const now = window.frameGeometry;
        const mine = placed.get(id(window));
        if (mine && now.x === mine.x && now.y === mine.y) {
            if (now.width === mine.width && now.height === mine.height)
                return;  // this script's own move
            // Resized where this script put it.
            natural.get(id(window)).width = now.width;
            natural.get(id(window)).height = now.height;
        } else {
            // Plasma placed it anew, in its own layout.
            natural.set(id(window), {x: now.x, y: now.y, width: now.width, height: now.height});
        }
        place();
    });
    place();
}

if (following) {
    workspace.clientAdded.connect(follow);
    workspace.clientRemoved.connect(window => {
        natural.delete(id(window));
        placed.delete(id(window));
        place();
    });
    workspace.clientList().forEach(follow);
} else {
    for (const w of workspace.clientList().filter(isPopup)) {
        const g = w.frameGeometry;
        natural.set(id(w), {x: g.x, y: g.y, width: g.width, height: g.height});
    }
    place();
}
