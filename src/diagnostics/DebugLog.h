#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ApplicationBundle.h"
#include "platform/SystemLog.h"
#include "platform/UserFolders.h"
#include "platform/WallClock.h"
#include "platform/Workspace.h"

namespace quillmoor {

// The program's diagnostic messages: the system log (category "mover") and, while the switch
// is on, a plain text file with one timestamped record per message. The file is only ever
// appended to, opened and closed per record, so it is complete after every record and a file
// deleted while running is simply made anew. A record that would take the file past
// maxLogFileBytes first moves it aside to "<file>.1" (replacing the one there) and starts a new
// one, so that the log never takes more than twice that. Nothing here reports a failure to its
// caller: a record that cannot be written is dropped.
//
// One instance serves the whole program; its switch is the process-wide `debugLogActive`.
class DebugLog {
  public:
    static constexpr std::string_view category = "mover";
    static constexpr std::uintmax_t maxLogFileBytes = 4 * 1024 * 1024;

    DebugLog(SystemLog& systemLog, UserFolders& folders, Workspace& workspace, WallClock& clock,
             ApplicationBundle& bundle);

    // The switch of the debug log: while off, no debug message is produced and nothing is
    // written to the file.
    bool debugLogActive() const { return active_; }
    void setDebugLogActive(bool active) { active_ = active; }

    // A debug message, given as something that builds its text, so that a message costs one
    // flag test while the switch is off.
    template <typename Build>
    requires std::invocable<Build&>
    void logDebug(Build&& build) {
        if (!active_) {
            return;
        }
        emitDebug(std::string(build()));
    }
    void logDebug(const char* literal) {
        if (active_) {
            emitDebug(literal);
        }
    }

    // An error message: always to the system log, to the file only while the switch is on.
    void logError(std::string_view message);

    // Appends "timestamp text\n" to the log file, making the file first when missing. Only a
    // regular file of this user is written, never through a symbolic link; anything else at
    // the path is left alone, and said once in the system log. A full file is moved aside
    // first; when it cannot be (a folder in the way), the record is dropped and that said
    // once.
    void appendToLogFile(std::string_view text);

    // Makes the log file, empty, when no file is at its path. Missing folders are not made.
    void ensureLogFile();

    // Makes sure the file exists, then shows it selected in a file viewer. When nothing
    // could show it, the handler set below is told so (with the file's path).
    void revealLogFile();
    void setRevealFailureHandler(std::function<void(const std::filesystem::path&)> handler) {
        revealFailed_ = std::move(handler);
    }

    // Where the log file lives; resolved once.
    const std::filesystem::path& logFileURL();
    // Where a full log file is moved: the log file's name with ".1".
    std::filesystem::path olderLogFile();

    // The system log's subsystem: the bundle identifier, or "Quillmoor" when there is none.
    const std::string& subsystem();

  private:
    void emitDebug(const std::string& message);
    // The log file open for appending, or -1 when it cannot be opened or is refused.
    int openLogFileForAppending();
    // The log file open for appending `bytes` more, moved aside first when they would take it
    // past its limit; -1 when it cannot be opened, is refused, or cannot be moved aside.
    int openLogFileWithRoomFor(std::size_t bytes);
    void refuseLogFile(const std::string& what);

    SystemLog& systemLog_;
    UserFolders& folders_;
    Workspace& workspace_;
    WallClock& clock_;
    ApplicationBundle& bundle_;
    bool active_ = false;
    bool refusedLogFile_ = false;
    std::optional<std::filesystem::path> logFileURL_;
    std::optional<std::string> subsystem_;
    std::function<void(const std::filesystem::path&)> revealFailed_;
    // Outcomes that arrive after this log is gone find this expired.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, whole seconds.
std::string iso8601Timestamp(std::chrono::system_clock::time_point time);

}  // namespace quillmoor
