"""Quillmoor on real panels, the way a person sees it. Installed into the desktop's own folder,
so that its icons are in the icon theme, it shows its icon in xfce4-panel's status area (as a
StatusNotifierItem) under Xfce's settings daemon with Adwaita and with Adwaita-dark, and in
LXQt's panel with lxqt-notificationd; from the build folder with its bundled icon, in tint2's
(XEmbed) under openbox. Each time a screenshot of the panel is written into the build folder,
and the icon must stand out from the panel: enough of its pixels at a contrast of 3:1 or
more against the panel's colour.

The menu a click on the icon opens and About are pictured on each: light on the light theme,
dark on the dark one, light again when the theme turns light while Quillmoor runs; narrow on
LXQt; beside tint2's panel. A German session shows the menu, About and the welcome banner in
German, and the panel's copy of the menu too.

On the xfce4-panel the menu the panel draws from Quillmoor's exported menu is read too: the
status line and the "Placement" heading are there as inactive entries, and no key is shown
beside Quit."""

import os
import subprocess
from collections import Counter

import dbus

import Xlib.error
from Xlib import X, display
from Xlib import XK
from Xlib.ext import xtest

from desktop_session import (Daemon, Quillmoor, check, end, owner_pid, session_bus, start,
                             wait_until, x_windows)

PANEL_SIZE = 32
SCREEN = (1440, 900)
WATCHER = "org.kde.StatusNotifierWatcher"
SYMBOLIC = "app.vellacott.Quillmoor-symbolic"

XFCE_PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="{dark}"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="{position}"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{size}"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


def say(text):
    print(text, flush=True)


def output_dir():
    folder = os.path.join(os.environ["QUILLMOOR_BUILD_DIR"], "tests", "e2e")
    os.makedirs(folder, exist_ok=True)
    return folder


def install(stage):
    """cmake --install of the build into `stage` under /usr; the installed program."""
    env = dict(os.environ, DESTDIR=stage)
    subprocess.run(["cmake", "--install", os.environ["QUILLMOOR_BUILD_DIR"], "--prefix", "/usr"],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(stage, "usr", "bin", "quillmoor")


def grab(box):
    """The screen in box (x, y, width, height) as a PPM picture."""
    x, y, w, h = box
    return subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                           "-depth", "8", "ppm:-"], check=True, stdout=subprocess.PIPE).stdout


def pixels_of(raw):
    """A PPM picture's pixels as rows of (r, g, b)."""
    # P6: four header fields, each followed by one white-space byte, then the pixels.
    fields, at = [], 0
    while len(fields) < 4:
        while raw[at:at + 1].isspace():
            at += 1
        end_at = at
        while not raw[end_at:end_at + 1].isspace():
            end_at += 1
        fields.append(raw[at:end_at])
        at = end_at + 1
    width, height = int(fields[1]), int(fields[2])
    check(fields[3] == b"255", f"not 8 bits a sample: {fields[3]}")
    data = raw[at:at + width * height * 3]
    return [[tuple(data[(row * width + col) * 3:(row * width + col) * 3 + 3])
             for col in range(width)] for row in range(height)]


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def find_icon(pixels):
    """(panel colour, bounding box of what differs from it) or (colour, None)."""
    panel = Counter(p for row in pixels for p in row).most_common(1)[0][0]
    xs, ys = [], []
    for y, row in enumerate(pixels):
        for x, p in enumerate(row):
            if max(abs(a - b) for a, b in zip(p, panel)) > 12:
                xs.append(x)
                ys.append(y)
    if len(xs) < 12:
        return panel, None
    return panel, (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def judge(name, strip):
    """Waits until an icon shows in the panel strip and has not changed for a second, saves
    the picture and checks that the icon stands out from the panel."""
    shots = []

    def steady():
        shots.append(grab(strip))
        del shots[:-4]
        _, box = find_icon(pixels_of(shots[-1]))
        return (box is not None and box[2] >= 8 and box[3] >= 8 and len(shots) == 4
                and len(set(shots)) == 1)

    found = wait_until(steady, 30.0, step=0.3)
    pixels = pixels_of(shots[-1])
    panel, box = find_icon(pixels)
    path = os.path.join(output_dir(), f"tray-{name}.png")
    x0 = max(0, (box[0] if box else 0) - 24)
    subprocess.run(["convert", "ppm:-", "-crop", f"{min(160, strip[2] - x0)}x{strip[3]}+{x0}+0",
                    "+repage", "-scale", "400%", path], input=shots[-1], check=True)
    say(f"  {name}: picture {path}")
    check(found, f"{name}: no icon appeared in the panel (panel colour {panel}, box {box})")
    x, y, w, h = box
    inside = [pixels[j][i] for j in range(y, y + h) for i in range(x, x + w)]
    strong = sum(1 for p in inside if contrast(p, panel) >= 3.0)
    share = strong / len(inside)
    say(f"  {name}: panel #{panel[0]:02x}{panel[1]:02x}{panel[2]:02x}, icon {w}x{h} at "
        f"{strip[0] + x},{strip[1] + y}, {strong} pixels ({share:.0%}) at 3:1 or more")
    check(strong >= 20 and share >= 0.15,
          f"{name}: the icon hardly stands out from the panel ({strong} pixels, {share:.0%})")
    return strip[0] + x, strip[1] + y, w, h


class PanelTray:
    """The status area of a panel that registers StatusNotifierItems itself."""

    def item_of(self, pid):
        try:
            watcher = session_bus().get_object(WATCHER, "/StatusNotifierWatcher")
            items = watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                dbus_interface=dbus.PROPERTIES_IFACE, timeout=5)
        except dbus.DBusException:
            return None
        for item in items:
            name, _, path = str(item).partition("/")
            if owner_pid(name) == pid:
                return name, "/" + path
        return None


