#!/usr/bin/python3
"""Checks that every layer of src/ depends only on itself and the layers below it:

    platform <- diagnostics <- engine <- notifications <- app

platform/ holds the interfaces and what every platform shares; platform/sim and
platform/linux each build on it alone, and only the application uses the Linux one. Inside
platform/linux the concerns stand in folders of their own, with arrows one way too:

    session <- xdg, screens, x11, atspi, daemons <- banners <- platform/linux (composition root)
    session, daemons, xdg <- desktops <- theme; session <- x11 <- theme

Looks at the project includes ("layer/File.h") of every source file and at the quillmoor_*
libraries each layer's CMakeLists.txt links; the portable layers also may not include Qt,
libatspi, GLib, D-Bus, xcb or the journal. Prints each breach and "N passed, N failed".

    check_layers.py [SRC]"""

import os
import re
import sys

LINUX = "platform/linux"
# Each folder of the Linux layer and the folders below it.
LINUX_FOLDERS = {
    "session": set(),
    "xdg": {"session"},
    "screens": {"session"},
    "x11": {"session"},
    "atspi": {"session"},
    "daemons": {"session"},
    "desktops": {"session", "daemons", "xdg"},
    # The desktop's light or dark colours: its bus calls and file watch are the means' own,
    # and the X settings are read with the X server's atoms.
    "theme": {"session", "xdg", "desktops", "x11"},
    "banners": {"session", "screens", "x11", "atspi", "daemons"},
}
BELOW = {
    "platform": set(),
    "platform/sim": {"platform"},
    LINUX: {"platform"} | {f"{LINUX}/{f}" for f in LINUX_FOLDERS},
    **{f"{LINUX}/{folder}": {"platform"} | {f"{LINUX}/{b}" for b in below}
       for folder, below in LINUX_FOLDERS.items()},
    "diagnostics": {"platform"},
    "engine": {"platform", "diagnostics"},
    "notifications": {"platform", "diagnostics", "engine"},
    # GNOME Shell's side of the GNOME means: JavaScript the shell loads, which uses nothing of
    # Quillmoor's C++ and which nothing includes.
    "gnome-shell-extension": set(),
    "app": {"platform", LINUX, *(f"{LINUX}/{f}" for f in LINUX_FOLDERS), "diagnostics",
            "engine", "notifications"},
}
PORTABLE = {"platform", "diagnostics", "engine", "notifications"}
# Headers of the desktop's libraries, which only platform/linux and app may use.
DESKTOP_HEADER = re.compile(r"#\s*include\s*<(Q\w*|Qt\w*/|atspi/|glib|gio/|dbus/|xcb/|systemd/)")
PROJECT_INCLUDE = re.compile(r'#\s*include\s*"((?:[a-z0-9_]+/)+)\w+\.\w+"')
LIBRARY = {
    "quillmoor_platform": "platform",
    "quillmoor_sim": "platform/sim",
    "quillmoor_linux": "platform/linux",
    "quillmoor_linux_core": "platform/linux",
    "quillmoor_diagnostics": "diagnostics",
    "quillmoor_engine": "engine",
    "quillmoor_notifications": "notifications",
    "quillmoor_app": "app",
}


def breaches(src):
    found = []
    layers_seen = set()
    for folder, _, files in sorted(os.walk(src)):
        layer = os.path.relpath(folder, src).replace(os.sep, "/")
        if layer == "." or "/resources" in "/" + layer:
            continue
        if layer not in BELOW:
            found.append(f"src/{layer}: a folder of no known layer; give it its place here")
            continue
        layers_seen.add(layer)
        allowed = BELOW.get(layer, set()) | {layer}
        for name in sorted(files):
            path = os.path.join(folder, name)
            shown = os.path.relpath(path, os.path.dirname(src))
            if name == "CMakeLists.txt":
                with open(path, encoding="utf-8") as text:
                    for library in sorted(set(re.findall(r"\bquillmoor_\w+", text.read()))):
                        target = LIBRARY.get(library)
                        if target is not None and target not in allowed:
                            found.append(f"{shown}: {layer} links {library} ({target})")
                continue
            if not name.endswith((".h", ".cpp", ".inc")):
                continue
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    include = PROJECT_INCLUDE.match(line.strip())
                    if include:
                        target = include.group(1).rstrip("/")
                        if target not in allowed:
                            found.append(f"{shown}:{number}: {layer} includes {target}: "
                                         f"{line.strip()}")
                    if layer in PORTABLE and DESKTOP_HEADER.match(line.strip()):
                        found.append(f"{shown}:{number}: the portable {layer} includes a "
                                     f"desktop library: {line.strip()}")
    missing = set(BELOW) - layers_seen
    found += [f"src/{layer}: missing; is the table out of date?" for layer in sorted(missing)]
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src")
    found = breaches(os.path.abspath(src))
    for line in found:
        print(line)
    print("1 passed, 0 failed" if not found else "0 passed, 1 failed")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
