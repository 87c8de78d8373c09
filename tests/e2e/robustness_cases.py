"""End-to-end cases of Quillmoor against what can hold it up or mislead it: a flood of D-Bus
calls, a stopped instance, a settings file that cannot be saved, and autostart entries that
are not files. The daemon matters little here; run_case.py runs these with one."""

import contextlib
import os
import signal
import subprocess
import time

import dbus
import dbus.lowlevel

from desktop_session import Daemon, Quillmoor, TrayHost, check, end, start, wait_until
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


CASES = {
    "bus_flood": case_bus_flood,
    "hostile_files": case_hostile_files,
}
