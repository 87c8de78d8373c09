"""End-to-end cases of Quillmoor against what can hold it up or mislead it: a flood of D-Bus
calls, a stopped instance, a settings file that cannot be saved, and autostart entries that
are not files. The daemon matters little here; run_case.py runs these with one."""

import contextlib
import multiprocessing
import os
import signal
import subprocess
import time

import dbus
import dbus.lowlevel

from Xlib import display

from desktop_session import (DBUSMENU, Daemon, Quillmoor, TrayHost, check, end, post, start,
                             wait_until, x_windows)
from instance_cases import INTERFACE, NAME, PATH, WATCHING, run, say

FLOOD = 10000
ANSWER_BOUND = 20


def settings_file():
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillmoor", "Quillmoor.conf")


def stored_placement():
    with open(settings_file(), encoding="utf-8") as conf:
        for line in conf:
            if line.startswith("placement="):
                return line.strip().split("=", 1)[1]
    return None


def proxy():
    bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    return bus, bus.get_object(NAME, PATH, introspect=False)


@contextlib.contextmanager
def read_only(folder):
    """`folder` read-only, also for root: a read-only bind mount of it over itself (as root),
    else its write permission taken away."""
    mounted = subprocess.run(["mount", "--bind", "-o", "ro", folder, folder],
                             capture_output=True).returncode == 0
    if mounted:
        # Older util-linux binds read-write first and needs a remount to make it read-only.
        subprocess.run(["mount", "-o", "remount,bind,ro", folder], capture_output=True)
    else:
        os.chmod(folder, 0o555)
    try:
        probe = os.path.join(folder, ".probe")
        try:
            open(probe, "w").close()
            os.unlink(probe)
            check(False, f"{folder} stayed writable")
        except OSError:
            pass
        yield
    finally:
        if mounted:
            subprocess.run(["umount", folder], check=True)
        else:
            os.chmod(folder, 0o755)


def case_bus_flood(name, binary):
    """A flood of Set calls, an unchanged value, a save that fails and a stopped instance."""
    tray = TrayHost()
    Daemon(name).start()
    app = Quillmoor(binary, tray, placement="topCenter")
    check(app.wait_for_status(WATCHING), f"status {app.status()!r}")
    bus, control = proxy()
    properties = dbus.Interface(control, dbus.PROPERTIES_IFACE)

    # Setting the value it has already writes nothing.
    before = os.stat(settings_file())
    for _ in range(50):
        properties.Set(INTERFACE, "Placement", dbus.String("topCenter", variant_level=1))
    after = os.stat(settings_file())
    check((after.st_ino, after.st_mtime_ns) == (before.st_ino, before.st_mtime_ns),
          "setting the placement it has rewrote the settings file")
    say("  50 Sets of the placement it has: the settings file is untouched")

    # A flood of changes that ask for no answer, then a question.
    names = ["bottomLeft", "center"]
    for i in range(FLOOD):
        call = dbus.lowlevel.MethodCallMessage(NAME, PATH, dbus.PROPERTIES_IFACE, "Set")
        call.append(INTERFACE, "Placement", dbus.String(names[i % 2], variant_level=1),
                    signature="ssv")
        call.set_no_reply(True)
        bus.send_message(call)
    bus.flush()
    asked = time.monotonic()
    status = properties.Get(INTERFACE, "Status", timeout=60)
    answered = time.monotonic() - asked
    check(str(status) == WATCHING, f"Get after the flood: {status!r}")
    # A guard against a Quillmoor that stops answering under a flood, not a speed target:
    # under the sanitizers, beside another desktop's session, an answer has taken 5.1 s.
    check(answered < ANSWER_BOUND, f"after {FLOOD} Sets a Get took {answered:.1f} s")
    check(wait_until(lambda: stored_placement() == "center", 5),
          f"the last choice of the flood is not on the disk: {stored_placement()!r}")
    check(run(binary, "--placement")[1] == "center\n", "the command line after the flood")
    say(f"  {FLOOD} Sets without answer: a Get answered {answered:.2f} s later "
        f"(bound {ANSWER_BOUND} s), "
        "the last choice is on the disk")

    # A choice that cannot be saved is still made for this run, and said.
    folder = os.path.dirname(settings_file())
    with read_only(folder):
        status, out, err = run(binary, "--placement", "bottomRight")
        check(status == 1 and "could not be saved" in err and out == "",
              f"--placement on a read-only folder: {status} {out!r} {err!r}")
        check(run(binary, "--placement")[1] == "bottomRight\n", "the unsaved choice was lost")
        check(stored_placement() == "center", "the file changed on a read-only folder")
        check(wait_until(lambda: "could not save the settings" in app.log()),
              f"the failed save is not in the debug log: {app.log()[-500:]!r}")
    say(f"  --placement with the settings read-only: exit 1, {err.strip()!r}")
    status, _, err = run(binary, "--placement", "topLeft")
    check((status, err) == (0, "") and stored_placement() == "topLeft",
          f"--placement once writable again: {status} {err!r} {stored_placement()!r}")
    say("  writable again: the next choice is saved, exit 0")

    # A stopped Quillmoor gets the request and carries it out once it runs again.
    os.kill(app.process.pid, signal.SIGSTOP)
    status, _, err = run(binary, "--quit")
    os.kill(app.process.pid, signal.SIGCONT)
    check(status == 1 and "asked Quillmoor to quit" in err and "did not answer" not in err,
          f"--quit against a stopped Quillmoor: {status} {err!r}")
    check(wait_until(lambda: app.process.poll() is not None, 10),
          "the continued Quillmoor did not quit")
    say(f"  --quit against a stopped Quillmoor: exit 1, {err.strip()!r}; it quit once continued")
    bus.close()


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status", encoding="utf-8") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def case_hostile_files(name, binary):
    """Autostart entries that are not files, or are far too large: start-up neither hangs nor
    grows, and the entry is left as it is."""
    Daemon(name).start()
    entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "quillmoor.desktop")
    os.makedirs(os.path.dirname(entry), exist_ok=True)

    def fifo():
        os.mkfifo(entry)

    def zero():
        os.symlink("/dev/zero", entry)

    def huge():
        with open(entry, "wb") as big:
            big.write(b"[Desktop Entry]\nExec=quillmoor\n")
            big.truncate(1 << 30)

    for what, make, kind in [("a FIFO", fifo, "FIFO"), ("a link to /dev/zero", zero, "link"),
                             ("a 1 GiB file", huge, "file")]:
        make()
        app = Quillmoor(binary, None)
        answer = wait_until(lambda: run(binary, "--status")[0] == 0, 20, step=0.2)
        check(answer, f"{what}: --status {run(binary, '--status')}")
        peak = peak_memory_kib(app.process.pid)
        check(peak < 300 * 1024, f"{what}: Quillmoor grew to {peak // 1024} MiB")
        left = {"FIFO": lambda: os.path.exists(entry) and not os.path.isfile(entry)
                and not os.path.islink(entry),
                "link": lambda: os.readlink(entry) == "/dev/zero",
                "file": lambda: os.path.getsize(entry) == 1 << 30}[kind]
        check(left(), f"{what} was not left as it was")
        check(app.terminate() == 0, f"{what}: Quillmoor failed on SIGTERM")
        say(f"  {what}: --status answered, peak memory {peak // 1024} MiB, entry left")
        os.unlink(entry)


