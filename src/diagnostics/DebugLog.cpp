#include "diagnostics/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace quillmoor {

DebugLog::DebugLog(SystemLog& systemLog, UserFolders& folders, Workspace& workspace,
                   WallClock& clock, ApplicationBundle& bundle)
    : systemLog_(systemLog),
      folders_(folders),
      workspace_(workspace),
      clock_(clock),
      bundle_(bundle) {}

const std::filesystem::path& DebugLog::logFileURL() {
    if (!logFileURL_) {
        logFileURL_ = folders_.logFile();
    }
    return *logFileURL_;
}

std::filesystem::path DebugLog::olderLogFile() {
    std::filesystem::path older = logFileURL();
    older += ".1";
    return older;
}

const std::string& DebugLog::subsystem() {
    if (!subsystem_) {
        subsystem_ = bundle_.bundleIdentifier().value_or("Quillmoor");
    }
    return *subsystem_;
}

void DebugLog::emitDebug(const std::string& message) {
    if (systemLog_.isEnabled(subsystem(), category, LogLevel::debug)) {
        systemLog_.write(subsystem(), category, LogLevel::debug, message);
    }
    appendToLogFile(message);
}

void DebugLog::logError(std::string_view message) {
    if (systemLog_.isEnabled(subsystem(), category, LogLevel::error)) {
        systemLog_.write(subsystem(), category, LogLevel::error, message);
    }
    if (active_) {
        std::string text = "ERROR ";
        text += message;
        appendToLogFile(text);
    }
}

void DebugLog::ensureLogFile() {
    const std::string path = logFileURL().string();
    // O_EXCL: an existing file, whatever it holds, is never touched here; with O_NOFOLLOW a
    // link at the path is not followed to make a file elsewhere either.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
    }
}

int DebugLog::openLogFileForAppending() {
    // O_APPEND puts every write at the end of the file as it is at that moment, so nothing
    // already in the file can be overwritten, even by another writer. No O_CREAT: a file that
    // vanished between the two calls drops this one record. O_NOFOLLOW: a link put at the
    // path does not lead the records into the file it names. O_NONBLOCK: a FIFO without a
    // reader does not hold up the program (it fails to open, or is refused below).
    const int fd =
        ::open(logFileURL().c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            refuseLogFile("a symbolic link");
        } else if (errno == ENXIO) {
            refuseLogFile("a FIFO");
        } else if (errno == EISDIR) {
            refuseLogFile("a folder");
        }
        return -1;
    }
    // What was opened, not what the path named a moment earlier.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refuseLogFile("not a regular file");
        return -1;
    }
    if (info.st_uid != ::geteuid()) {
        ::close(fd);
        refuseLogFile("owned by another user");
        return -1;
    }
    return fd;
}

int DebugLog::openLogFileWithRoomFor(std::size_t bytes) {
    const int fd = openLogFileForAppending();
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 ||
        static_cast<std::uintmax_t>(info.st_size) + bytes <= maxLogFileBytes) {
        return fd;
    }
    ::close(fd);
    // rename() moves the name, never what a link there names, and replaces only a file or a
    // link at the older name; a folder there keeps the full log where it is.
    if (::rename(logFileURL().c_str(), olderLogFile().c_str()) != 0) {
        refuseLogFile("full (" + std::to_string(info.st_size) + " bytes) and cannot be moved to " +
                      olderLogFile().string() + ": " + std::strerror(errno));
        return -1;
    }
    ensureLogFile();
    return openLogFileForAppending();
}

void DebugLog::refuseLogFile(const std::string& what) {
    if (refusedLogFile_) {
        return;
    }
    refusedLogFile_ = true;
    // Straight to the system log: an error through logError would come back here.
    const std::string message =
        "the debug log " + logFileURL().string() + " is " + what + "; nothing is written to it";
    if (systemLog_.isEnabled(subsystem(), category, LogLevel::error)) {
        systemLog_.write(subsystem(), category, LogLevel::error, message);
    }
}

void DebugLog::appendToLogFile(std::string_view text) {
    std::string record = iso8601Timestamp(clock_.now());
    record += ' ';
    record += text;
    record += '\n';
    ensureLogFile();
    const int fd = openLogFileWithRoomFor(record.size());
    if (fd < 0) {
        return;
    }
    const char* data = record.data();
    std::size_t left = record.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;  // a failed write loses this record only
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

void DebugLog::revealLogFile() {
    ensureLogFile();
    const std::filesystem::path file = logFileURL();
    workspace_.activateFileViewerSelecting(
        {file}, [this, alive = std::weak_ptr<const bool>(alive_), file](bool shown) {
            if (!shown && !alive.expired() && revealFailed_) {
                revealFailed_(file);
            }
        });
}

std::string iso8601Timestamp(std::chrono::system_clock::time_point time) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

}  // namespace quillmoor
