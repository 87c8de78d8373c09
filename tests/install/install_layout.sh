#!/usr/bin/env bash
# Installs a build folder into a staging folder under the prefix /usr, as a package does
# (DESTDIR), and checks that it lays out exactly the program, its desktop entry, its icons,
# its AppStream description, its manual page, its shells' completions and its copyright and
# changelog, each accepted by the desktop's, man's, the shells' and Debian's own tools.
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
$extension/metadata.json
share/man/man1/quillmoor.1.gz
share/bash-completion/completions/quillmoor
share/fish/vendor_completions.d/quillmoor.fish
share/doc/quillmoor/copyright
share/doc/quillmoor/changelog.gz
share/quillmoor/translations/quillmoor_de.qm
share/quillmoor/translations/quillmoor_fr.qm"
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

# The version the program prints is the one its manual page and its changelog name.
version="$("$root/bin/quillmoor" --version)"
[[ $version =~ ^quillmoor\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed $version"
version=${version#quillmoor }
# man reads the installed page without a warning, and it names every command --help lists.
if ! report="$(MANWIDTH=80 man --warnings -l "$root/share/man/man1/quillmoor.1.gz" 2>&1 >/dev/null)" ||
    [ -n "$report" ]; then
    fail "man: $report"
fi
page="$(MANWIDTH=80 man -l "$root/share/man/man1/quillmoor.1.gz" 2>/dev/null)"
for option in $("$root/bin/quillmoor" --help | grep -oE '^  --[a-z]+' | sort -u); do
    grep -qe "$option" <<<"$page" || fail "the manual page does not name $option"
done
grep -q "Quillmoor $version" <<<"$page" || fail "the manual page is not of version $version"
gzip -dc "$root/share/doc/quillmoor/changelog.gz" >"$stage/changelog"
changelog="$(dpkg-parsechangelog -l "$stage/changelog" 2>&1)" || fail "dpkg-parsechangelog: $changelog"
grep -qx "Version: $version" <<<"$changelog" || fail "the changelog's last version is not $version"
copyright="$root/share/doc/quillmoor/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -qx 'License: MIT' "$copyright" || fail "the copyright file does not say MIT"
grep -q '<project_license>MIT</project_license>' "$root/$metainfo" || fail "the metainfo's licence"
# Each shell completes the commands, and the placements after --placement.
completed="$(bash -c 'source "$1"
COMP_WORDS=(quillmoor --placement bot); COMP_CWORD=2; _quillmoor; echo "${COMPREPLY[*]}"
COMP_WORDS=(quillmoor --st); COMP_CWORD=1; _quillmoor; echo "${COMPREPLY[*]}"' _ \
    "$root/share/bash-completion/completions/quillmoor" 2>&1)"
[ "$completed" = $'bottomLeft bottomCenter bottomRight\n--status' ] ||
    fail "bash completes: $completed"
completed="$(fish -c 'source $argv[1]; complete -C "quillmoor --placement bot"
complete -C "quillmoor --qu"' "$root/share/fish/vendor_completions.d/quillmoor.fish" 2>&1)"
[ "$completed" = $'bottomCenter\nbottomLeft\nbottomRight\n--quit\tQuit the Quillmoor that runs' ] ||
    fail "fish completes: $completed"

if ((failures)); then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "installed: $(echo "$actual" | tr '\n' ' ')"
echo "1 passed, 0 failed"