ITEM = "org.kde.StatusNotifierItem"
MENU_FLOOD_SECONDS = 8
# Far more than any panel asks (a few dozen requests when its menu opens), and each request
# of the costliest kinds: before their cost was bounded, twice this left the first banner
# unplaced for more than 10 s.
MENU_FLOOD_RATE = 1000


def menu_objects(bus, app):
    """The tray item and its exported menu, as a panel finds them."""
    name, path = app.item
    item = bus.get_object(name, path, introspect=False)
    menu_path = item.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE, timeout=5)
    return item, bus.get_object(name, menu_path, introspect=False)


def flood_menu(address, name, item_path, menu_path, seconds):
    """What a hostile program does for `seconds`: the costliest requests of the menu and the
    tray item, MENU_FLOOD_RATE a second, never reading an answer."""
    bus = dbus.bus.BusConnection(address)
    calls = []
    layout = dbus.lowlevel.MethodCallMessage(name, menu_path, DBUSMENU, "GetLayout")
    layout.append(0, -1, dbus.Array([], signature="s"), signature="iias")
    calls.append(layout)
    group = dbus.lowlevel.MethodCallMessage(name, menu_path, DBUSMENU, "GetGroupProperties")
    group.append(dbus.Array([1] * 5000, signature="i"), dbus.Array([], signature="s"),
                 signature="aias")
    calls.append(group)
    pixmap = dbus.lowlevel.MethodCallMessage(name, item_path, dbus.PROPERTIES_IFACE, "Get")
    pixmap.append(ITEM, "IconPixmap", signature="ss")
    calls.append(pixmap)
    for call in calls:
        call.set_no_reply(True)
    started = time.monotonic()
    sent = 0
    while (now := time.monotonic()) < started + seconds:
        while sent < (now - started) * MENU_FLOOD_RATE:
            bus.send_message(calls[sent % len(calls)])
            sent += 1
        bus.flush()
        # The sender's own pace, not a wait on Quillmoor: nothing here waits for an answer.
        time.sleep(0.005)
    bus.close()


def bottom_left(frames):
    screen = display.Display().screen()
    return bool(frames) and all(x + w <= screen.width_in_pixels // 2
                                and y >= screen.height_in_pixels // 2
                                for x, y, w, _ in frames)