def check_exported_menu(app):
    """The menu the panel draws: information entries are inactive, and no key is shown."""
    name, path = app.item
    item = session_bus().get_object(name, path)
    icon_name = item.Get("org.kde.StatusNotifierItem", "IconName",
                         dbus_interface=dbus.PROPERTIES_IFACE, timeout=5)
    check(icon_name == SYMBOLIC, f"the item's icon name is {icon_name!r}")
    _, entries = app.menu_layout()
    labels = [str(props.get("label", "")) for _, props in entries]
    status = entries[0][1]
    check(not status.get("enabled", True), f"the status line is a command: {dict(status)}")
    headings = [props for _, props in entries if str(props.get("label", "")) == "Placement"]
    check(headings and not headings[0].get("enabled", True),
          f"no inactive Placement heading in {labels}")
    check(all("shortcut" not in props for _, props in entries),
          f"a key is shown: {[dict(p) for _, p in entries if 'shortcut' in p]}")
    say(f"  exported menu: {labels[:3]}…, status and heading inactive, no keys; "
        f"icon name {icon_name}")


XSETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xsettings" version="1.0">
  <property name="Net" type="empty">
    <property name="ThemeName" type="string" value="{theme}"/>
  </property>
</channel>
"""

# Snap positions of xfce4-panel: along the top edge, along the bottom edge.
TOP, BOTTOM = "p=6;x=0;y=0", "p=8;x=0;y=0"


def xfce_panel(dark, first, position=TOP, size=PANEL_SIZE):
    """Starts xfce4-panel with only the status area, light or dark, once its status area is
    there."""
    if first:
        folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "xfce4", "xfconf",
                              "xfce-perchannel-xml")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "xfce4-panel.xml"), "w", encoding="utf-8") as out:
            out.write(XFCE_PANEL.format(dark="true" if dark else "false", size=size,
                                        position=position))
    else:
        # The settings daemon has read the file already; it takes changes over the bus.
        subprocess.run(["xfconf-query", "-c", "xfce4-panel", "-p", "/panels/dark-mode", "-n",
                        "-t", "bool", "-s", "true" if dark else "false"], check=True)
    panel = start(["xfce4-panel", "--disable-wm-check"], stdout=subprocess.DEVNULL,
                  stderr=subprocess.DEVNULL)
    check(wait_until(lambda: owner_pid(WATCHER), 20), "xfce4-panel's status area did not start")
    return panel


def save_box(name, box):
    """Saves the screen in box (x, y, width, height) as a picture for people to look at."""
    path = os.path.join(output_dir(), f"{name}.png")
    subprocess.run(["convert", "ppm:-", path], input=grab(box), check=True)
    say(f"  {name}: picture {path}")


def window_titled(title):
    """The box (x, y, width, height) on the screen of the mapped window of that title, a
    top-level one or one a window manager framed, or None."""
    connection = display.Display()
    root = connection.screen().root
    name = connection.intern_atom("_NET_WM_NAME")
    utf8 = connection.intern_atom("UTF8_STRING")
    for top in root.query_tree().children:
        try:
            if top.get_attributes().map_state != X.IsViewable:
                continue
            for window in [top] + list(top.query_tree().children):
                value = window.get_full_property(name, utf8)
                if value is not None and value.value.decode("utf-8", "replace") == title:
                    g = window.get_geometry()
                    at = window.translate_coords(root, 0, 0)
                    return -at.x, -at.y, g.width, g.height
        except Xlib.error.XError:  # gone meanwhile
            continue
    return None


def largest(boxes):
    """The largest of the boxes (x, y, width, height) a dictionary holds."""
    return max(boxes.values(), key=lambda box: box[2] * box[3])


def about_shown(name, title="About Quillmoor"):
    """The About window once it shows, pictured; its box."""
    about = wait_until(lambda: window_titled(title), 10)
    check(about, f"{name}: About did not open")
    save_box(f"about-{name}", about)
    return about


def open_menu(app):
    """Clicks the icon the way the panel does (Activate) and returns the box of the menu that
    opens."""
    name, path = app.item
    session_bus().get_object(name, path).Activate(
        dbus.Int32(SCREEN[0] - 20), dbus.Int32(PANEL_SIZE // 2),
        dbus_interface="org.kde.StatusNotifierItem", timeout=5)
    popups = wait_until(lambda: x_windows(app.process.pid), 10)
    check(popups, "a click on the icon opened no menu")
    return largest(popups)


def background(box):
    """The commonest colour in box: a menu's or a window's background."""
    return Counter(p for row in pixels_of(grab(box)) for p in row).most_common(1)[0][0]


def xsettings_theme(theme, first):
    """The GTK theme Xfce's settings daemon publishes (XSETTINGS Net/ThemeName), as Xfce's
    Appearance settings set it; the daemon is started the first time."""
    if not first:
        subprocess.run(["xfconf-query", "-c", "xsettings", "-p", "/Net/ThemeName", "-s", theme],
                       check=True)
        return
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "xfce4", "xfconf", "xfce-perchannel-xml")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "xsettings.xml"), "w", encoding="utf-8") as out:
        out.write(XSETTINGS.format(theme=theme))
    start(["xfsettingsd", "--no-daemon", "--replace"], stdout=subprocess.DEVNULL,
          stderr=subprocess.DEVNULL)
    connection = display.Display()
    selection = connection.intern_atom("_XSETTINGS_S0")
    check(wait_until(lambda: connection.get_selection_owner(selection) != X.NONE, 20),
          "xfsettingsd did not start")


def key(name):
    """A press and release of the key of that keysym name, as from a keyboard (XTest)."""
    connection = display.Display()
    code = connection.keysym_to_keycode(XK.string_to_keysym(name))
    xtest.fake_input(connection, X.KeyPress, code)
    xtest.fake_input(connection, X.KeyRelease, code)
    connection.sync()


def one_menu(name, panel, app, icon):
    """A click on the icon opens the panel's own drawing of Quillmoor's menu, and no menu of
    Quillmoor's: the user sees one menu, drawn the panel's way."""
    # xfce4-panel runs its status area in a plugin process of its own.
    pids = [panel.pid] + [int(p) for p in subprocess.run(
        ["pgrep", "-P", str(panel.pid)], capture_output=True, text=True).stdout.split()]

    def panel_windows():  # a menu, not the plugin's small helper windows
        return {w: box for pid in pids for w, box in x_windows(pid).items()
                if box[2] >= 50 and box[3] >= 50}

    click(icon[0] + icon[2] // 2, icon[1] + icon[3] // 2)
    drawn = wait_until(panel_windows, 10)
    check(drawn, f"{name}: a click on the icon opened no menu of the panel's")
    box = largest(drawn)
    save_box(f"panel-menu-{name}", box)
    check(not x_windows(app.process.pid), f"{name}: Quillmoor opened a menu of its own as well")
    key("Escape")
    check(wait_until(lambda: not panel_windows(), 10), f"{name}: the panel's menu stayed")
    say(f"  {name}: a click opens the panel's menu ({box[2]}x{box[3]}), none of Quillmoor's")


def follows_theme(app, name, dark):
    """Quillmoor's menu and About in the desktop's colours; the menu follows a change of
    theme while it runs."""
    box = open_menu(app)
    want = (lambda c: luminance(c) < 0.1) if dark else (lambda c: luminance(c) > 0.6)
    check(wait_until(lambda: want(background(box)), 10),
          f"{name}: the menu's background is {background(box)}")
    save_box(f"menu-{name}", box)
    menu_colour = background(box)
    app.choose("About Quillmoor…")
    about = about_shown(name)
    check(wait_until(lambda: want(background(about)), 10),
          f"{name}: About's background is {background(about)}")
    say(f"  {name}: menu #{'%02x%02x%02x' % menu_colour}, "
        f"About #{'%02x%02x%02x' % background(about)}")
    if dark:
        xsettings_theme("Adwaita", False)
        box = open_menu(app)
        save_box(f"menu-{name}-to-light", box)
        # Qt's own theme takes the theme's change too and draws menus a shade lighter
        # afterwards (#ffffff where it started with #efefef): light is what counts.
        check(wait_until(lambda: luminance(background(box)) > 0.6, 10),
              f"{name}: back on a light theme the menu stays {background(box)}")
        say(f"  {name}: back to Adwaita, the menu turns #{'%02x%02x%02x' % background(box)}")


def welcome(name, daemon):
    """The welcome banner of a first start, as the daemon shows it."""
    banners = wait_until(lambda: daemon.x_windows(), 15)
    check(banners, f"{name}: no welcome banner")
    save_box(f"welcome-{name}", largest(banners))


def click(x, y):
    """A click of the first button at x, y, as the X server gets it from a mouse (XTest)."""
    connection = display.Display()
    xtest.fake_input(connection, X.MotionNotify, x=x, y=y)
    xtest.fake_input(connection, X.ButtonPress, 1)
    xtest.fake_input(connection, X.ButtonRelease, 1)
    connection.sync()


LXQT_PANEL = """panels=panel1

