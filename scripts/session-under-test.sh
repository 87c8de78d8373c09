#!/usr/bin/env bash
# A headless desktop session of the kind where windows are not moved, for end-to-end cases,
# and a command run inside it:
#
#   session-under-test.sh DESKTOP [--extension DIR] [--pictures DIR] -- COMMAND [ARGS...]
#
# DESKTOP is one of
#   gnome      GNOME Shell on Wayland, the compositor, with a virtual 1280x800 monitor
#   gnome-x11  GNOME Shell as the window manager of a 1280x800 Xvfb display
#   sway       sway on a headless 1280x800 output, with mako as the notification daemon, or
#              the one --daemon names (mako, dunst or swaync; the command runs once it owns the
#              notifications name)
#   plasma     KDE Plasma on Wayland: kwin_wayland on a virtual 1280x800 output, the session
#              services and plasmashell, which shows the banners; KWin logs what scripts
#              print to $HOME/shell.log
# --extension installs Quillmoor's Shell extension (the build's folder named after its uuid)
# into the user's extensions folder before the shell starts, switched off as after an
# install. --pictures makes a folder the session may write its screenshots to, kept after it
# ends (QUILLMOOR_PICTURES in the command's environment); the session's logs and Quillmoor's
# are copied there when the command fails, or always with QUILLMOOR_SESSION_LOGS set.
#
# GNOME Shell will not run as root without a banner of its own, and sway not at all, so the
# session and the command run as an unprivileged user (QUILLMOOR_TEST_USER, "nobody" by
# default) with fresh HOME and XDG folders; GNOME Shell's login-manager code needs a system
# bus, which is a private one. The command sees QUILLMOOR_DESKTOP_DIR, the session bus and
# the display; its exit code is the script's.
set -euo pipefail

mode=${1:-}
case "$mode" in
gnome | gnome-x11 | sway | plasma) shift ;;
*) echo "session-under-test: the first argument is the desktop: gnome, gnome-x11, sway or plasma" >&2
   exit 2 ;;
esac
extension=""
pictures=""
daemon=mako
while [ $# -gt 0 ]; do
    case "$1" in
    --extension) extension="$2"; shift 2 ;;
    --pictures) pictures="$2"; shift 2 ;;
    --daemon) daemon="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "session-under-test: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] || { echo "session-under-test: no command" >&2; exit 2; }

if [ "$(id -u)" != 0 ] && [ -z "${QUILLMOOR_SESSION_DIR:-}" ]; then
    echo "session-under-test: run as root: the session runs as an unprivileged user" >&2
    exit 2
fi

if [ -z "${QUILLMOOR_SESSION_DIR:-}" ]; then
    user=${QUILLMOOR_TEST_USER:-nobody}
    dir=$(mktemp -d /tmp/quillmoor-session.XXXXXX)
    chmod 755 "$dir"
    mkdir -p "$dir/home" "$dir/run"
    chmod 700 "$dir/run"
    if [ -n "$extension" ]; then
        mkdir -p "$dir/home/.local/share/gnome-shell/extensions"
        cp -r "$extension" "$dir/home/.local/share/gnome-shell/extensions/"
    fi
    chown -R "$user:" "$dir/home" "$dir/run"
    if [ -n "$pictures" ]; then
        rm -rf "$pictures"
        mkdir -p "$pictures"
        chown "$user:" "$pictures"
        pictures=$(cd "$pictures" && pwd)
    fi
    cleanup() {
        # Whatever the session left, and only that: every process started in it carries the
        # session's folder in its environment, also those the bus started and those that
        # left their parent.
        local environ pid marker="QUILLMOOR_SESSION_DIR=$dir"
        for _ in 1 2 3; do
            for environ in /proc/[0-9]*/environ; do
                pid=${environ#/proc/}
                pid=${pid%/environ}
                if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "$marker"; then
                    kill -KILL "$pid" 2>/dev/null || true
                fi
            done
            sleep 0.2
        done
        rm -rf "$dir"
    }
    trap cleanup EXIT
    status=0
    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
        env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 QUILLMOOR_SESSION_DIR="$dir" \
        SESSION_DESKTOP="$mode" SESSION_DAEMON="$daemon" ${pictures:+QUILLMOOR_PICTURES="$pictures"} ${QUILLMOOR_X11_WATCH:+QUILLMOOR_X11_WATCH="$QUILLMOOR_X11_WATCH"} \
        ${QUILLMOOR_SESSION_LOGS:+QUILLMOOR_SESSION_LOGS=1} ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        bash "$0" "$mode" -- "$@" || status=$?
    exit $status
fi

# From here on: the unprivileged user, in the folder made above.
dir=$QUILLMOOR_SESSION_DIR
export HOME=$dir/home XDG_RUNTIME_DIR=$dir/run QUILLMOOR_DESKTOP_DIR=$dir/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/gnome-shell" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
# A first login's warning banner would be one more banner in every case.
touch "$XDG_DATA_HOME/gnome-shell/lock-warning-shown"

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/system-bus" --fork
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system-bus"
    # The bus's own messages go to a file; the command keeps this stderr, as descriptor 3.
    exec 3>&2
    exec dbus-run-session -- bash "$0" "$SESSION_DESKTOP" -- "$@" 2>"$HOME/bus.log"
fi

owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}

