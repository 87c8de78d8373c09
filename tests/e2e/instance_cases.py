"""End-to-end cases of Quillmoor as a session's one program: a second start, a crashed one,
start-up without what it needs, signals while it starts, its command line and its D-Bus
interface. The daemon matters little here; run_case.py runs these with one."""

import os
import re
import signal
import subprocess
import tempfile
import time

import dbus
import pyatspi
from dbus.mainloop.glib import DBusGMainLoop

from desktop_session import (Daemon, Quillmoor, TrayHost, check, end, owner_pid, post,
                             start, wait_until, write_settings)
from placement_math import PLACEMENTS, label, landing, near, titled

SCREEN = (0, 0, 1440, 900)
NAME = "app.vellacott.Quillmoor"
PATH = "/app/vellacott/Quillmoor"
INTERFACE = "app.vellacott.Quillmoor1"
WATCHING = "Watching notification-daemon"


def say(text):
    print(text, flush=True)


def run(binary, *arguments, env=None, limit=20):
    """Runs Quillmoor to its end: (exit status, stdout, stderr)."""
    process = start([binary, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    env=env, text=True)
    try:
        out, err = process.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        end(process, signal.SIGKILL)
        raise AssertionError(f"quillmoor {' '.join(arguments)} still ran after {limit} s")
    return process.returncode, out, err


def one_banner(daemon):
    """The frame of one banner, once the daemon has done laying it out."""
    post("One Quillmoor", "a banner that only one Quillmoor may move", 0)

    def steady():
        first = daemon.frames()
        time.sleep(0.15)
        return len(first) == 1 and daemon.frames() == first and first

    frames = wait_until(steady, 10)
    check(frames, f"{daemon.name} showed no banner: {daemon.frames()}")
    return frames[0]


def at(daemon, placement, natural):
    target = landing(placement, natural, SCREEN)
    return wait_until(lambda: daemon.frames() and near(daemon.frames()[0][:2], target), 5)


def stored_geometry():
    path = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillmoor", "Quillmoor.conf")
    with open(path, encoding="utf-8") as conf:
        return [line for line in conf if line.startswith("bannerGeometry=")]


def bus_processes():
    """The process ids of every connection to the session bus."""
    bus = dbus.SessionBus()
    proxy = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    pids = set()
    for name in proxy.ListNames(dbus_interface="org.freedesktop.DBus"):
        if name.startswith(":"):
            try:
                pids.add(int(proxy.GetConnectionUnixProcessID(
                    name, dbus_interface="org.freedesktop.DBus")))
            except dbus.DBusException:
                pass  # gone meanwhile
    return pids


def x_windows(pid):
    """The X windows of process `pid` that are mapped and viewable."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    shown = []
    for window in re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.M):
        owner = subprocess.run(["xprop", "-id", window, "_NET_WM_PID"], capture_output=True,
                               text=True).stdout
        if owner.strip().endswith(f"= {pid}"):
            info = subprocess.run(["xwininfo", "-id", window], capture_output=True,
                                  text=True).stdout
            if "IsViewable" in info:
                shown.append(window)
    return shown


class BusWatch:
    """A connection of its own that records Quillmoor's PropertiesChanged signals and the
    notifications posted on the bus."""

    def __init__(self):
        self.bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"],
                                          mainloop=DBusGMainLoop())
        self.changes = []
        self.notifications = []
        self.bus.add_signal_receiver(
            lambda interface, changed, invalidated: self.changes.append(
                (str(interface), {str(k): str(v) for k, v in changed.items()})),
            signal_name="PropertiesChanged", dbus_interface=dbus.PROPERTIES_IFACE, path=PATH)
        self.bus.add_match_string("eavesdrop=true,type='method_call',"
                                  "interface='org.freedesktop.Notifications',member='Notify'")
        self.bus.add_message_filter(self._filter)

    def _filter(self, _bus, message):
        if message.get_member() == "Notify":
            args = message.get_args_list()
            self.notifications.append((str(args[3]), str(args[4])))

    def saw_placement(self, placement):
        return (INTERFACE, {"Placement": placement}) in self.changes

    def proxy(self):
        return self.bus.get_object(NAME, PATH, introspect=False)


def case_instance(name, binary):
    """A signal while Quillmoor starts, a second start, and a start after a crash."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    natural = one_banner(daemon)

    # Told to end at different moments of its start: it ends cleanly, the banner where the
    # daemon put it.
    moments = {
        "on the bus": lambda p: p.pid in bus_processes(),
        "owns its name": lambda p: owner_pid(NAME) == p.pid,
        "icon shown": lambda p: tray.item_of(p.pid),
    }
    for moment, reached in moments.items():
        write_settings("bottomLeft")
        process = start([binary], stdout=subprocess.DEVNULL)
        wait_until(lambda: reached(process) or process.poll() is not None, 10, step=0.001)
        process.send_signal(signal.SIGTERM)
        check(wait_until(lambda: process.poll() is not None, 10), f"SIGTERM {moment}: still runs")
        check(process.returncode == 0, f"SIGTERM {moment}: exit status {process.returncode}")
        check(wait_until(lambda: daemon.frames() == [natural]),
              f"SIGTERM {moment}: the banner is at {daemon.frames()}")
        say(f"  SIGTERM when {moment}: exit 0, banner where the daemon put it")

    first = Quillmoor(binary, tray, placement="bottomLeft")
    check(wait_until(lambda: owner_pid(NAME) == first.process.pid),
          f"{NAME} is owned by {owner_pid(NAME)}, not by Quillmoor {first.process.pid}")
    check(at(daemon, "bottomLeft", natural), f"the banner is at {daemon.frames()}")
    moved = daemon.frames()
    # The first one stores what it learned once its move went through; a loaded machine may
    # take a moment to write it.
    geometry = wait_until(stored_geometry, 10)
    check(geometry, "the first Quillmoor stored no banner geometry")
    menus_before = x_windows(first.process.pid)
    watch = BusWatch()

    second = start([binary], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    check(wait_until(lambda: second.poll() is not None, 20), "the second start still runs after 20 s")
    out, err = second.communicate()
    check(second.returncode == 0, f"the second start ended with {second.returncode}: {err}")
    check(out == "" and len(err.splitlines()) == 1, f"the second start said {out!r} {err!r}")
    # A status area that does not tell where the icon is (a StatusNotifierItem host): a menu
    # would open away from the icon, so the running one says by a banner where its menu is.
    told = wait_until(lambda: [n for n in watch.notifications
                               if n[0] == "Quillmoor is already running"], 10)
    check(told and "bell" in told[0][1], f"the running Quillmoor told {watch.notifications}")
    check(len(x_windows(first.process.pid)) == len(menus_before),
          "the running Quillmoor opened a menu away from its icon")
    # Its banner comes at the placement (notification-daemon shows it once the first has
    # gone); what is on screen stays in the placement's column.
    check(daemon.frames() and all(f[0] == moved[0][0] for f in daemon.frames()),
          f"the banners moved after the second start: {daemon.frames()}")
    check(stored_geometry() == geometry, f"the stored geometry changed: {stored_geometry()}")
    check(first.process.poll() is None and owner_pid(NAME) == first.process.pid,
          "the first Quillmoor did not survive the second start")
    say(f"  second start: exit 0, said {err.strip()!r}, the banner stayed at {moved[0][:2]}")
    say(f"  the running Quillmoor said where its menu is: {told[0][1]!r}")

    os.kill(first.process.pid, signal.SIGKILL)
    first.process.wait()
    after = Quillmoor(binary, tray, placement="bottomLeft")
    check(wait_until(lambda: owner_pid(NAME) == after.process.pid, 5),
          f"after a crash {NAME} is owned by {owner_pid(NAME)}")
    say("  after SIGKILL a new start owns the name at once")
    check(after.terminate() == 0, "Quillmoor failed on SIGTERM")


def case_commands(name, binary):
    """The command line and the D-Bus interface against a running Quillmoor."""
    # Nothing but the one line, every time (Qt's warnings came at the end, now and then).
    for arguments in [("--status",), ("--placement", "center"), ("--quit",)] * 3:
        status, _, err = run(binary, *arguments)
        check((status, err) == (1, "quillmoor: Quillmoor is not running\n"),
              f"{' '.join(arguments)} with none running: {status} {err!r}")
    say("  no Quillmoor: exit 1, 'not running' and nothing else")

    tray = TrayHost()
    daemon = Daemon(name).start()
    natural = one_banner(daemon)
    watch = BusWatch()
    app = Quillmoor(binary, tray, placement="topCenter")
    check(app.wait_for_status(WATCHING), f"status {app.status()!r}")

    def checked():
        """The placements the menu shows chosen."""
        _, entries = app.menu_layout()
        return [str(p.get("label")) for _, p in entries if int(p.get("toggle-state", 0)) == 1
                and any(titled(str(p.get("label")), label(placement)) for placement in PLACEMENTS)]

    status, out, _ = run(binary, "--status")
    check((status, out) == (0, WATCHING + "\n"), f"--status: {status} {out!r}")
    status, out, _ = run(binary, "--placement")
    check((status, out) == (0, "topCenter\n"), f"--placement: {status} {out!r}")
    say("  --status and --placement print what the menu shows")

    app.choose(label("bottomRight"))
    check(wait_until(lambda: watch.saw_placement("bottomRight")),
          f"no PropertiesChanged for a choice in the menu: {watch.changes}")
    check(run(binary, "--placement")[1] == "bottomRight\n", "the command line missed the menu")
    say("  the menu's choice: PropertiesChanged and --placement")

    status, out, err = run(binary, "--placement", "center")
    check((status, out, err) == (0, "", ""), f"--placement center: {status} {out!r} {err!r}")
    check(wait_until(lambda: watch.saw_placement("center")),
          f"no PropertiesChanged for the command line's choice: {watch.changes}")
    check(wait_until(lambda: checked() == [label("center")]), f"the menu shows {checked()}")
    check(at(daemon, "center", natural), f"the banner is at {daemon.frames()}, not centred")
    say("  --placement center: PropertiesChanged, the menu and the banner follow")

    proxy = watch.proxy()
    proxy.Set(INTERFACE, "Placement", dbus.String("topLeft", variant_level=1),
              dbus_interface=dbus.PROPERTIES_IFACE)
    check(wait_until(lambda: checked() == [label("topLeft")]), f"the menu shows {checked()}")
    check(at(daemon, "topLeft", natural), f"the banner is at {daemon.frames()}")
    values = proxy.GetAll(INTERFACE, dbus_interface=dbus.PROPERTIES_IFACE)
    check(dict(values) == {"Placement": "topLeft", "Status": WATCHING}, f"GetAll: {values}")
    for wrong, error, said in [
            (("Placement", dbus.String("Centre", variant_level=1)), "InvalidArgs",
             'no placement named "Centre"'),
            (("Placement", dbus.Int32(4, variant_level=1)), "InvalidArgs", "string (s)"),
            (("Placement", dbus.String("center", variant_level=2)), "InvalidArgs",
             "string (s)"),
            (("Placement", dbus.Array(["center"], signature="s", variant_level=1)),
             "InvalidArgs", "string (s)"),
            (("Status", dbus.String("Fine", variant_level=1)), "PropertyReadOnly", "read-only")]:
        try:
            proxy.Set(INTERFACE, *wrong, dbus_interface=dbus.PROPERTIES_IFACE)
            check(False, f"Set{wrong} was taken")
        except dbus.DBusException as refused:
            check(refused.get_dbus_name().endswith(error) and said in str(refused),
                  f"Set{wrong}: {refused}")
            if "(s)" in said:
                say(f"    {refused.get_dbus_message()}")
    # A name of any length is said back in short.
    try:
        proxy.Set(INTERFACE, "Placement", dbus.String("x" * 10_000_000, variant_level=1),
                  dbus_interface=dbus.PROPERTIES_IFACE, timeout=60)
        check(False, "a 10 MB placement name was taken")
    except dbus.DBusException as refused:
        check(len(refused.get_dbus_message()) < 1000, f"a 10 MB name was echoed: "
              f"{len(refused.get_dbus_message())} characters")
    say("  D-Bus: Set moves the banner and the menu; wrong values are refused, "
        "a 10 MB name quoted in 65 characters")

    status, out, err = run(binary, "--placement", "bottom-rihgt")
    check(status == 2 and "bottomRight" in err and "topLeft" in err,
          f"a misspelt name: {status} {err!r}")
    check(run(binary, "--placement")[1] == "topLeft\n", "a misspelt name changed the placement")
    status, out, err = run(binary, "--placement", "bottom-right")
    check((status, err) == (0, "") and run(binary, "--placement")[1] == "bottomRight\n",
          f"a name as people type it: {status} {err!r}")
    check(run(binary, "--placement", "topLeft")[0] == 0, "topLeft again")
    status, _, err = run(binary, "--frobnicate")
    check(status == 2 and "--placement" in err, f"an unknown option: {status} {err!r}")
    say("  a misspelt placement and an unknown option: exit 2 with the names / usage")

    status, out, err = run(binary, "--quit")
    check((status, out, err) == (0, "", ""), f"--quit: {status} {out!r} {err!r}")
    check(wait_until(lambda: app.process.poll() is not None) and app.process.returncode == 0,
          f"Quillmoor's exit status after --quit: {app.process.poll()}")
    check(daemon.frames() == [natural], f"--quit left the banner at {daemon.frames()}")
    check(run(binary, "--status")[0] == 1, "--status answered after --quit")
    say("  --quit: Quillmoor has ended and the banner is back when the command returns")


def case_startup(name, binary):
    """Start-up without a status area until a panel starts, and without a session bus or a
    display."""
    # No status area: Quillmoor says how to use it without one, once.
    daemon = Daemon(name).start()
    watch = BusWatch()
    app = Quillmoor(binary, None, placement="bottomLeft", debug_log=True)
    check(wait_until(lambda: watch.notifications, 15), "no notification without a status area")
    title, body = watch.notifications[0]
    # The command on a line of its own, so that the daemon does not break it across lines.
    check("\nquillmoor --placement bottomRight\n" in body,
          f"the notification says {title!r} {body!r}")
    say(f"  no status area: {title!r}")
    status, _, err = run(binary)
    check(status == 0 and len(err.splitlines()) == 1, f"second start: {status} {err!r}")
    check(wait_until(lambda: len(watch.notifications) == 2), "a second start told nobody")
    check(watch.notifications[1][0] != title and "--placement" in watch.notifications[1][1],
          f"a second start without a status area said {watch.notifications[1]}")
    say(f"  started again: {watch.notifications[1][0]!r}")

    # A panel with a status area starts: the icon moves in without being looked for.
    start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start(["tint2", "-c", "/etc/xdg/tint2/tint2rc"], stdout=subprocess.DEVNULL,
          stderr=subprocess.DEVNULL)

    def docked():
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True,
                              text=True).stdout
        # Nested below the root window: inside the panel's status area.
        return re.search(r'^ {8,}0x[0-9a-f]+ "Quillmoor": \("quillmoor"', tree, re.M)

    check(wait_until(docked, 15), "the icon did not move into the panel's status area")
    say("  tint2 started: the icon is in its status area")
    # An X11 status area tells where the icon is: a start opens the menu there.
    menus_before = x_windows(app.process.pid)
    told = len(watch.notifications)
    check(run(binary)[0] == 0, "a start with the icon in tint2's status area")
    check(wait_until(lambda: len(x_windows(app.process.pid)) > len(menus_before), 10),
          "the running Quillmoor opened no menu at its icon")
    check(len(watch.notifications) == told, f"it also said {watch.notifications[told:]}")
    say("  started again: the menu opened at the icon in tint2's status area")
    check(sum(1 for t, _ in watch.notifications if t == title) == 1,
          f"the hint came more than once: {watch.notifications}")

    # What start-up cannot do without, said on stderr and in the debug log (which the
    # running Quillmoor keeps on).
    empty = tempfile.mkdtemp(dir=os.environ["QUILLMOOR_DESKTOP_DIR"])
    cases = {
        "no session bus": ({"XDG_RUNTIME_DIR": empty}, ["DBUS_SESSION_BUS_ADDRESS"],
                           "session bus"),
        "a session bus nobody listens on": (
            {"DBUS_SESSION_BUS_ADDRESS": f"unix:path={empty}/bus"}, [], "session bus"),
        "no display": ({}, ["DISPLAY", "WAYLAND_DISPLAY"], "display"),
        "a display nobody serves": ({"DISPLAY": ":9999"}, [], "display"),
    }
    for case, (changed, removed, missing) in cases.items():
        env = {k: v for k, v in os.environ.items() if k not in removed}
        env.update(changed)
        status, _, err = run(binary, env=env)
        check(status == 1, f"{case}: exit status {status}, said {err!r}")
        check(missing in err.splitlines()[-1], f"{case}: said {err!r}")
        say(f"  {case}: exit 1, {err.splitlines()[-1]!r}")
    check("ERROR cannot start: no session bus" in app.log(), "the debug log lacks the reason")
    say("  the debug log has the reasons")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


def case_screen_reader(name, binary):
    """What a screen reader reads over AT-SPI: the menu opened from the status area, with its
    entries, and the About window's links as links."""
    Daemon(name).start()
    # As a screen reader does when it starts: toolkits put their windows on the bus.
    dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").Set(
        "org.a11y.Status", "ScreenReaderEnabled", dbus.Boolean(True),
        dbus_interface=dbus.PROPERTIES_IFACE, timeout=5)
    tray = TrayHost()
    app = Quillmoor(binary, tray)

    def application():
        for found in pyatspi.Registry.getDesktop(0):
            if found is not None and found.get_process_id() == app.process.pid:
                return found
        return None

    def named(node, role, depth=0):
        """The names of the elements with this role under `node`."""
        names = []
        for child in (node or []):
            if child is None:
                continue
            if child.getRoleName() == role:
                names.append(child.name)
            if depth < 6:
                names += named(child, role, depth + 1)
        return names

    check(wait_until(application, 15), "Quillmoor is not on the accessibility bus")
    # A left click on the icon: the menu opens, and its entries can be read.
    bus_name, path = app.item
    dbus.SessionBus().get_object(bus_name, path).Activate(
        dbus.Int32(100), dbus.Int32(100), dbus_interface="org.kde.StatusNotifierItem", timeout=5)
    entries = wait_until(lambda: named(application(), "menu item")
                         + named(application(), "check menu item")
                         + named(application(), "radio menu item"), 15)
    check("Top Left" in entries and "Quit Quillmoor" in entries,
          f"the open menu's entries on the bus: {entries}")
    say(f"  the open menu: {len(entries)} entries read, among them {entries[:3]}")

    app.choose("About Quillmoor\u2026")
    links = wait_until(lambda: named(application(), "link"), 15)
    check(links == ["vellacott.app", "support.vellacott.app", "See all apps\u2026"],
          f"the About window's links: {links}")
    say(f"  About: links read as links {links}")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")


CASES = {
    "screen_reader": case_screen_reader,
    "instance": case_instance,
    "commands": case_commands,
    "startup": case_startup,
}
