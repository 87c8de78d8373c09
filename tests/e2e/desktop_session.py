"""What an end-to-end case drives inside the desktop that scripts/desktop-under-test.sh made:
notification daemons, Quillmoor itself, its tray menu (read and clicked over D-Bus, through
tray_host.py) and the daemon's banner windows (read through AT-SPI, independently of
Quillmoor). Every process started here is ended when the case ends, also on failure; the
desktop script ends anything left over."""

import os
import signal
import subprocess
import time
import traceback

import dbus
import pyatspi
import Xlib.error
from gi.repository import Atspi, GLib
from Xlib import X, display
from Xlib.ext import res

from placement_math import titled, union  # noqa: F401 (union: for the cases)

HERE = os.path.dirname(os.path.abspath(__file__))
NOTIFICATIONS = "org.freedesktop.Notifications"
DBUSMENU = "com.canonical.dbusmenu"

# Daemons that show one banner at a time and queue the rest.
ONE_AT_A_TIME = {"notification-daemon", "unbridged-notification-daemon", "gnome-flashback"}
# Daemons that draw their whole stack into one window of their own, grown as banners come.
ONE_WINDOW = {"dunst", "lxqt-notificationd", "renamed-lxqt-notificationd"}
# Where a daemon shows banners out of the box, where not at top right.
OWN_PLACEMENT = {"lxqt-notificationd": "bottomRight", "renamed-lxqt-notificationd": "bottomRight",
                 "plasmashell": "bottomRight"}
# The process name Quillmoor names a daemon of the cases by, where it is not the case's name.
SHOWN_AS = {"renamed-lxqt-notificationd": "qt-notifier",
            "unbridged-notification-daemon": "notification-daemon"}

_started = []


class CaseFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailure(message)


def wait_until(predicate, limit=5.0, step=0.02):
    """Polls `predicate` until it answers something true or `limit` seconds pass; returns the
    last answer."""
    deadline = time.monotonic() + limit
    while True:
        settle()
        answer = predicate()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(step)


def settle():
    # libatspi learns of applications and windows coming and going from events, which it
    # receives only while the GLib main context runs.
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def start(argv, **kwargs):
    process = subprocess.Popen(argv, start_new_session=True, **kwargs)
    _started.append(process)
    return process


