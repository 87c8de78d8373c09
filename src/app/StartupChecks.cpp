/*
 * Decides from environment variables, plus one stat of a socket, whether a display and a session
 * bus can be expected; nothing is connected to. A missing display comes back as the text to show.
 * The bus check returns an address and may also write it into the process environment, so it
 * belongs before other threads that read the environment are started.
 */
#include "app/StartupChecks.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace quillmoor::app {

namespace {
// An unset variable and one set to nothing both come back empty, so callers treat them alike.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A path as a D-Bus address value: bytes other than the few left as they are become %XX.
std::string escapedAddressValue(std::string_view path) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : path) {
        // Plain char may be signed; without the cast a byte above 0x7f could index before the
        // start of the hex table.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z') ||
                           std::string_view("-_/.\\*").find(c) != std::string_view::npos;
        if (plain) {
            escaped += c;
        } else {
            escaped += '%';
            // High half first: a comma, 0x2c, becomes "%2c". Left as it is, it would end the path,
            // since commas separate the keys of an address.
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xf];
        }
    }
    return escaped;
}
}  // namespace

std::optional<std::string> missingDisplay() {
    const std::string platforms = variable("QT_QPA_PLATFORM");
    // The first platform named is the one Qt tries first.
    const std::string platform = platforms.substr(0, platforms.find(';'));
    const bool x11 = !variable("DISPLAY").empty();
    // A prefix test, so that a name with options after a colon still counts as xcb.
    if (platform.starts_with("xcb")) {
        if (x11) {
            return std::nullopt;
        }
        return "no display: DISPLAY is not set (Quillmoor needs an X11 desktop session)";
    }
    if (!platform.empty()) {
        return std::nullopt;  // Qt says itself what its named platform lacks
    }
    if (x11 || !variable("WAYLAND_DISPLAY").empty()) {
        return std::nullopt;
    }
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (Quillmoor needs an X11 "
           "desktop session)";
}

std::optional<std::string> settleSessionBusAddress() {
    if (std::string address = variable("DBUS_SESSION_BUS_ADDRESS"); !address.empty()) {
        return address;
    }
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    if (runtime.empty()) {
        return std::nullopt;
    }
    const std::string socket = runtime + "/bus";
    struct stat status {};
    // A stale directory or a plain file named "bus" does not count, and the environment is then
    // left untouched.
    if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) {
        return std::nullopt;
    }
    std::string address = "unix:path=" + escapedAddressValue(socket);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return address;
}

std::string noSessionBusText() {
    return "no session bus: DBUS_SESSION_BUS_ADDRESS is not set and there is no "
           "$XDG_RUNTIME_DIR/bus (Quillmoor needs the D-Bus session bus of a desktop session)";
}

}  // namespace quillmoor::app
