#!/usr/bin/env bash
# Installs a build folder into a staging folder under the prefix /usr, as a package does
# (DESTDIR), and checks that it lays out exactly the program, its desktop entry, its icons
# and its AppStream description, each accepted by the desktop's own checkers.
#
#   install_layout.sh BUILD-FOLDER
set -euo pipefail

build="$1"
stage="$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-install-XXXXXX")"
trap 'rm -rf "$stage"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 ||
    { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
root="$stage/usr"
entry=share/applications/app.vellacott.Quillmoor.desktop
metainfo=share/metainfo/app.vellacott.Quillmoor.metainfo.xml
extension=share/gnome-shell/extensions/quillmoor@vellacott.app

expected="bin/quillmoor
$entry
share/icons/hicolor/scalable/apps/app.vellacott.Quillmoor.svg
share/icons/hicolor/symbolic/apps/app.vellacott.Quillmoor-symbolic.svg
$metainfo
$extension/extension.js
$extension/metadata.json"
actual="$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)"
if [ "$actual" != "$(sort <<<"$expected")" ]; then
    fail "installed files differ from the expected layout:"
    diff <(sort <<<"$expected") <(echo "$actual") || true
fi
[ -x "$root/bin/quillmoor" ] || fail "bin/quillmoor is not executable"

if ! report="$(desktop-file-validate "$root/$entry" 2>&1)" || [ -n "$report" ]; then
    fail "desktop-file-validate: $report"
fi
if ! report="$(appstreamcli validate --no-net "$root/$metainfo" 2>&1)"; then
    fail "appstreamcli validate: $report"
fi
# The application menu starts the program by the name it is installed under and shows the
# icon installed beside it.
grep -qx 'Exec=quillmoor' "$root/$entry" || fail "the entry does not start quillmoor"
grep -qx 'Icon=app.vellacott.Quillmoor' "$root/$entry" || fail "the entry names another icon"
grep -q '<launchable type="desktop-id">app.vellacott.Quillmoor.desktop</launchable>' \
    "$root/$metainfo" || fail "the AppStream description does not launch the entry"
# GNOME Shell reads an extension from the folder named after its uuid; the metadata must
# parse and name the shell versions the build's form is for.
if ! python3 -c 'import json, sys
meta = json.load(open(sys.argv[1]))
assert meta["uuid"] == "quillmoor@vellacott.app", meta["uuid"]
assert meta["shell-version"], "no shell versions"' "$root/$extension/metadata.json"; then
    fail "the Shell extension's metadata.json"
fi
# The shell itself runs the build's copy in the e2e cases; here the installed one must parse.
if command -v gjs >/dev/null && ! report="$(gjs -c "const [, bytes] = imports.gi.GLib.file_get_contents(
    '$root/$extension/extension.js');
new Function(new TextDecoder().decode(bytes));" 2>&1)"; then
    fail "the Shell extension's extension.js does not parse: $report"
fi

if ((failures)); then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "installed: $(echo "$actual" | tr '\n' ' ')"
echo "1 passed, 0 failed"