def end(process, sig=signal.SIGTERM, limit=5.0):
    """Ends a process started here (continuing it first if it was stopped); the exit code."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, sig)
            os.killpg(process.pid, signal.SIGCONT)
        except ProcessLookupError:
            pass
        try:
            process.wait(limit)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    return process.returncode


def end_all():
    while _started:
        end(_started.pop())


def reported(case):
    """Runs `case()`, prints its outcome ("1 passed, 0 failed" or what failed and "0 passed,
    1 failed") and ends every process it started; the exit code."""
    try:
        case()
    except Exception:  # noqa: BLE001 (every failure is this case's failure)
        traceback.print_exc()
        log = quillmoor_log()
        if log:
            print("--- the end of Quillmoor's log:\n" + "\n".join(log.splitlines()[-80:]))
        print("--- the X server's windows now:\n" + x_server_windows(), flush=True)
        print("0 passed, 1 failed", flush=True)
        return 1
    finally:
        end_all()
    print("1 passed, 0 failed", flush=True)
    return 0


def x_server_windows():
    """Every top-level window the X server has, one a line: id, the process that made it,
    whether override-redirect and mapped, its window types, and where it stands. What a failed
    case shows beside Quillmoor's log, which says how it took each window of the daemon."""
    try:
        connection = display.Display()
    except Exception as error:  # noqa: BLE001 (no X server is an answer too)
        return f"(no X server: {error})"
    lines = []
    try:
        root = connection.screen().root
        type_atom = connection.intern_atom("_NET_WM_WINDOW_TYPE")
        for window in root.query_tree().children:
            try:
                attributes = window.get_attributes()
                g = window.get_geometry()
                ids = connection.res_query_client_ids(
                    [{"client": window.id, "mask": res.LocalClientPIDMask}])
                pids = [v.value[0] for v in ids.ids if v.value]
                types = window.get_full_property(type_atom, X.AnyPropertyType)
                names = [connection.get_atom_name(t).replace("_NET_WM_WINDOW_TYPE_", "")
                         for t in (types.value if types else [])]
                lines.append(f"{hex(window.id)} pid {pids[0] if pids else '?'} "
                             f"{'override-redirect ' if attributes.override_redirect else ''}"
                             f"{'mapped' if attributes.map_state == X.IsViewable else 'unmapped'}"
                             f" {'/'.join(names) or 'untyped'} at {g.x},{g.y} {g.width}x{g.height}")
            except Xlib.error.XError:
                continue
    finally:
        connection.close()
    return "\n".join(lines)


def quillmoor_log():
    """Quillmoor's debug log as it stands ("" while there is none)."""
    path = os.path.join(os.environ.get("XDG_STATE_HOME", ""), "Quillmoor.log")
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as text:
        return text.read()


def session_bus():
    return dbus.SessionBus()


def owner_pid(name):
    bus = session_bus()
    proxy = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    try:
        owner = proxy.GetNameOwner(name, dbus_interface="org.freedesktop.DBus")
        return int(proxy.GetConnectionUnixProcessID(owner, dbus_interface="org.freedesktop.DBus"))
    except dbus.DBusException:
        return None


# Daemons that are a desktop's whole shell take longer to own the bus name: Plasma's shell
# takes 4-9 s, and longer on a loaded machine.
SLOW_STARTS = {"plasmashell": 60}
# Daemons that are a shell with a panel of its own.
WITH_PANEL = {"plasmashell"}


class Daemon:
    def __init__(self, name):
        self.name = name
        self.process = None

    def start(self):
        # scripts/desktop-lib.sh knows where each daemon is and what it needs to run here.
        self.process = start(["bash", "-c", 'source "$0" && dut_exec_daemon "$1"',
                              os.environ["QUILLMOOR_DESKTOP_LIB"], self.name],
                             stdout=subprocess.DEVNULL)
        check(wait_until(lambda: owner_pid(NOTIFICATIONS) == self.process.pid,
                         SLOW_STARTS.get(self.name, 10)),
              f"{self.name} did not take the bus name")
        if self.name in WITH_PANEL:
            # Its panel takes its strip of the screen a moment later.
            screen = display.Display().screen()
            check(wait_until(lambda: (work_area() or (0, 0, 0, screen.height_in_pixels))[3]
                             < screen.height_in_pixels, 20),
                  f"{self.name}'s panel took no strip of the screen: {work_area()}")
        return self

    @property
    def pid(self):
        return self.process.pid

    def stop(self):
        end(self.process)
        check(wait_until(lambda: owner_pid(NOTIFICATIONS) is None), "the bus name stayed taken")

    def pause(self):
        os.kill(self.pid, signal.SIGSTOP)

    def resume(self):
        os.kill(self.pid, signal.SIGCONT)

    def frames(self):
        return banner_frames(self.pid)

    def x_windows(self):
        return x_windows(self.pid)


def post(title, body="a banner from the end-to-end test", expire_ms=60000):
    """Posts a banner with notify-send without waiting for it (a stopped daemon answers
    late)."""
    return start(["notify-send", "-t", str(expire_ms), title, body])


def showing_windows(pid):
    """The daemon's showing windows on the accessibility bus, whatever their extents (a
    Wayland client's read as nothing)."""
    Atspi.set_timeout(2000, 2000)
    windows = []
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != pid:
                continue
            windows += [window for window in app if window is not None
                        and window.getState().contains(pyatspi.STATE_SHOWING)]
        except Exception:  # an application that went away meanwhile
            continue
    return windows


def work_area():
    """The first desktop's work area as the window manager announces it, or None."""
    out = subprocess.run(["xprop", "-root", "-notype", "_NET_WORKAREA"], capture_output=True,
                         text=True).stdout
    if "=" not in out:
        return None
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    return tuple(values[:4]) if len(values) >= 4 else None


def visible_area():
    """Where banners may stand: the work area where a window manager announces one (Plasma's
    panel takes a strip), else the whole screen."""
    area = work_area()
    if area:
        return area
    g = display.Display().screen()
    return (0, 0, g.width_in_pixels, g.height_in_pixels)


def x_windows(pid):
    """The mapped override-redirect windows the X server says process `pid` made (the
    X-Resource extension: dunst sets no _NET_WM_PID), and its notification windows a window
    manager manages (Plasma's), by window id ("0x..."): (x, y, width, height) in device pixels
    on the root. Asks the X server only, so it works while the daemon is stopped, whatever the
    daemon shows the accessibility bus."""
    connection = display.Display()
    root = connection.screen().root

    def owned(window):
        ids = connection.res_query_client_ids(
            [{"client": window.id, "mask": res.LocalClientPIDMask}])
        return pid in [v.value[0] for v in ids.ids if v.value]

    try:
        windows = {}
        for window in root.query_tree().children:
            try:
                attributes = window.get_attributes()
                if attributes.map_state != X.IsViewable or not attributes.override_redirect:
                    continue
                if not owned(window):
                    continue
                g = window.get_geometry()
                windows[hex(window.id)] = (g.x, g.y, g.width, g.height)
            except Xlib.error.XError:  # a window that went away meanwhile
                continue
        managed = root.get_full_property(connection.intern_atom("_NET_CLIENT_LIST"),
                                         X.AnyPropertyType)
        notification = connection.intern_atom("_NET_WM_WINDOW_TYPE_NOTIFICATION")
        for wid in managed.value if managed else []:
            window = connection.create_resource_object("window", wid)
            try:
                types = window.get_full_property(
                    connection.intern_atom("_NET_WM_WINDOW_TYPE"), X.AnyPropertyType)
                if (not types or types.value[0] != notification
                        or window.get_attributes().map_state != X.IsViewable
                        or not owned(window)):
                    continue
                at = window.translate_coords(root, 0, 0)
                g = window.get_geometry()
                windows[hex(wid)] = (-at.x, -at.y, g.width, g.height)
            except Xlib.error.XError:
                continue
        return windows
    finally:
        connection.close()


def banner_frames(pid):
    """The daemon's banner windows as the X server has them, top to bottom: those of at
    least a banner's size (32x16), as Quillmoor takes them."""
    frames = [f for f in x_windows(pid).values() if f[2] >= 32 and f[3] >= 16]
    return sorted(frames, key=lambda f: (f[1], f[0]))


class TrayHost:
    """A status area on the session bus; Quillmoor shows its tray icon there and exports its
    menu."""

    def __init__(self):
        self.record = os.path.join(os.environ["QUILLMOOR_DESKTOP_DIR"], "tray-items")
        self.process = start(["/usr/bin/python3", os.path.join(HERE, "tray_host.py"), self.record])
        check(wait_until(lambda: owner_pid("org.kde.StatusNotifierWatcher"), 10),
              "the status area did not start")

    def item_of(self, pid):
        """(bus name, item path) of the tray item of process `pid`, once it registered."""
        if not os.path.exists(self.record):
            return None
        with open(self.record, encoding="utf-8") as lines:
            for line in lines:
                name, path = line.split()
                if owner_pid(name) == pid:
                    return name, path
        return None


def write_settings(placement="topCenter", debug_log=True, welcome=False):
    """Quillmoor's settings file, as a case starts it; with `welcome`, as before a first start's
    welcome banner."""
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillmoor")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Quillmoor.conf"), "w", encoding="utf-8") as conf:
        conf.write("[General]\n")
        conf.write(f"placement={placement}\n")
        conf.write(f"debugLoggingEnabled={'true' if debug_log else 'false'}\n")
        # The welcome banner would be one more banner in every case.
        if not welcome:
            conf.write("hasShownWelcomeNotification=true\n")


