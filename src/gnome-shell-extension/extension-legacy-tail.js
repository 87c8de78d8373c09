
class QuillmoorExtension {
    enable() {
        this._service = startPlacement(Gio, Clutter, Main.messageTray);
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

function init() {
    return new QuillmoorExtension();
}
