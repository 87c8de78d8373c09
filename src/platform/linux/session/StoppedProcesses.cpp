#include "platform/linux/session/StoppedProcesses.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace quillmoor::linuxdesktop {

StoppedProcesses::~StoppedProcesses() {
    for (const auto& [pid, fd] : files_) {
        ::close(fd);
    }
}

bool StoppedProcesses::isStopped(ProcessId pid) {
    auto it = files_.find(pid);
    if (it == files_.end()) {
        char path[32];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        if (files_.size() >= maxOpen) {
            ::close(files_.begin()->second);
            files_.erase(files_.begin());
        }
        it = files_.emplace(pid, fd).first;
    }
    char line[512];
    const ssize_t length = ::pread(it->second, line, sizeof line - 1, 0);
    if (length <= 0) {
        // The process ended: its id may come back as another process, opened afresh.
        ::close(it->second);
        files_.erase(it);
        return false;
    }
    // The state follows the parenthesised command name, which may itself hold parentheses.
    const std::string_view text(line, static_cast<std::size_t>(length));
    const auto close = text.rfind(')');
    if (close == std::string_view::npos || close + 2 >= text.size()) {
        return false;
    }
    const char state = text[close + 2];
    return state == 'T' || state == 't';
}

}  // namespace quillmoor::linuxdesktop