class Quillmoor:
    """The application, started with its settings file written first; with a tray, once its
    icon is there."""

    def __init__(self, binary, tray, placement="topCenter", debug_log=True, stderr=None,
                 fresh=False, welcome=False):
        """`fresh`: with no settings file at all, as on a first run; `welcome`: with the
        placement given, and the welcome banner still to come."""
        if fresh:
            conf = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillmoor", "Quillmoor.conf")
            if os.path.exists(conf):
                os.remove(conf)
        else:
            write_settings(placement, debug_log, welcome)
        self.tray = tray
        self.process = start([binary], stdout=subprocess.DEVNULL, stderr=stderr)
        self.item = tray and wait_until(lambda: tray.item_of(self.process.pid), 10)
        check(self.item or not tray, "Quillmoor's tray icon did not appear")

    def menu_layout(self):
        bus = session_bus()
        name, path = self.item
        item = bus.get_object(name, path)
        menu_path = item.Get("org.kde.StatusNotifierItem", "Menu",
                             dbus_interface=dbus.PROPERTIES_IFACE, timeout=5)
        menu = bus.get_object(name, menu_path)
        _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"),
                                   dbus_interface=DBUSMENU, timeout=5)
        entries = [(int(child[0]), dict(child[1])) for child in layout[2]]
        return menu, entries

    def status(self):
        """The status as the menu shows it: a long one takes several inactive lines."""
        _, entries = self.menu_layout()
        lines = []
        for _, props in entries:
            if not props.get("visible", True):
                continue
            label = str(props.get("label", ""))
            if props.get("enabled", True) or props.get("type") == "separator" or not label:
                break
            lines.append(label)
        return " ".join(lines)

    def wait_for_status(self, text, limit=10.0):
        return wait_until(lambda: self.status() == text, limit, step=0.05)

    def choose(self, label):
        """Clicks the menu entry with this label."""
        menu, entries = self.menu_layout()
        ids = [i for i, props in entries if titled(str(props.get("label", "")), label)]
        check(ids, f"no menu entry {label!r}")
        menu.Event(dbus.Int32(ids[0]), "clicked", dbus.String("", variant_level=1),
                   dbus.UInt32(0), dbus_interface=DBUSMENU, timeout=5)

    def terminate(self, limit=10.0):
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            raise CaseFailure("Quillmoor did not end within %.0f s of SIGTERM" % limit)

    def log(self):
        return quillmoor_log()
