/*
 * Reports a fatal error on stderr first and then through a DebugLog. Before the program is up
 * there is no log to use, so one is built from local parts for a single message and dropped on
 * return; a running program passes in its own.
 */
#include "app/StartupFailure.h"

#include <cstdio>

#include "diagnostics/DebugLog.h"
#include "engine/NotificationMover.h"
#include "platform/linux/session/JournalSystemLog.h"
#include "platform/linux/session/LinuxBundle.h"
#include "platform/linux/xdg/IniSettingsStore.h"
#include "platform/linux/xdg/XdgUserFolders.h"

namespace quillmoor::app {

namespace {
// The debug log only shows files through the workspace, which a program that cannot start
// does not need.
class NoWorkspace final : public Workspace {
  public:
    std::vector<RunningApplication> runningApplications() override { return {}; }
    std::unique_ptr<SystemObserverToken> addObserver(SystemEvent, std::function<void()>) override {
        return nullptr;
    }
    bool openURL(const std::string&) override { return false; }
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>&,
                                     FileViewerCompletion done) override {
        // The completion is called at once with false, so that a caller waiting for it still hears
        // the outcome.
        if (done) {
            done(false);
        }
    }
};

void sayOnStderr(const std::string& message) {
    std::fprintf(stderr, "quillmoor: %s\n", message.c_str());
    std::fflush(stderr);
}

class SystemClock final : public WallClock {
  public:
    std::chrono::system_clock::time_point now() override {
        return std::chrono::system_clock::now();
    }
};
}  // namespace

void reportStartupFailure(const std::string& message) {
    sayOnStderr(message);

    // These parts are declared before the log, so they are destroyed after it and outlive its use
    // of them.
    linuxdesktop::JournalSystemLog journal;
    linuxdesktop::XdgUserFolders folders;
    linuxdesktop::LinuxBundle bundle;
    NoWorkspace workspace;
    SystemClock clock;
    DebugLog log(journal, folders, workspace, clock, bundle);
    // Messages from the settings store are dropped here, leaving the start-up error as the one
    // thing reported.
    const linuxdesktop::DiagnosticSink ignore = [](LogLevel, const std::string&) {};
    linuxdesktop::IniSettingsStore settings(linuxdesktop::IniSettingsStore::defaultPath(), ignore);
    // Has to come before logError, which would otherwise run without the stored switch applied. A
    // setting that is absent counts as off.
    log.setDebugLogActive(settings.boolean(debugLoggingKey).value_or(false));
    log.logError("cannot start: " + message);
}

void reportRunningFailure(DebugLog& log, const std::string& message) {
    sayOnStderr(message);
    log.logError(message);
}

}  // namespace quillmoor::app
