#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Accessibility.h"

namespace quillmoor {

// The bundle identifier under which every platform lists the process that shows the
// desktop's notification banners (on Linux, the owner of the notification bus name).
inline constexpr std::string_view notificationCenterBundleIdentifier =
    "com.apple.notificationcenterui";

struct RunningApplication {
    std::optional<std::string> bundleIdentifier;  // none for processes without one
    ProcessId processIdentifier = 0;
};

// The system events the engine reacts to.
enum class SystemEvent {
    applicationLaunched,
    applicationTerminated,
    didWake,
    screenParametersChanged,
};

// Keeps a handler registered; destroying the token unregisters it.
class SystemObserverToken {
  public:
    virtual ~SystemObserverToken() = default;
};

// Running applications, system events, links and the file viewer.
class Workspace {
  public:
    virtual ~Workspace() = default;

    // The running applications in the platform's order; empty when they cannot be listed.
    virtual std::vector<RunningApplication> runningApplications() = 0;

    // Calls `handler` on the main thread after each `event`, any sender, until the token is
    // destroyed. The handler is never called from inside this call.
    virtual std::unique_ptr<SystemObserverToken> addObserver(SystemEvent event,
                                                             std::function<void()> handler) = 0;

    // Opens a link with the system's default handler. False when the text is not a link the
    // platform can parse, or nothing could open it.
    virtual bool openURL(const std::string& url) = 0;

    // Called once with whether something showed the files: false when nothing could.
    using FileViewerCompletion = std::function<void(bool shown)>;

    // Shows the given files selected in a file-viewer window, or, where no file viewer can
    // select them, opens them with their default application. `done` (which may be empty)
    // learns the outcome on the main thread, possibly before this returns; a platform that
    // must wait for other programs reports later and never blocks here.
    virtual void activateFileViewerSelecting(const std::vector<std::filesystem::path>& files,
                                             FileViewerCompletion done) = 0;
};

}  // namespace quillmoor
