#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SystemEventHandlers.h"
#include "platform/Workspace.h"
#include "platform/linux/session/BusWatcher.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// Running applications, system events, links and the file viewer on a Linux desktop. Needs a
// QGuiApplication.
//
// The one running application listed is the notification daemon: the owner of the session-bus
// name org.freedesktop.Notifications, with its process id from the bus, under
// notificationCenterBundleIdentifier. Bus calls made here wait at most `busTimeout`.
class LinuxWorkspace final : public Workspace {
  public:
    static constexpr int busTimeoutMs = 500;

    explicit LinuxWorkspace(const DiagnosticSink& diagnostics);
    ~LinuxWorkspace() override;

    // Calls every handler registered for `event` (the screens' watcher reports through this).
    void post(SystemEvent event);
    bool watchesSleep() const { return watcher_->watchesSleep(); }

    std::vector<RunningApplication> runningApplications() override;
    std::unique_ptr<SystemObserverToken> addObserver(SystemEvent event,
                                                     std::function<void()> handler) override;
    // The accessibility-settings link of the engine opens the desktop's accessibility
    // settings where one of the known settings programs is installed; any other link goes to
    // the desktop's default handler (xdg-open).
    bool openURL(const std::string& url) override;
    // org.freedesktop.FileManager1.ShowItems where a file manager answers it; else each file
    // is opened with its default application (xdg-open). Shown means the file manager took
    // the call or xdg-open ended well for some file; a missing or failing xdg-open, or no
    // files, is not shown. A file whose xdg-open still runs is not opened a second time.
    // Whatever is still under way when the workspace goes is ended without a word.
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>& files,
                                     FileViewerCompletion done) override;

    // Starts the accessibility settings of this desktop; false when none is installed.
    static bool openAccessibilitySettings();

  private:
    void openFiles(const std::vector<std::filesystem::path>& files, FileViewerCompletion done);

    const DiagnosticSink& diagnostics_;
    // How long a program still running at the end is given to go once killed.
    static constexpr int processEndMs = 1000;

    // Parent of the calls and programs still under way, which end with the workspace.
    std::unique_ptr<QObject> pending_;
    // The files an xdg-open runs for, each with who waits for its outcome.
    std::map<std::string, std::vector<std::function<void(bool)>>> opening_;
    SystemEventHandlers handlers_;
    std::unique_ptr<BusWatcher> watcher_;
};

}  // namespace quillmoor::linuxdesktop
