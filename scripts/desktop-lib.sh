# Pieces of a private X11 desktop for tests and the demo, to be sourced by bash scripts.
#
#   dut_start_desktop WxH [MONITORS] [SYSTEM-BUS] [A11Y]
#                                      Xvfb, a private session bus, the AT-SPI bus, fresh
#                                      HOME and XDG folders; exports what clients need. The
#                                      system bus is a private one when SYSTEM-BUS is
#                                      "private", else an address nobody listens on: never
#                                      the machine's own, whose logind must not reach a test.
#                                      A11Y "none" leaves out the accessibility bus, which
#                                      then cannot be started either
#   dut_start_plasma_session           KDE Plasma's window manager (kwin_x11) and the session
#                                      services plasmashell needs, on that desktop; the
#                                      daemon "plasmashell" is Plasma's shell itself
#   dut_suite_daemons                  the daemons every suite runs against, one a line
#                                      (scripts/daemons.txt)
#   dut_daemon_path NAME               the executable of a notification daemon
#   dut_exec_daemon NAME               becomes that daemon (exec), set up as it needs to run
#                                      on this bare desktop; the one way every test and
#                                      script starts a daemon ("$QUILLMOOR_DESKTOP_LIB" is
#                                      this file)
#   dut_start_daemon NAME              starts it and waits until it owns the bus name
#   dut_teardown                       ends every process started here and their
#                                      descendants, and removes the desktop's folder
#
# Every process is started in a session of its own so that teardown can end it with
# everything it spawned, by process group, and a walk of /proc catches descendants that
# left their group. Nothing is ever ended by name.

dut_pids=()
DUT_DIR=""

dut_log() { echo "desktop-under-test: $*" >&2; }

dut_suite_daemons() {
    grep -E '^[a-z]' "$(dirname "${BASH_SOURCE[0]}")/daemons.txt"
}

