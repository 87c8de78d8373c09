#!/usr/bin/env bash
# Runs one command inside a private X11 desktop made for it, and tears the desktop down again
# when the command ends, fails or is interrupted:
#
#   scripts/desktop-under-test.sh [options] -- command [arguments...]
#
#   --screen WxH         size of the X screen (default 1440x900)
#   --monitors SPEC      RandR monitors to split the screen into, ","-separated
#                        "name:WxH+X+Y" (for example "left:1440x900+0+0,right:1280x900+1440+0")
#   --daemon NAME        notification daemon to start, one that dut_daemon_path in
#                        desktop-lib.sh knows (scripts/daemons.txt lists those every suite
#                        runs), or none (default none)
#   --system-bus         a private system bus as well (DBUS_SYSTEM_BUS_ADDRESS); without it
#                        the system bus address leads nowhere
#   --no-accessibility-bus  no AT-SPI bus, and none to be started on demand
#   --session plasma     KDE Plasma's window manager and session services as well (the daemon
#                        plasmashell is Plasma's shell)
#
# The desktop: Xvfb on a free display, a private D-Bus session bus whose only activatable
# services are the accessibility bus and the settings stores the daemons need (so nothing
# starts a notification daemon behind a test's back), the AT-SPI bus, and a fresh HOME and XDG
# folders. The command sees DISPLAY, DBUS_SESSION_BUS_ADDRESS, DBUS_SYSTEM_BUS_ADDRESS, HOME,
# XDG_*_HOME, XDG_RUNTIME_DIR, QUILLMOOR_DESKTOP_DIR (the desktop's own folder, removed at
# the end), QUILLMOOR_DESKTOP_LIB (scripts/desktop-lib.sh, to start daemons with),
# QUILLMOOR_DESKTOP_X_PID and QUILLMOOR_DESKTOP_SESSION_BUS_PID (the X server and the session
# bus daemon, for cases that take them away), with QUILLMOOR_TEST_DAEMON and
# QUILLMOOR_TEST_DAEMON_PID for a daemon started here; its exit status is this script's. scripts/desktop-lib.sh has the pieces one by one.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=desktop-lib.sh
source "$here/desktop-lib.sh"

screen=1440x900
monitors=""
daemon=none
systemBus=none
a11y=yes
session=none
while (($#)); do
    case "$1" in
    --screen) screen="$2"; shift 2 ;;
    --monitors) monitors="$2"; shift 2 ;;
    --daemon) daemon="$2"; shift 2 ;;
    --system-bus) systemBus=private; shift ;;
    --no-accessibility-bus) a11y=none; shift ;;
    --session) session="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "desktop-under-test: unknown option $1" >&2; exit 2 ;;
    esac
done
if (($# == 0)); then
    echo "usage: $0 [--screen WxH] [--monitors SPEC] [--daemon NAME] -- command..." >&2
    exit 2
fi

trap 'dut_teardown' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

dut_start_desktop "$screen" "$monitors" "$systemBus" "$a11y"
case "$session" in
none) ;;
plasma) dut_start_plasma_session ;;
*) echo "desktop-under-test: unknown session $session" >&2; exit 2 ;;
esac
if [ "$daemon" != none ]; then
    dut_start_daemon "$daemon"
fi

status=0
"$@" || status=$?
exit "$status"
