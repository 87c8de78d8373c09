#!/usr/bin/python3
"""Daemons on sway, where no program may move another's windows. mako: Quillmoor places its
banners by switching on modes of its own, once the user has added them to mako's config.
dunst: Quillmoor writes its origin into a drop-in of its own, which dunst reads when it
starts. swaync: Quillmoor sets one of its position keys in its memory, which applies from
the next banner shown on an empty screen. Run inside scripts/session-under-test.sh:

    session-under-test.sh sway [--daemon dunst|swaync] -- sway_cases.py mako|dunst|swaync QUILLMOOR

Where a banner stands is read from grim's screenshots."""

import os
import subprocess
import sys

import dbus

from desktop_session import (Quillmoor, TrayHost, check, owner_pid, session_bus, start,
                             wait_until)
from placement_math import PLACEMENTS, label, titled
from screen_pictures import Pictures, post_lasting, run_case, where

MISSING = ("Add Quillmoor's modes to mako's config to place its banners, "
           "then run makoctl reload")
PLACING = "Placing mako's banners with its modes"
SHOW = "Show the Lines to Add to mako's Config\u2026"
# The user's own config: banners stay until closed, and a mode of the user's own.
USERS_CONFIG = "# mine\ndefault-timeout=0\n\n[mode=away]\nignore-timeout=0\n"


def say(text):
    print(text, flush=True)


def mako():
    return dbus.Interface(session_bus().get_object("org.freedesktop.Notifications",
                                                   "/fr/emersion/Mako"), "fr.emersion.Mako")


def modes():
    return [str(m) for m in mako().ListModes(timeout=5)]


def reload_mako():
    mako().Reload(timeout=5)


def grab(path):
    subprocess.run(["grim", path], check=True, timeout=20)


def case_mako(binary):
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "mako", "config")
    os.makedirs(os.path.dirname(config), exist_ok=True)
    with open(config, "w", encoding="utf-8") as out:
        out.write(USERS_CONFIG)
    reload_mako()
    mako().SetModes(["default", "away"], timeout=5)
    shots = Pictures(grab)

    tray = TrayHost()
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(MISSING, 20), f"status {app.status()!r}, not {MISSING!r}")
    post_lasting("sway-case", "Placements")
    box = shots.lands_at("topRight")
    check(modes() == ["default", "away"], f"modes {modes()} without the sections")
    say(f"  without the modes in mako's config: the status says so, mako's own top right {box}")

    app.choose(SHOW)
    snippet = os.path.join(os.environ["XDG_STATE_HOME"], "Quillmoor", "mako-modes.conf")
    check(wait_until(lambda: os.path.exists(snippet), 10), f"no {snippet}")
    with open(config, encoding="utf-8") as text:
        check(text.read() == USERS_CONFIG, "Quillmoor changed the user's mako config")
    with open(snippet, encoding="utf-8") as text:
        lines = text.read()
    check(lines.count("[mode=quillmoor-") == 9, f"not nine modes to add:\n{lines}")
    # The user adds the lines and reloads mako, as the lines say.
    with open(config, "a", encoding="utf-8") as out:
        out.write("\n" + lines)
    reload_mako()
    check(app.wait_for_status(PLACING, 20), f"status {app.status()!r}")
    box = shots.lands_at("bottomLeft")
    check(modes() == ["default", "away", "quillmoor-bottom-left"], f"modes {modes()}")
    say(f"  the lines added: bottomLeft at {box}, the user's modes kept: {modes()}")

    for placement in PLACEMENTS:
        app.choose(label(placement))
        box = shots.lands_at(placement)
        say(f"  {placement}: {box}")

    app.choose(label("center"))
    shots.lands_at("center")
    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    box = shots.lands_at("topRight")
    check(modes() == ["default", "away"], f"modes after quit {modes()}")
    say(f"  SIGTERM: mako's own placement back {box}, the user's modes {modes()}")


DUNST_STALE = ("dunst shows its banners at the new placement from its next start: "
               "restart dunst")
DUNST_PLACING = "Placing dunst's banners with its origin setting"
DUNSTRC = "[global]\n    font = Monospace 10\n"


