#pragma once

#include <functional>
#include <string>

#include "platform/SystemLog.h"

namespace quillmoor::linuxdesktop {

// Where the desktop layer reports its own troubles (a daemon that stops answering, a tree too
// large to read, a settings file that cannot be written). The application points it at its
// debug log; until then errors go to the system log.
using DiagnosticSink = std::function<void(LogLevel level, const std::string& message)>;

// Hands `message` to `sink`, when there is one.
inline void report(const DiagnosticSink& sink, LogLevel level, const std::string& message) {
    if (sink) {
        sink(level, message);
    }
}

}  // namespace quillmoor::linuxdesktop
