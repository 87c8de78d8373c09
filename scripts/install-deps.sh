#!/usr/bin/env bash
# Installs the Debian packages Quillmoor needs to build, test and run; installs nothing when
# they are all present. Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
    # build
    cmake g++ make pkg-config git
    nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-svg-dev libgl-dev libatspi2.0-dev libsystemd-dev libxcb1-dev libxcb-res0-dev libxcb-xtest0-dev
    # the translations: Qt's tools that make them, and Qt's own for its standard buttons
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    # a desktop to run and test on: X server, buses, accessibility, notification daemons
    xvfb xauth dbus dbus-x11 at-spi2-core libatk-adaptor
    notification-daemon xfce4-notifyd mate-notification-daemon libnotify-bin
    # daemons and a session whose banners cannot be moved: the status must say so
    dunst weston qt6-wayland
    x11-xserver-utils imagemagick procps
    x11-utils
    # panels whose status areas the tray icon is shown in: Xfce's (StatusNotifierItem and
    # XEmbed), LXQt's (StatusNotifierItem) and tint2 (XEmbed) under openbox
    xfce4-panel xfconf tint2 openbox lxqt-panel
    # a desktop as people run it: Xfce's window manager, whose work area leaves out the panel,
    # its settings daemon, which publishes the GTK theme light or dark, and Qt's GTK theme,
    # which Qt programs take on GTK desktops
    xfwm4 xfce4-settings qt6-gtk-platformtheme
    # installing and packaging: the desktop's checkers and the Debian package tools
    desktop-file-utils appstream dpkg-dev
    # the manual page read as man reads it, and the shells whose completions are installed
    man-db fish
    # more desktops' daemons: GNOME Flashback's, Budgie's, LXQt's and Cinnamon, whose shell
    # draws its banners (it renders with xvfb's software GL)
    gnome-flashback budgie-core lxqt-notificationd cinnamon
    # KDE Plasma on X11: its shell shows the banners as windows its window manager manages
    kwin-x11 plasma-workspace plasma-desktop
    # KDE Plasma on Wayland: KWin places the popups with Quillmoor's script
    kwin-wayland qtwayland5
    # GNOME Shell, which draws its banners itself and runs Quillmoor's Shell extension
    # (headless, Wayland and X11), and gjs for the extension's own tests
    gnome-shell gjs
    # sway with mako and swaync, whose banners Quillmoor places with their own settings; grim
    # sees them
    sway mako-notifier sway-notification-center grim
    # the end-to-end checker: AT-SPI and D-Bus from the system's Python, and pictures
    python3 python3-pyatspi python3-gi gir1.2-atspi-2.0 python3-dbus python3-xlib python3-pil
    # the Unicode data the grapheme segmentation is checked against
    unicode-data
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "These packages are missing and this is not root: ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
