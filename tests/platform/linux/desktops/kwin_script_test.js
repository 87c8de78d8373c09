// Quillmoor's KWin script under gjs, with a stand-in for KWin's workspace: Plasma's stack is
// moved as one, follows Plasma's own re-placing, and nothing else moves.
//
//   gjs kwin_script_test.js TEMPLATE
const {GLib} = imports.gi;
const System = imports.system;

let failures = 0;
function expect(condition, what) {
    if (!condition) {
        failures++;
        printerr(`FAILED: ${what}`);
    }
}

function signal() {
    const handlers = [];
    return {connect: h => handlers.push(h), emit: (...args) => handlers.forEach(h => h(...args))};
}

let nextId = 1;

class Window {
    constructor(x, y, width, height, notification = true) {
        this.internalId = `{window-${nextId++}}`;
        this._g = {x, y, width, height};
        this.notification = notification;
        this.criticalNotification = false;
        this.frameGeometryChanged = signal();
        this.moves = 0;
    }

    get frameGeometry() {
        return Object.assign({}, this._g);
    }

    set frameGeometry(g) {
        this.moves++;
        this._g = {x: g.x, y: g.y, width: g.width, height: g.height};
        this.frameGeometryChanged.emit();
    }

    // Plasma's own placing, which KWin reports as any other change.
    plasmaPlaces(x, y) {
        this._g.x = x;
        this._g.y = y;
        this.frameGeometryChanged.emit();
    }

    at() {
        return `${this._g.x},${this._g.y}`;
    }

    // What KWin hands a script: a new object for the same window at each call.
    handle() {
        const window = this;
        return {
            internalId: window.internalId,
            notification: window.notification,
            criticalNotification: false,
            frameGeometryChanged: window.frameGeometryChanged,
            get frameGeometry() {
                return window.frameGeometry;
            },
            set frameGeometry(g) {
                window.frameGeometry = g;
            },
        };
    }
}

function workspace(windows) {
    return {
        windows,
        clientAdded: signal(),
        clientRemoved: signal(),
        clientList() {
            return this.windows.map(w => w.handle());
        },
        clientArea() {
            return {x: 0, y: 0, width: 1280, height: 760};  // above a 40-pixel panel
        },
    };
}

const [, bytes] = GLib.file_get_contents(ARGV[0]);
const template = new TextDecoder().decode(bytes);

function run(horizontal, vertical, windows, following = true) {
    const ws = workspace(windows);
    const script = template.replace('%HORIZONTAL%', horizontal)
        .replace('%VERTICAL%', vertical).replace('%MARGIN%', '12')
        .replace('%FOLLOWING%', String(following));
    new Function('workspace', 'KWin', 'print', script)(ws, {PlacementArea: 0}, () => {});
    return ws;
}

// Plasma stacks upward from the bottom right: two popups 70 apart.
{
    const older = new Window(1008, 688, 260, 60);
    const newer = new Window(1008, 618, 260, 60);
    const other = new Window(100, 100, 400, 300, false);
    const ws = run('start', 'start', [older, newer, other]);
    expect(newer.at() === '12,12' && older.at() === '12,82',
        `top left: ${newer.at()} / ${older.at()}`);
    expect(other.at() === '100,100' && other.moves === 0, 'a window that is no popup moved');

    // A third popup, where Plasma puts it: the stack moves as one.
    const third = new Window(1008, 548, 260, 60);
    ws.windows.push(third);
    ws.clientAdded.emit(third.handle());
    expect(third.at() === '12,12' && newer.at() === '12,82' && older.at() === '12,152',
        `three: ${third.at()} / ${newer.at()} / ${older.at()}`);

    // The oldest closes; Plasma moves the others down in its own layout.
    ws.windows.splice(ws.windows.indexOf(older), 1);
    ws.clientRemoved.emit(older.handle());
    newer.plasmaPlaces(1008, 688);
    third.plasmaPlaces(1008, 618);
    expect(third.at() === '12,12' && newer.at() === '12,82',
        `after a close: ${third.at()} / ${newer.at()}`);
    expect(newer.moves < 10 && third.moves < 10, `moves ${newer.moves}, ${third.moves}`);
}

// Centre and bottom right of the work area, the margin kept at the edges.
{
    const a = new Window(1008, 688, 260, 60);
    run('middle', 'middle', [a]);
    expect(a.at() === '510,350', `centre: ${a.at()}`);
    const b = new Window(1008, 688, 260, 60);
    run('end', 'end', [b]);
    expect(b.at() === '1008,688', `bottom right: ${b.at()}`);
}

// Run once, not following: the popups on screen go to the corner, later ones are left alone.
{
    const a = new Window(12, 12, 260, 60);
    const b = new Window(12, 82, 260, 60);
    const ws = run('end', 'end', [a, b], false);
    expect(a.at() === '1008,618' && b.at() === '1008,688', `put back: ${a.at()} / ${b.at()}`);
    const c = new Window(1008, 548, 260, 60);
    ws.windows.push(c);
    ws.clientAdded.emit(c.handle());
    b.plasmaPlaces(1008, 600);
    expect(c.at() === '1008,548' && b.at() === '1008,600', 'a run-once script kept following');
}

print(failures === 0 ? 'all passed' : `${failures} failed`);
System.exit(failures === 0 ? 0 : 1);