def restart_daemon(name):
    """Ends the running daemon and starts it again, as the user would; its process id."""
    old = owner_pid("org.freedesktop.Notifications")
    os.kill(old, 15)
    check(wait_until(lambda: owner_pid("org.freedesktop.Notifications") != old, 10),
          f"{name} did not end")
    start([name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid = wait_until(lambda: owner_pid("org.freedesktop.Notifications"), 10)
    check(pid, f"{name} did not start again")
    return pid


def case_dunst(binary):
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "dunst")
    os.makedirs(folder, exist_ok=True)
    dunstrc = os.path.join(folder, "dunstrc")
    with open(dunstrc, "w", encoding="utf-8") as out:
        out.write(DUNSTRC)
    restart_daemon("dunst")  # with the user's dunstrc
    shots = Pictures(grab)
    tray = TrayHost()
    app = Quillmoor(binary, tray, placement="bottomLeft")
    check(app.wait_for_status(DUNST_STALE, 20), f"status {app.status()!r}")
    drop_in = os.path.join(folder, "dunstrc.d", "90-quillmoor.conf")
    with open(drop_in, encoding="utf-8") as text:
        check("origin = bottom-left" in text.read(), "the drop-in has no bottom-left origin")
    with open(dunstrc, encoding="utf-8") as text:
        check(text.read() == DUNSTRC, "Quillmoor changed the user's dunstrc")
    post_lasting("sway-case", "Before the restart")
    box = shots.lands_at("topRight")
    say(f"  the drop-in written, the status asks for a restart; until then top right {box}")

    restart_daemon("dunst")
    check(app.wait_for_status(DUNST_PLACING, 20), f"status {app.status()!r}")
    post_lasting("sway-case", "After the restart")
    box = shots.lands_at("bottomLeft")
    say(f"  dunst restarted: bottomLeft {box}")

    app.choose(label("center"))
    check(app.wait_for_status(DUNST_STALE, 10), f"status {app.status()!r}")
    restart_daemon("dunst")
    check(app.wait_for_status(DUNST_PLACING, 20), f"status {app.status()!r}")
    post_lasting("sway-case", "Centre")
    box = shots.lands_at("center")
    say(f"  center after a restart: {box}")

    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    check(not os.path.exists(drop_in), "the drop-in is still there after quit")
    restart_daemon("dunst")
    post_lasting("sway-case", "After Quillmoor")
    box = shots.lands_at("topRight")
    say(f"  SIGTERM: the drop-in removed; after a restart dunst's own top right {box}")


SWAYNC_PLACING = "Placing swaync's banners with its positionX and positionY settings"
SWAYNC_SYSTEM_CONFIG = "/etc/xdg/swaync/config.json"


def swaync():
    return dbus.Interface(session_bus().get_object("org.erikreider.swaync.cc",
                                                   "/org/erikreider/swaync/cc"),
                          "org.erikreider.swaync.cc")


def swaync_shows_at(shots, placement, title, limit=30):
    """Where swaync shows a new banner once none is on screen, as a change of its position
    applies only then: banners are closed and posted again until one stands at `placement`
    (Quillmoor's call may come after a banner was posted); its box."""
    seen = []

    def shown_there():
        swaync().CloseAllNotifications(timeout=5)
        check(wait_until(lambda: shots.banner("closed") is None, 10, step=0.1),
              "swaync's banners did not go")
        post_lasting("sway-case", title)
        box = wait_until(lambda: shots.banner(title.replace(" ", "-")), 10, step=0.1)
        seen.append(box)
        return where(box) == placement and shots.lands_at(placement)

    box = wait_until(shown_there, limit, step=0.1)
    check(box, f"swaync's banner did not show at {placement}: last seen at {seen[-3:]}")
    return box


def entries_enabled(app):
    """Each placement's menu entry: whether it can be chosen."""
    _, entries = app.menu_layout()
    return {placement: next(bool(props.get("enabled", True)) for _, props in entries
                            if titled(str(props.get("label", "")), label(placement)))
            for placement in PLACEMENTS}


def case_swaync(binary):
    """With the system's config (top right), then one of the user's (bottom left)."""
    shots = Pictures(grab)
    tray = TrayHost()
    app = Quillmoor(binary, tray, placement="bottomLeft")
    user_config = os.path.join(os.environ["XDG_CONFIG_HOME"], "swaync", "config.json")
    wanted = (f"swaync places banners there only by its config: copy {SWAYNC_SYSTEM_CONFIG} to "
              f"{user_config}, set \"positionX\": \"left\", \"positionY\": \"bottom\" in the "
              "copy, then restart swaync")
    check(app.wait_for_status(wanted, 20), f"status {app.status()!r}, not {wanted!r}")
    box = swaync_shows_at(shots, "topRight", "Both axes")
    enabled = entries_enabled(app)
    reachable = {"topLeft", "topCenter", "topRight", "bottomRight", "bottomLeft"}
    check({p for p, on in enabled.items() if on} == reachable,
          f"the entries that can be chosen: {enabled}")
    say(f"  bottomLeft from a top-right config: the status says what to set, banner {box}")

    for placement in ("topLeft", "topCenter", "bottomRight"):
        app.choose(label(placement))
        check(app.wait_for_status(SWAYNC_PLACING, 10), f"status {app.status()!r}")
        box = swaync_shows_at(shots, placement, placement)
        say(f"  {placement}, one key in swaync's memory: {box}")

    # The user does as the status said: their own config, then swaync restarted.
    with open(SWAYNC_SYSTEM_CONFIG, encoding="utf-8") as text:
        users = text.read().replace('"positionX": "right"', '"positionX": "left"').replace(
            '"positionY": "top"', '"positionY": "bottom"')
    os.makedirs(os.path.dirname(user_config), exist_ok=True)
    with open(user_config, "w", encoding="utf-8") as out:
        out.write(users)
    restart_daemon("swaync")
    check(wait_until(lambda: owner_pid("org.erikreider.swaync.cc"), 10), "swaync is not back")
    check(wait_until(lambda: entries_enabled(app)["topRight"] is False, 10),
          f"the menu did not follow the user's config: {entries_enabled(app)}")
    for placement in ("bottomCenter", "topLeft"):
        app.choose(label(placement))
        box = swaync_shows_at(shots, placement, placement)
        say(f"  the user's config at bottom left; {placement}: {box}")

    check(app.terminate() == 0, "Quillmoor failed on SIGTERM")
    box = swaync_shows_at(shots, "bottomLeft", "After Quillmoor")
    with open(user_config, encoding="utf-8") as text:
        check(text.read() == users, "Quillmoor changed the user's swaync config")
    say(f"  SIGTERM: swaync's own placement back {box}, its config as the user wrote it")


if __name__ == "__main__":
    sys.exit(run_case({"mako": case_mako, "dunst": case_dunst,
                       "swaync": case_swaync}[sys.argv[1]]))
