/*
 * Reads a process's name, arguments and environment from /proc and judges from an environment
 * whether a program is a Wayland client. The readers share one bounded file read, whose failure
 * becomes an empty optional. Arguments and environment are split at NUL bytes into views, then
 * copied into strings before the text they point into goes away. Nothing is cached, so each call
 * reads the process afresh.
 */
#include "platform/linux/daemons/DaemonProcess.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace quillmoor::linuxdesktop {

namespace {
// No environment or command line of a daemon comes near this; more is not read.
constexpr std::size_t maxProcFileBytes = 256 * 1024;

std::optional<std::string> readProcFile(ProcessId pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Files in /proc report a size of 0, so the buffer has a fixed size and is cut to the bytes
    // read. Reaching the end early sets failbit, not badbit, which is why only bad() counts as a
    // failure here.
    std::string text(maxProcFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The first entry of a list such as "wayland,x11" or "wayland;xcb", without arguments.
std::string_view firstEntry(std::string_view list) {
    return list.substr(0, list.find_first_of(",;:"));
}

// A process's name as it may be shown: any program can name itself anything, of any length.
// Control characters become '?', and past maxShownNameCharacters (UTF-8 code points) it ends
// in "…".
std::string shownName(std::string_view name) {
    constexpr std::size_t maxShownNameCharacters = 48;
    std::string shown;
    std::size_t characters = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Only a byte that starts a code point is counted, so the cut never splits a UTF-8
        // character: 48 characters pass whole, and a 49th is replaced by the ellipsis.
        if ((byte & 0xC0U) != 0x80U && characters++ == maxShownNameCharacters) {
            shown += "\u2026";
            break;
        }
        shown += byte < 0x20U || byte == 0x7FU ? '?' : c;
    }
    return shown;
}

std::string_view valueOf(const Environment& environment, const char* key) {
    const auto it = environment.find(key);
    return it == environment.end() ? std::string_view{} : std::string_view{it->second};
}
}  // namespace

// Signal 0 is only checked, not delivered. A process that may not be signalled gives EPERM and so
// counts as still there.
bool processIsGone(ProcessId pid) {
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

std::optional<std::string> processName(ProcessId pid) {
    auto comm = readProcFile(pid, "comm");
    if (!comm) {
        return std::nullopt;
    }
    while (!comm->empty() && (comm->back() == '\n' || comm->back() == '\0')) {
        comm->pop_back();
    }
    if (const auto cmdline = readProcFile(pid, "cmdline")) {
        const std::string first = cmdline->substr(0, cmdline->find('\0'));
        const std::string executable = first.substr(first.rfind('/') + 1);
        // For "notification-daemon" comm holds "notification-da"; the last part of the program's
        // path starts with that and is longer, so the full name is used. A first argument that
        // does not continue comm is ignored.
        if (!comm->empty() && executable.size() > comm->size() && executable.starts_with(*comm)) {
            return shownName(executable);
        }
    }
    if (comm->empty()) {
        return std::nullopt;
    }
    return shownName(*comm);
}

namespace {
// The NUL-separated entries of a /proc file.
std::optional<std::vector<std::string_view>> procEntries(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    // The views point into `text`, so the caller must keep it alive while using them. A NUL after
    // the last entry adds no empty one, but two in a row give an empty entry between them.
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\0', start);
        if (end == std::string::npos) {
            end = text->size();
        }
        entries.emplace_back(text->data() + start, end - start);
        start = end + 1;
    }
    return entries;
}
}  // namespace

std::optional<std::vector<std::string>> processArguments(ProcessId pid) {
    const auto text = readProcFile(pid, "cmdline");
    const auto entries = procEntries(text);
    if (!entries) {
        return std::nullopt;
    }
    return std::vector<std::string>(entries->begin(), entries->end());
}

std::optional<Environment> processEnvironment(ProcessId pid) {
    const auto text = readProcFile(pid, "environ");
    const auto entries = procEntries(text);
    if (!entries) {
        return std::nullopt;
    }
    Environment environment;
    for (const std::string_view entry : *entries) {
        if (const auto equals = entry.find('='); equals != std::string_view::npos) {
            // Only the first '=' splits, so a value may contain more of them. Of two entries with
            // the same name, emplace keeps the first.
            environment.emplace(entry.substr(0, equals), entry.substr(equals + 1));
        }
    }
    return environment;
}

bool isWaylandClient(const std::optional<Environment>& environment, bool waylandSession) {
    if (!environment) {
        return waylandSession;
    }
    const std::string_view gdk = firstEntry(valueOf(*environment, "GDK_BACKEND"));
    const std::string_view qt = firstEntry(valueOf(*environment, "QT_QPA_PLATFORM"));
    // One toolkit set to Wayland outweighs the other set to X11, so this test comes first.
    // "wayland,x11" is cut to "wayland" and gives true here; "x11,wayland" is cut to "x11" and
    // goes on to the next test.
    if (gdk.starts_with("wayland") || qt.starts_with("wayland")) {
        return true;
    }
    if (gdk == "x11" || qt == "xcb") {
        return false;
    }
    return !valueOf(*environment, "WAYLAND_DISPLAY").empty();
}

bool inWaylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return display != nullptr && display[0] != '\0' && type != nullptr &&
           std::string_view(type) == "wayland";
}

}  // namespace quillmoor::linuxdesktop
