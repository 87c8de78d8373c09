#pragma once

#include "platform/SystemLog.h"

namespace quillmoor::linuxdesktop {

// The system log: the systemd journal, with the subsystem and category as the fields
// SUBSYSTEM and CATEGORY, PRIORITY 7 (debug) or 3 (error) and SYSLOG_IDENTIFIER quillmoor,
// so `journalctl SYSLOG_IDENTIFIER=quillmoor CATEGORY=mover` finds the entries. Where no
// journal answers, syslog gets "[subsystem/category] message" at the same priority.
class JournalSystemLog final : public SystemLog {
  public:
    bool isEnabled(std::string_view subsystem, std::string_view category, LogLevel level) override;
    void write(std::string_view subsystem, std::string_view category, LogLevel level,
               std::string_view message) override;

  private:
    bool syslogOpened_ = false;
};

}  // namespace quillmoor::linuxdesktop
