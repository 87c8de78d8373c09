#!/usr/bin/env bash
# Sets up Quillmoor (installs missing packages, configures and builds) and starts it.
#
# In a desktop session (DISPLAY set and a session bus) it starts the tray application there.
# Without one it shows a self-contained demo: a private X server, session bus, accessibility
# bus and notification-daemon, Quillmoor running in it as on a fresh installation, a banner
# posted, and a screenshot of the screen (the banner at top centre) whose path it prints.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug --target quillmoor -j "${QUILLMOOR_JOBS:-$(nproc)}"
quillmoor="$PWD/build/debug/src/app/quillmoor"

has_session_bus() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] ||
        { [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/bus" ]; }
}

if [ -n "${DISPLAY:-}" ] && has_session_bus; then
    if [ "${XDG_SESSION_TYPE:-x11}" = wayland ]; then
        echo "This is a Wayland session: Quillmoor moves banners on X11 sessions only." >&2
    fi
    exec "$quillmoor"
fi

echo "No desktop session here: running the demo in a private X11 desktop."
out="${QUILLMOOR_DEMO_DIR:-$PWD/build/demo}"
mkdir -p "$out"
scripts/desktop-under-test.sh --daemon notification-daemon -- \
    scripts/demo-session.sh "$quillmoor" "$out/quillmoor-demo.png"