def case_menu_flood(name, binary):
    """The tray item and its menu against a hostile program on the bus: what is not there is
    refused at once, an oversized request costs no more than a plain one and loses nothing,
    a flood of the costliest requests leaves banners placed and the memory bounded, and a
    point off every screen opens the menu on one."""
    tray = TrayHost()
    daemon = Daemon(name).start()
    app = Quillmoor(binary, tray, placement="bottomLeft")
    watching = f"Watching {name}"
    check(app.wait_for_status(watching), f"status {app.status()!r}")
    bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    item, menu = menu_objects(bus, app)
    _, entries = app.menu_layout()
    first = entries[0][0]

    for what, args in [("an entry that is not there", (9999, "label")),
                       ("a property no entry has", (first, "no-such-property"))]:
        asked = time.monotonic()
        try:
            menu.GetProperty(*args, dbus_interface=DBUSMENU, timeout=10)
            check(False, f"GetProperty for {what} was answered")
        except dbus.DBusException as refused:
            took = time.monotonic() - asked
            check(refused.get_dbus_name().endswith("InvalidArgs") and took < 5,
                  f"GetProperty for {what}: {refused.get_dbus_name()} after {took:.1f} s")
    say("  GetProperty of what is not there: InvalidArgs at once")

    items = menu.GetGroupProperties(dbus.Array([first] * 100000, signature="i"),
                                    dbus.Array([], signature="s"), dbus_interface=DBUSMENU,
                                    timeout=30)
    check(len(items) == 1 and int(items[0][0]) == first, f"100,000 copies of one id: {items!r}")
    try:
        menu.GetGroupProperties(dbus.Array([], signature="i"),
                                dbus.Array(["label"] * 100000, signature="s"),
                                dbus_interface=DBUSMENU, timeout=30)
        check(False, "100,000 property names were answered")
    except dbus.DBusException as refused:
        check(refused.get_dbus_name().endswith("LimitsExceeded"), f"{refused}")
    check(app.process.poll() is None, "Quillmoor ended")
    say("  100,000 copies of one id: one entry; 100,000 property names: LimitsExceeded; "
        "still on the bus")

    # A flood, and banners meanwhile.
    flood = multiprocessing.Process(target=flood_menu, args=(
        os.environ["DBUS_SESSION_BUS_ADDRESS"], app.item[0], app.item[1],
        str(item.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE, timeout=5)),
        MENU_FLOOD_SECONDS))
    flood.start()
    times = []
    for i in range(3):
        posted = time.monotonic()
        post(f"During the flood {i}")
        # A guard against a Quillmoor the flood keeps from placing, not a speed target (under
        # the sanitizers, beside another case, a banner has taken 6 s): before the requests'
        # cost was bounded, the flood's backlog kept the first banner unplaced for minutes.
        placed = wait_until(lambda: len(daemon.frames()) == i + 1
                            and bottom_left(daemon.frames()), 30, step=0.01)
        times.append(time.monotonic() - posted)
        check(placed, f"banner {i} during the flood: the banners are at {daemon.frames()}")
    flood.join(60)
    asked = time.monotonic()
    check(app.status() == watching, f"status after the flood: {app.status()!r}")
    answered = time.monotonic() - asked
    peak = peak_memory_kib(app.process.pid)
    check(answered < ANSWER_BOUND, f"the menu answered {answered:.1f} s after the flood")
    # Runaway growth, not a memory target: the address sanitizer alone keeps some 256 MiB of
    # freed memory in quarantine.
    check(peak < 1024 * 1024, f"Quillmoor grew to {peak // 1024} MiB")
    say(f"  {MENU_FLOOD_SECONDS} s of GetLayout, GetGroupProperties of 5,000 ids and "
        f"IconPixmap, {MENU_FLOOD_RATE} a second: banners placed {', '.join(f'{t:.2f}' for t in times)} s after their post; "
        f"the menu answered {answered:.2f} s after; peak memory {peak // 1024} MiB")

    # A point off every screen.
    item.Activate(dbus.Int32(2**31 - 1), dbus.Int32(2**31 - 1), dbus_interface=ITEM, timeout=5)
    screen = display.Display().screen()
    check(wait_until(lambda: x_windows(app.process.pid), 10),
          "Activate opened no menu")
    for x, y, w, h in x_windows(app.process.pid).values():
        check(0 <= x and x + w <= screen.width_in_pixels and 0 <= y
              and y + h <= screen.height_in_pixels,
              f"the menu opened at {x},{y} {w}x{h}, off the screen")
    say("  Activate at 2147483647,2147483647: the menu opens on the screen")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    bus.close()


CASES = {
    "bus_flood": case_bus_flood,
    "menu_flood": case_menu_flood,
    "hostile_files": case_hostile_files,
}
