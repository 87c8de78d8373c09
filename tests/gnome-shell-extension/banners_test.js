// The extension's placement code under gjs, as GNOME Shell 45 and later load it (an ES
// module), with a stand-in for the shell's message tray; the service over a real session bus.
//
//   dbus-run-session -- gjs -m banners_test.js
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

import {alignmentOf, BannerPlacement, PlacementService, OBJECT_PATH} from
    '../../src/gnome-shell-extension/banners.js';

const ActorAlign = {START: 'START', CENTER: 'CENTER', END: 'END'};
const INTERFACE = 'app.vellacott.Quillmoor.ShellBanners';
let failures = 0;

function expect(condition, what) {
    if (!condition) {
        failures++;
        printerr(`FAILED: ${what}`);
    }
}

function trayAtShellDefault() {
    return {bannerAlignment: 'CENTER', _bannerBin: {y_align: 'START'}};
}

function placedAt(tray) {
    return `${tray.bannerAlignment},${tray._bannerBin.y_align}`;
}

// Only the three names are alignments; anything else a caller sends is refused.
for (const [name, expected] of [['start', 'START'], ['middle', 'CENTER'], ['end', 'END'],
    ['START', null], ['left', null], ['', null], [1, null], [null, null], [undefined, null],
    ['start ', null], [{}, null]])
    expect(alignmentOf(name, ActorAlign) === expected, `alignmentOf(${JSON.stringify(name)})`);

// Placing keeps the shell's own placement for the reset, however often it is placed.
{
    const tray = trayAtShellDefault();
    const placement = new BannerPlacement(tray, ActorAlign);
    placement.reset();
    expect(placedAt(tray) === 'CENTER,START', 'a reset before any placement changes nothing');
    expect(placement.place('end', 'end'), 'place(end, end) is taken');
    expect(placedAt(tray) === 'END,END', `placed at ${placedAt(tray)}`);
    expect(!placement.place('sideways', 'start'), 'a bad axis is refused');
    expect(!placement.place('start', 'nowhere'), 'a bad axis is refused');
    expect(placedAt(tray) === 'END,END', 'a refused placement changes nothing');
    placement.place('start', 'middle');
    placement.reset();
    expect(placedAt(tray) === 'CENTER,START', `reset to ${placedAt(tray)}`);
}

// The service on the bus: calls from another connection place the banners; when that
// connection leaves the bus the shell's placement comes back.
function waitFor(predicate, what) {
    const context = GLib.MainContext.default();
    const deadline = GLib.get_monotonic_time() + 10 * 1000000;
    while (!predicate() && GLib.get_monotonic_time() < deadline)
        context.iteration(true);
    expect(predicate(), what);
}

function call(connection, method, parameters) {
    let outcome = null;
    connection.call(Gio.DBus.session.get_unique_name(), OBJECT_PATH, INTERFACE, method,
        parameters, null, Gio.DBusCallFlags.NONE, 5000, null, (source, result) => {
            try {
                source.call_finish(result);
                outcome = 'ok';
            } catch (error) {
                outcome = Gio.DBusError.get_remote_error(error) ?? String(error);
            }
        });
    waitFor(() => outcome !== null, `an answer to ${method}`);
    return outcome;
}

{
    const tray = trayAtShellDefault();
    const service = new PlacementService(Gio, Gio.DBus.session,
        new BannerPlacement(tray, ActorAlign));
    service.enable();
    const address = GLib.getenv('DBUS_SESSION_BUS_ADDRESS');
    const caller = Gio.DBusConnection.new_for_address_sync(address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);

    expect(call(caller, 'Place', new GLib.Variant('(ss)', ['end', 'middle'])) === 'ok',
        'Place(end, middle) answers');
    expect(placedAt(tray) === 'END,CENTER', `placed at ${placedAt(tray)}`);
    expect(call(caller, 'Place', new GLib.Variant('(ss)', ['up', 'middle'])) ===
        'org.freedesktop.DBus.Error.InvalidArgs', 'a bad axis is refused over the bus');
    expect(call(caller, 'Place', new GLib.Variant('(s)', ['end'])) !== 'ok',
        'a call with the wrong arguments is refused');
    expect(placedAt(tray) === 'END,CENTER', 'refused calls change nothing');
    expect(call(caller, 'Reset', null) === 'ok', 'Reset answers');
    expect(placedAt(tray) === 'CENTER,START', `Reset put it at ${placedAt(tray)}`);

    call(caller, 'Place', new GLib.Variant('(ss)', ['start', 'end']));
    expect(placedAt(tray) === 'START,END', `placed at ${placedAt(tray)}`);
    caller.close_sync(null);
    waitFor(() => placedAt(tray) === 'CENTER,START',
        'the shell\'s placement back once the caller left the bus');

    service.disable();
}

print(failures === 0 ? 'all passed' : `${failures} failed`);
System.exit(failures === 0 ? 0 : 1);