dut_daemon_path() {
    local candidate
    case "$1" in
    notification-daemon | unbridged-notification-daemon)
        candidate=/usr/lib/notification-daemon/notification-daemon
        ;;
    xfce4-notifyd)
        for candidate in /usr/lib/*/xfce4/notifyd/xfce4-notifyd /usr/lib/xfce4/notifyd/xfce4-notifyd; do
            [ -x "$candidate" ] && break
        done
        ;;
    mate-notification-daemon) candidate=/usr/lib/mate-notification-daemon/mate-notification-daemon ;;
    gnome-flashback) candidate=/usr/bin/gnome-flashback ;;
    budgie-daemon) candidate=/usr/bin/budgie-daemon ;;
    cinnamon) candidate=/usr/bin/cinnamon ;;
    lxqt-notificationd | renamed-lxqt-notificationd) candidate=/usr/bin/lxqt-notificationd ;;
    dunst) candidate=/usr/bin/dunst ;;
    plasmashell) candidate=/usr/bin/plasmashell ;;
    *) dut_log "unknown daemon $1"; return 1 ;;
    esac
    if [ ! -x "$candidate" ]; then
        dut_log "$1 is not installed (scripts/install-deps.sh installs it)"
        return 1
    fi
    echo "$candidate"
}

dut_exec_daemon() {
    local path key
    path="$(dut_daemon_path "$1")" || return 1
    case "$1" in
    gnome-flashback)
        # Its notifications only: every other module (desktop, panels, screensaver...) off.
        for key in $(gsettings list-keys org.gnome.gnome-flashback); do
            [ "$key" = notifications ] || gsettings set org.gnome.gnome-flashback "$key" false
        done
        ;;
    lxqt-notificationd)
        # Qt shows its windows to the accessibility bus only when asked to.
        export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
        ;;
    cinnamon)
        # The whole shell, its own window manager, drawing every banner inside one
        # full-screen window. No applets: some fail without a printer service and the shell
        # says so in a banner of its own. It shows each banner for notification-duration
        # seconds whatever the sender asks: a minute, as the tests' banners ask. Its
        # start-up chatter goes to a file of its own.
        gsettings set org.cinnamon enabled-applets "[]"
        gsettings set org.cinnamon.desktop.notifications notification-duration 60
        exec "$path" --replace 2>>"${QUILLMOOR_DESKTOP_DIR:-$DUT_DIR}/cinnamon.log"
        ;;
    plasmashell)
        # The shell of the Plasma session (dut_start_plasma_session), which shows the
        # banners; started again, it must not take its old instance's place by itself.
        exec "$path" --no-respawn 2>>"${QUILLMOOR_DESKTOP_DIR:-$DUT_DIR}/plasmashell.log"
        ;;
    unbridged-notification-daemon)
        # The same daemon, under its own name, kept off the accessibility bus by its
        # environment: a known movable daemon whose banners cannot be seen.
        export NO_AT_BRIDGE=1
        ;;
    renamed-lxqt-notificationd)
        # The same daemon under a process name no table knows ("qt-notifier"): its refusal
        # can only be found out by moving a banner.
        export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
        ln -sf "$path" "${QUILLMOOR_DESKTOP_DIR:-$DUT_DIR}/qt-notifier"
        path="${QUILLMOOR_DESKTOP_DIR:-$DUT_DIR}/qt-notifier"
        ;;
    esac
    exec "$path"
}

# Waits up to $2 seconds (default 10) until the session bus name $1 has an owner.
dut_wait_for_name() {
    local name="$1" limit="${2:-10}" i
    for ((i = 0; i < limit * 20; i++)); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q 'boolean true'; then
            return 0
        fi
        sleep 0.05
    done
    dut_log "no owner for $name after ${limit}s"
    return 1
}

# Starts "$@" in a new session, records its id, and leaves it in $dut_last_pid.
dut_spawn() {
    setsid "$@" &
    dut_last_pid=$!
    dut_pids+=("$dut_last_pid")
}

dut_start_desktop() {
    local screen="$1" monitors="${2:-}" systemBus="${3:-none}" a11y="${4:-yes}"
    DUT_DIR="$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-desktop-XXXXXX")"
    export QUILLMOOR_DESKTOP_DIR="$DUT_DIR"
    QUILLMOOR_DESKTOP_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/desktop-lib.sh"
    export QUILLMOOR_DESKTOP_LIB
    mkdir -p "$DUT_DIR/home" "$DUT_DIR/config" "$DUT_DIR/state" "$DUT_DIR/data" \
        "$DUT_DIR/cache" "$DUT_DIR/services" "$DUT_DIR/system"
    install -d -m 0700 "$DUT_DIR/runtime"
    export HOME="$DUT_DIR/home" XDG_CONFIG_HOME="$DUT_DIR/config" XDG_STATE_HOME="$DUT_DIR/state"
    export XDG_DATA_HOME="$DUT_DIR/data" XDG_CACHE_HOME="$DUT_DIR/cache"
    export XDG_RUNTIME_DIR="$DUT_DIR/runtime"
    unset WAYLAND_DISPLAY SESSION_MANAGER XDG_CURRENT_DESKTOP
    export XDG_SESSION_TYPE=x11 QT_QPA_PLATFORM=xcb

    # The X server picks a free display itself and writes its number to fd 3.
    dut_spawn Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
        3>"$DUT_DIR/display" 2>"$DUT_DIR/xvfb.log"
    if ! dut_wait_for_file "$DUT_DIR/display"; then
        dut_log "Xvfb did not start: $(cat "$DUT_DIR/xvfb.log")"
        return 1
    fi
    export DISPLAY=":$(tr -d '\n' <"$DUT_DIR/display")"
    # Cases about losing the X server or the session bus end these processes themselves.
    export QUILLMOOR_DESKTOP_X_PID="$dut_last_pid"

    if [ -n "$monitors" ]; then
        dut_set_monitors "$monitors"
    fi

    # Only the services the desktop itself needs are activatable.
    local service
    local services=(ca.desrt.dconf org.xfce.Xfconf)
    [ "$a11y" = none ] || services+=(org.a11y.Bus)
    for service in "${services[@]}"; do
        if [ -f "/usr/share/dbus-1/services/$service.service" ]; then
            cp "/usr/share/dbus-1/services/$service.service" "$DUT_DIR/services/"
        fi
    done
    dut_start_bus session "$DUT_DIR/runtime" || return 1
    export DBUS_SESSION_BUS_ADDRESS="$dut_bus_address"
    export QUILLMOOR_DESKTOP_SESSION_BUS_PID="$dut_last_pid"
    if [ "$systemBus" = private ]; then
        dut_start_bus system "$DUT_DIR/system" || return 1
        DBUS_SYSTEM_BUS_ADDRESS="$dut_bus_address"
    else
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$DUT_DIR/system/nobody-listens"
    fi
    export DBUS_SYSTEM_BUS_ADDRESS

    if [ "$a11y" != none ]; then
        dut_spawn /usr/libexec/at-spi-bus-launcher --launch-immediately >"$DUT_DIR/a11y.log" 2>&1
        dut_wait_for_name org.a11y.Bus 10
    fi
}

dut_start_plasma_session() {
    local i service
    export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    dut_spawn kwin_x11 >"$DUT_DIR/kwin.log" 2>&1
    for ((i = 0; i < 400; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    if ((i == 400)); then
        dut_log "kwin_x11 did not start: $(tail -n5 "$DUT_DIR/kwin.log")"
        return 1
    fi
    # The status area is the tests' own (tests/e2e/tray_host.py): kded5's would race it for
    # the watcher's bus name.
    printf '[Module-statusnotifierwatcher]\nautoload=false\n' >>"$XDG_CONFIG_HOME/kded5rc"
    for service in /usr/lib/*/libexec/kactivitymanagerd kglobalaccel5 kded5; do
        dut_spawn "$service" >>"$DUT_DIR/plasma-services.log" 2>&1
    done
    dut_wait_for_name org.kde.ActivityManager 20
}

