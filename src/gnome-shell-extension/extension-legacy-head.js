// Quillmoor's GNOME Shell extension, for GNOME Shell 43 and 44 (imports.gi); made by the
// build from this head and banners.js.
/* exported init */
const {Clutter, Gio} = imports.gi;
const Main = imports.ui.main;