[panel1]
plugins=statusnotifier
position=Bottom
desktop=0

[statusnotifier]
alignment=Right
type=statusnotifier
"""


def lxqt_session(installed, stage, data_dirs):
    """LXQt's panel, its status area only, with lxqt-notificationd: the installed program's
    icon, its menu (a long status wraps, the menu stays narrow), About and the welcome."""
    os.environ["XDG_DATA_DIRS"] = os.path.join(stage, "usr", "share") + ":" + data_dirs
    os.environ["XDG_CURRENT_DESKTOP"] = "LXQt"
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "lxqt")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "panel.conf"), "w", encoding="utf-8") as out:
        out.write(LXQT_PANEL)
    panel = start(["lxqt-panel"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_until(lambda: owner_pid(WATCHER), 20), "lxqt-panel's status area did not start")
    daemon = Daemon("lxqt-notificationd").start()
    app = Quillmoor(installed, PanelTray(), placement="topRight", welcome=True)
    judge("lxqt", (0, SCREEN[1] - 40, SCREEN[0], 40))
    welcome("lxqt", daemon)
    menu = open_menu(app)
    check(menu[2] <= 400, f"lxqt: the menu is {menu[2]} px wide")
    save_box("menu-lxqt", menu)
    app.choose("About Quillmoor…")
    about = about_shown("lxqt")
    say(f"  lxqt: menu {menu[2]}x{menu[3]}, About {about[2]}x{about[3]}")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    daemon.stop()
    end(panel)
    del os.environ["XDG_CURRENT_DESKTOP"]


def german_session(installed):
    """The installed program in a German session on the light panel: the panel's copy of its
    menu, the menu a click on the icon opens, and About speak German."""
    panel = xfce_panel(False, False)
    daemon = Daemon("xfce4-notifyd").start()
    saved = {key: os.environ.get(key) for key in ("LANG", "LANGUAGE")}
    os.environ.update(LANG="de_DE.UTF-8", LANGUAGE="de")
    try:
        app = Quillmoor(installed, PanelTray(), fresh=True)
    finally:
        for key, value in saved.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value
    labels = [str(props.get("label", "")) for _, props in app.menu_layout()[1]]
    for german in ("Ort", "Oben links", "Quillmoor beenden"):
        check(german in labels, f"the exported menu has no {german!r}: {labels}")
    say(f"  German: the panel's menu reads {labels[-3:]}")
    welcome("xfce-de", daemon)

    save_box("menu-xfce-de", open_menu(app))

    app.choose("Über Quillmoor …")
    about_shown("xfce-de", "Über Quillmoor")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    daemon.stop()
    end(panel)
    check(wait_until(lambda: not owner_pid(WATCHER), 10), "xfce4-panel did not end")


def case_tray_icons(_daemon, binary):
    stage = os.path.join(os.environ["QUILLMOOR_DESKTOP_DIR"], "stage")
    installed = install(stage)
    data_dirs = os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share")
    os.environ["XDG_DATA_DIRS"] = os.path.join(stage, "usr", "share") + ":" + data_dirs

    # An Xfce session says so: Qt then takes GTK's platform theme (fonts, dialogs), as it
    # does for people on Xfce.
    os.environ["XDG_CURRENT_DESKTOP"] = "XFCE"
    for first, (name, dark) in enumerate([("xfce-light", False), ("xfce-dark", True)]):
        xsettings_theme("Adwaita-dark" if dark else "Adwaita", first == 0)
        panel = xfce_panel(dark, first == 0)
        daemon = Daemon("xfce4-notifyd").start()
        # The welcome banner at the bottom, away from the panel whose icon is looked at.
        app = Quillmoor(installed, PanelTray(), placement="bottomRight", welcome=True)
        icon = judge(name, (0, 0, SCREEN[0], PANEL_SIZE))
        welcome(name, daemon)
        if dark:
            check_exported_menu(app)
        one_menu(name, panel, app, icon)
        follows_theme(app, name, dark)
        check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
        daemon.stop()
        end(panel)
        check(wait_until(lambda: not owner_pid(WATCHER), 10), "xfce4-panel did not end")

    german_session(installed)
    del os.environ["XDG_CURRENT_DESKTOP"]

    # tint2 with its own look, only its status area shown, under a window manager (it
    # places itself only where one runs), with the bundled icon of the build folder.
    os.environ["XDG_DATA_DIRS"] = data_dirs
    start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rc = os.path.join(os.environ["QUILLMOOR_DESKTOP_DIR"], "tint2rc")
    with open("/etc/xdg/tint2/tint2rc", encoding="utf-8") as default, \
            open(rc, "w", encoding="utf-8") as out:
        for line in default:
            out.write("panel_items = S\n" if line.startswith("panel_items") else line)
    tint2 = start(["tint2", "-c", rc], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # dunst, as openbox and tint2 desktops often have: it shows no status icon of its own.
    daemon = Daemon("dunst").start()
    app = Quillmoor(binary, None, placement="topRight", welcome=True)
    icon = judge("tint2", (0, SCREEN[1] - 30, SCREEN[0], 30))
    welcome("tint2", daemon)
    # An XEmbed status area hands the click to the icon's own window: a real click.
    click(icon[0] + icon[2] // 2, icon[1] + icon[3] // 2)
    popups = wait_until(lambda: x_windows(app.process.pid), 10)
    check(popups, "tint2: a click on the icon opened no menu")
    menu = largest(popups)
    check(menu[1] + menu[3] <= SCREEN[1] - 30 + 1, f"tint2: the menu {menu} covers the panel")
    save_box("menu-tint2", menu)
    # From the keyboard, as the menu has it: up from the bottom past Quit to About.
    for name in ("Up", "Up", "Return"):
        key(name)
    about_shown("tint2")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    daemon.stop()
    end(tint2)

    lxqt_session(installed, stage, data_dirs)
