/*
 * Sends each log entry to the systemd journal as five named fields, and to syslog when the journal
 * call returns an error. The fields are built as local strings and handed over as pointers to
 * their bytes. Every level is let through, and anything other than debug is written as an error.
 */
#include "platform/linux/session/JournalSystemLog.h"

#include <sys/uio.h>
#include <syslog.h>
#include <systemd/sd-journal.h>

#include <array>
#include <string>

namespace quillmoor::linuxdesktop {

namespace {
// The iovec only borrows the bytes of text, so the string must outlive the send; write keeps each
// field in a named local for that. The const_cast is there because iov_base is not const.
iovec field(const std::string& text) {
    return iovec{const_cast<char*>(text.data()), text.size()};
}
}  // namespace

bool JournalSystemLog::isEnabled(std::string_view, std::string_view, LogLevel) {
    // The journal keeps every level by default; what to store is its own configuration.
    return true;
}

void JournalSystemLog::write(std::string_view subsystem, std::string_view category, LogLevel level,
                             std::string_view message) {
    const int priority = level == LogLevel::debug ? LOG_DEBUG : LOG_ERR;
    // Fields as bytes, so a message may hold line breaks or any other byte.
    const std::string messageField = "MESSAGE=" + std::string(message);
    const std::string priorityField = "PRIORITY=" + std::to_string(priority);
    const std::string identifierField = "SYSLOG_IDENTIFIER=quillmoor";
    const std::string subsystemField = "SUBSYSTEM=" + std::string(subsystem);
    const std::string categoryField = "CATEGORY=" + std::string(category);
    std::array<iovec, 5> fields = {field(messageField), field(priorityField),
                                   field(identifierField), field(subsystemField),
                                   field(categoryField)};
    if (sd_journal_sendv(fields.data(), static_cast<int>(fields.size())) >= 0) {
        return;
    }
    // syslog is opened on the first entry that needs it, and once per object.
    if (!syslogOpened_) {
        ::openlog("quillmoor", LOG_PID, LOG_USER);
        syslogOpened_ = true;
    }
    const std::string line =
        "[" + std::string(subsystem) + "/" + std::string(category) + "] " + std::string(message);
    ::syslog(priority, "%s", line.c_str());
}

}  // namespace quillmoor::linuxdesktop
