/*
 * Finds the current user's folders from environment variables, with fallbacks, and makes missing
 * folders one level at a time. A variable counts only when its value starts with a slash, so an
 * unset, empty or relative one gives way to the fallback.
 */
#include "platform/linux/xdg/XdgPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace quillmoor::linuxdesktop {

namespace {
std::filesystem::path fromVariable(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    return fallback;
}
}  // namespace

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

std::filesystem::path configHome() {
    return fromVariable("XDG_CONFIG_HOME", homeFolder() / ".config");
}

std::filesystem::path stateHome() {
    return fromVariable("XDG_STATE_HOME", homeFolder() / ".local" / "state");
}

bool makePrivateFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    // Walks up to the nearest existing folder, collecting deepest first. With only /home/u
    // present, /home/u/.local/state collects state, then .local, and the reversed loop below makes
    // .local first.
    for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, error);
         at = at.parent_path()) {
        missing.push_back(at);
        // The root is its own parent, so without this the walk might never end.
        if (at == at.parent_path()) {
            break;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST passes, since another process may have made the folder meanwhile.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return std::filesystem::is_directory(folder, error);
}

}  // namespace quillmoor::linuxdesktop
