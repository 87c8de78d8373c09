
class QuillmoorExtension {
    enable() {
        this._service = new PlacementService(Gio, Gio.DBus.session,
            new BannerPlacement(Main.messageTray, Clutter.ActorAlign));
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

function init() {
    return new QuillmoorExtension();
}
