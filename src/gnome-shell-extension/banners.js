// Where GNOME Shell shows its banners, for Quillmoor. This part is the same for every
// GNOME Shell: the extension's entry (extension.js) hands it the shell's message tray and
// the toolkit's alignments. For GNOME Shell before 45 the build copies it into extension.js,
// without the `export` words.

export const OBJECT_PATH = '/app/vellacott/Quillmoor/ShellBanners';
export const INTERFACE = `<node>
  <interface name="app.vellacott.Quillmoor.ShellBanners">
    <method name="Place">
      <arg type="s" name="horizontal" direction="in"/>
      <arg type="s" name="vertical" direction="in"/>
    </method>
    <method name="Reset"/>
  </interface>
</node>`;

const AXES = ['start', 'middle', 'end'];

// The toolkit's alignment for an axis named 'start', 'middle' or 'end'; null for anything
// else, which the caller refuses.
export function alignmentOf(name, ActorAlign) {
    if (typeof name !== 'string')
        return null;
    const index = AXES.indexOf(name);
    return index < 0 ? null : [ActorAlign.START, ActorAlign.CENTER, ActorAlign.END][index];
}

// The banner's place: its container spans the primary monitor's work area, its horizontal
// alignment is the tray's public bannerAlignment and its vertical one the container's own.
export class BannerPlacement {
    constructor(tray, ActorAlign) {
        this._tray = tray;
        this._ActorAlign = ActorAlign;
        this._own = null;
    }

    // False, and nothing changed, for a name of no alignment.
    place(horizontal, vertical) {
        const x = alignmentOf(horizontal, this._ActorAlign);
        const y = alignmentOf(vertical, this._ActorAlign);
        if (x === null || y === null)
            return false;
        if (this._own === null)
            this._own = [this._tray.bannerAlignment, this._tray._bannerBin.y_align];
        this._tray.bannerAlignment = x;
        this._tray._bannerBin.y_align = y;
        return true;
    }

    // The shell's own placement back.
    reset() {
        if (this._own === null)
            return;
        [this._tray.bannerAlignment, this._tray._bannerBin.y_align] = this._own;
        this._own = null;
    }
}

// The object Quillmoor calls on the shell's bus connection. Any call comes from the user's
// own session bus; a value that is not an alignment's name is refused. When the program that
// placed the banners leaves the bus (it quit or crashed) the shell's placement comes back.
export class PlacementService {
    constructor(Gio, connection, placement) {
        this._Gio = Gio;
        this._connection = connection;
        this._placement = placement;
        this._exported = null;
        this._watch = 0;
        this._caller = null;
    }

    enable() {
        this._exported = this._Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._exported.export(this._connection, OBJECT_PATH);
    }

    disable() {
        this._unwatch();
        this._exported?.unexport();
        this._exported = null;
        this._placement.reset();
    }

    PlaceAsync([horizontal, vertical], invocation) {
        if (!this._placement.place(horizontal, vertical)) {
            invocation.return_dbus_error('org.freedesktop.DBus.Error.InvalidArgs',
                'each axis is one of start, middle, end');
            return;
        }
        this._follow(invocation.get_sender());
        invocation.return_value(null);
    }

    ResetAsync(_parameters, invocation) {
        this._unwatch();
        this._placement.reset();
        invocation.return_value(null);
    }

    _follow(sender) {
        if (sender === this._caller)
            return;
        this._unwatch();
        this._caller = sender;
        this._watch = this._Gio.bus_watch_name_on_connection(this._connection, sender,
            this._Gio.BusNameWatcherFlags.NONE, null, () => {
                this._unwatch();
                this._placement.reset();
            });
    }

    _unwatch() {
        if (this._watch !== 0)
            this._Gio.bus_unwatch_name(this._watch);
        this._watch = 0;
        this._caller = null;
    }
}

// What switching the extension on does in every GNOME Shell: the service on the shell's own
// connection, placing the banners of `messageTray`. Its disable() undoes it all.
export function startPlacement(Gio, Clutter, messageTray) {
    const service = new PlacementService(Gio, Gio.DBus.session,
        new BannerPlacement(messageTray, Clutter.ActorAlign));
    service.enable();
    return service;
}
