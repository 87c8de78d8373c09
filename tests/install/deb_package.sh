#!/usr/bin/env bash
# Builds the Debian package of a build folder with `cpack -G DEB` into a folder of its own
# and checks its control fields (dependencies found by dpkg-shlibdeps from the libraries the
# program links) and its file list with dpkg-deb. Installs nothing.
#
#   deb_package.sh BUILD-FOLDER
set -euo pipefail

build="$1"
out="$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-deb-XXXXXX")"
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
debs=("$out"/quillmoor_*.deb)
[ -f "${debs[0]}" ] || { cat "$out/cpack.log"; echo "no quillmoor_*.deb made"; exit 1; }
deb="${debs[0]}"
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quillmoor ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture $(field Architecture)"
[ -n "$(field Version)" ] || fail "no Version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
description="$(field Description)"
grep -q "^ .*the desktop's own means\\.\$" <<<"$description" && ! grep -q ';' <<<"$description" ||
    fail "the description is not the text given: $description"
depends="$(field Depends)"
echo "Depends: $depends"
# Found by dpkg-shlibdeps from the linked libraries (with versions). The accessibility bus
# is only recommended: on X11 the X server is enough.
names="$(sed 's/, /\n/g; s/ ([^)]*)//g' <<<"$depends")"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6svg6 \
    libatspi2.0-0 libsystemd0; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
done
if grep -qxF at-spi2-core <<<"$names"; then
    fail "Depends has at-spi2-core, which is only recommended"
fi
[ "$(field Recommends)" = "at-spi2-core, libatk-adaptor, qt6-translations-l10n, qt6-gtk-platformtheme" ] ||
    fail "Recommends is $(field Recommends)"
grep -qF 'libqt6widgets6 (>= ' <<<"$depends" || fail "no versioned Qt dependency: not from shlibdeps?"

contents="$(dpkg-deb --contents "$deb")"
files="$(awk '{print $6}' <<<"$contents" | grep -v '/$' | sort)"
expected="./usr/bin/quillmoor
./usr/share/applications/app.vellacott.Quillmoor.desktop
./usr/share/bash-completion/completions/quillmoor
./usr/share/doc/quillmoor/changelog.gz
./usr/share/doc/quillmoor/copyright
./usr/share/fish/vendor_completions.d/quillmoor.fish
./usr/share/gnome-shell/extensions/quillmoor@vellacott.app/extension.js
./usr/share/gnome-shell/extensions/quillmoor@vellacott.app/metadata.json
./usr/share/icons/hicolor/scalable/apps/app.vellacott.Quillmoor.svg
./usr/share/icons/hicolor/symbolic/apps/app.vellacott.Quillmoor-symbolic.svg
./usr/share/man/man1/quillmoor.1.gz
./usr/share/metainfo/app.vellacott.Quillmoor.metainfo.xml
./usr/share/quillmoor/translations/quillmoor_de.qm
./usr/share/quillmoor/translations/quillmoor_fr.qm"
if [ "$files" != "$expected" ]; then
    fail "the package's files differ:"
    diff <(echo "$expected") <(echo "$files") || true
fi
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/quillmoor$' <<<"$contents" ||
    fail "the program is not an executable owned by root"

if ((failures)); then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
