#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

enum class LogLevel { debug, error };

// The operating system's log. Entries carry subsystem, category, level and the whole message,
// unredacted. Writing never fails to the caller.
class SystemLog {
  public:
    virtual ~SystemLog() = default;
    // Whether entries of this level for this subsystem and category are kept at all; callers
    // skip formatting when not.
    virtual bool isEnabled(std::string_view subsystem, std::string_view category,
                           LogLevel level) = 0;
    virtual void write(std::string_view subsystem, std::string_view category, LogLevel level,
                       std::string_view message) = 0;
};

}  // namespace quillmoor