export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome
case "$SESSION_DESKTOP" in
gnome)
    export XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=quillmoor-gnome
    gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 \
        --wayland-display "$WAYLAND_DISPLAY" >"$HOME/shell.log" 2>&1 &
    shell=$!
    ;;
sway)
    export XDG_CURRENT_DESKTOP=sway XDG_SESSION_DESKTOP=sway XDG_SESSION_TYPE=wayland
    echo "output HEADLESS-1 resolution 1280x800" >"$HOME/sway.conf"
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$HOME/sway.conf" >"$HOME/shell.log" 2>&1 &
    shell=$!
    for _ in $(seq 100); do
        socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v lock | head -1 || true)
        [ -n "$socket" ] && break
        sleep 0.1
    done
    export WAYLAND_DISPLAY=$socket
    case "$SESSION_DAEMON" in
    mako | dunst | swaync) "$SESSION_DAEMON" >"$HOME/$SESSION_DAEMON.log" 2>&1 & ;;
    *) echo "session-under-test: no daemon $SESSION_DAEMON on sway" >&2; exit 2 ;;
    esac
    ;;
plasma)
    # The installed kwin_wayland carries a file capability (cap_sys_resource) that this
    # container's bounding set lacks, so the kernel refuses to run it: a copy without it
    # runs, under the same name.
    mkdir -p "$HOME/bin"
    cp /usr/bin/kwin_wayland "$HOME/bin/kwin_wayland"
    export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE KDE_FULL_SESSION=true
    export KDE_SESSION_VERSION=5 XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=quillmoor-plasma
    QT_LOGGING_RULES="kwin_scripting=true" "$HOME/bin/kwin_wayland" --virtual --width 1280 \
        --height 800 --socket "$WAYLAND_DISPLAY" --no-lockscreen >"$HOME/shell.log" 2>&1 &
    shell=$!
    for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
    dbus-update-activation-environment WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP \
        KDE_FULL_SESSION KDE_SESSION_VERSION
    # The status area is the cases' own (tests/e2e/tray_host.py): kded5's would race it for
    # the watcher's name.
    mkdir -p "$XDG_CONFIG_HOME"
    printf '[Module-statusnotifierwatcher]\nautoload=false\n' >>"$XDG_CONFIG_HOME/kded5rc"
    for service in /usr/lib/*/libexec/kactivitymanagerd kglobalaccel5 kded5; do
        QT_QPA_PLATFORM=wayland "$service" >>"$HOME/services.log" 2>&1 &
    done
    QT_QPA_PLATFORM=wayland plasmashell --no-respawn >"$HOME/plasmashell.log" 2>&1 &
    ;;
gnome-x11)
    export XDG_SESSION_TYPE=x11
    display=$(( 100 + $$ % 400 ))
    Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$HOME/xvfb.log" 2>&1 &
    xvfb=$!
    export DISPLAY=":$display"
    for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    gnome-shell --x11 --replace >"$HOME/shell.log" 2>&1 &
    shell=$!
    ;;
esac

# The desktop is up once its notification service runs, and GNOME Shell owns its name.
up() {
    owned org.freedesktop.Notifications &&
        case "$SESSION_DESKTOP" in gnome*) owned org.gnome.Shell ;; *) true ;; esac
}
# Plasma's shell takes 6-9 s to own the notifications name, and far longer on a busy machine.
for _ in $(seq 1200); do
    up && break
    kill -0 $shell 2>/dev/null || break
    sleep 0.1
done
if ! up; then
    echo "session-under-test: $SESSION_DESKTOP did not start:" >&2
    tail -30 "$HOME/shell.log" >&2
    exit 1
fi

exec 2>&3 3>&-
status=0
"$@" || status=$?
if [ $status != 0 ] || [ -n "${QUILLMOOR_SESSION_LOGS:-}" ]; then
    echo "--- the desktop's log:" >&2
    tail -40 "$HOME/shell.log" >&2
    # The session's logs, Quillmoor's among them, stay with the pictures.
    [ -n "${QUILLMOOR_PICTURES:-}" ] && cp "$HOME"/*.log "$XDG_STATE_HOME"/*.log \
        "$QUILLMOOR_PICTURES/" 2>/dev/null
fi
kill $shell 2>/dev/null || true
[ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
exit $status
