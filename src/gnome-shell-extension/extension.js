// Quillmoor's GNOME Shell extension, for GNOME Shell 45 and later (ES modules).
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {startPlacement} from './banners.js';

export default class QuillmoorExtension extends Extension {
    enable() {
        this._service = startPlacement(Gio, Clutter, Main.messageTray);
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