# Waits up to 10 s until file $1 has content.
dut_wait_for_file() {
    local i
    for ((i = 0; i < 200; i++)); do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Starts a bus daemon of TYPE (session or system) listening in FOLDER, with the permissive
# policy of a session bus and only the desktop's own activatable services; its address is
# left in $dut_bus_address.
dut_start_bus() {
    local type="$1" folder="$2"
    cat >"$DUT_DIR/$type-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$type</type>
  <listen>unix:dir=$folder</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$DUT_DIR/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    dut_spawn dbus-daemon --config-file="$DUT_DIR/$type-bus.conf" --nofork --nopidfile \
        --print-address=4 4>"$DUT_DIR/$type-bus-address" 2>"$DUT_DIR/$type-bus.log"
    if ! dut_wait_for_file "$DUT_DIR/$type-bus-address"; then
        dut_log "the $type bus did not start"
        return 1
    fi
    dut_bus_address="$(head -n1 "$DUT_DIR/$type-bus-address")"
}

# "name:WxH+X+Y,..." -> one RandR monitor each. Xvfb's single output keeps a monitor of its
# own covering the whole screen; the first monitor given takes its place as the primary.
dut_set_monitors() {
    local spec="$1" entry name geometry w h x y first=1
    local IFS=','
    for entry in $spec; do
        name="${entry%%:*}"
        geometry="${entry#*:}"
        if [[ ! "$geometry" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
            dut_log "bad monitor $entry"
            return 1
        fi
        w="${BASH_REMATCH[1]}" h="${BASH_REMATCH[2]}" x="${BASH_REMATCH[3]}" y="${BASH_REMATCH[4]}"
        if ((first)); then
            xrandr --setmonitor "$name" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" screen >/dev/null
            first=0
        else
            xrandr --setmonitor "$name" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" none >/dev/null
        fi
    done
}

dut_start_daemon() {
    local path
    path="$(dut_daemon_path "$1")" || return 1
    dut_spawn bash -c 'source "$0" && dut_exec_daemon "$1"' "$QUILLMOOR_DESKTOP_LIB" "$1"
    export QUILLMOOR_TEST_DAEMON="$path" QUILLMOOR_TEST_DAEMON_PID="$dut_last_pid"
    dut_wait_for_name org.freedesktop.Notifications 10
}

# Whether process $1 still runs (a zombie waiting to be reaped does not).
dut_alive() {
    [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

# Every descendant of process $1.
dut_descendants() {
    ps -eo pid=,ppid= | awk -v root="$1" '
        { parent[$1] = $2; pids[NR] = $1 }
        END {
            mark[root] = 1; changed = 1
            while (changed) {
                changed = 0
                for (i in pids) {
                    p = pids[i]
                    if (!(p in mark) && (parent[p] in mark)) { mark[p] = 1; changed = 1 }
                }
            }
            for (p in mark) if (p != root) print p
        }'
}

dut_teardown() {
    local status=$? pid leftovers
    leftovers="$(dut_descendants $$ | grep -vx "$BASHPID" || true)"
    for pid in "${dut_pids[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
        kill -CONT -- "-$pid" 2>/dev/null || true
    done
    for pid in $leftovers; do
        kill -TERM "$pid" 2>/dev/null || true
        kill -CONT "$pid" 2>/dev/null || true
    done
    local i alive
    for ((i = 0; i < 40; i++)); do
        alive=0
        for pid in "${dut_pids[@]}" $leftovers; do
            if dut_alive "$pid"; then
                alive=1
                break
            fi
        done
        ((alive)) || break
        sleep 0.05
    done
    for pid in "${dut_pids[@]}"; do
        kill -KILL -- "-$pid" 2>/dev/null || true
    done
    for pid in $leftovers; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if [ -n "$DUT_DIR" ] && [ -d "$DUT_DIR" ]; then
        rm -rf "$DUT_DIR"
    fi
    return "$status"
}
