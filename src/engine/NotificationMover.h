#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "diagnostics/DebugLog.h"
#include "engine/BannerGeometry.h"
#include "engine/HostState.h"
#include "engine/Placement.h"
#include "engine/Tuning.h"
#include "platform/Desktop.h"
#include "platform/MainThreadTask.h"
#include "platform/UserText.h"

namespace quillmoor {

// Settings keys.
inline constexpr std::string_view placementKey = "placement";
inline constexpr std::string_view debugLoggingKey = "debugLoggingEnabled";
inline constexpr std::string_view bannerGeometryKey = "bannerGeometry";
// The placement the daemon's own position matches, as last seen: what the menu offers as the
// daemon's own before a banner shows it again.
inline constexpr std::string_view ownPlacementKey = "daemonPlacement";

// The status before start; every later one comes from the platform (BannerProcessStatus).
inline constexpr std::string_view statusStarting = QUILLMOOR_TEXT("Status", "Starting…");

// Registered on the notification centre's application element, in this order.
inline constexpr std::array<std::string_view, 4> applicationNotifications = {
    ax::windowCreated, ax::created, ax::elementDestroyed, ax::childrenChanged};
// Registered on each of its windows, in this order.
inline constexpr std::array<std::string_view, 4> windowNotifications = {
    ax::childrenChanged, ax::created, ax::elementDestroyed, ax::moved};

// The link to the accessibility list of the privacy settings.
inline constexpr std::string_view accessibilitySettingsLink =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

using HostMap = std::unordered_map<AXUIElement, HostState, AXUIElementHash>;
using WindowSet = std::unordered_set<AXUIElement, AXUIElementHash>;

// The banner placement engine: the user's settings, the attachment to the notification
// centre and the windows it tracks. Everything runs on the main thread; nothing here blocks
// on another process beyond the accessibility service's own short call timeout.
//
// Always owned by a shared_ptr (see create): its tasks and callbacks hold weak references to
// it and end when it is gone.
class NotificationMover : public std::enable_shared_from_this<NotificationMover> {
  public:
    // The properties readers can watch.
    enum class Property {
        placement,
        debugLogging,
        launchAtLogin,
        isTrusted,
        status,
        ownPlacement,
        // Which placements can be given and what the user may do for them (reach, offer).
        means,
    };
    using Listener = std::function<void(Property)>;
    using ListenerId = std::uint64_t;

    // Loads the settings from the store and sets the status to "Starting…"; does no engine
    // work (no attach, no observers, no tasks) and writes nothing back. Sets the debug log's
    // switch from the stored setting. Both arguments must outlive the mover.
    static std::shared_ptr<NotificationMover> create(const Desktop& desktop, DebugLog& log);

    NotificationMover(const NotificationMover&) = delete;
    NotificationMover& operator=(const NotificationMover&) = delete;
    ~NotificationMover();

    // -- Observable properties. Listeners are told after a change, and only then.
    Placement placement() const { return placement_; }
    bool debugLogging() const { return debugLogging_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    bool isTrusted() const { return isTrusted_; }
    const std::string& status() const { return status_; }
    // The placement that leaves banners where the daemon shows them on its own: choosing it
    // moves nothing (and puts back what was moved). Top right until the daemon is seen to
    // show banners elsewhere.
    Placement ownPlacement() const { return ownPlacement_; }

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // -- Settings changes, used by the menu.
    // Persists the placement and re-evaluates every window at once while attached.
    void setPlacement(Placement value);
    // Persists the choice and switches the debug log.
    void setDebugLogging(bool value);
    // Registers or unregisters the login item; when the service refuses, the property is set
    // back to what the service reports and the failure is logged.
    void setLaunchAtLogin(bool value);
    // Calls `done` once the settings changed so far are saved, with why they could not be
    // (they then last until Quillmoor quits); see SettingsStore::whenSaved.
    void whenSettingsSaved(SettingsStore::SaveOutcome done);

    // -- Attachment to the notification centre.
    // Starts the engine once: system observers, the permission check with prompt, then an
    // attach or the permission poll. Later calls do nothing.
    void start();
    // Cancels the engine's tasks and detaches, putting every moved window back.
    void stop();
    void attach(bool force);
    void detach();
    void handleEvent(std::string_view notification, const AXUIElement& element);
    void subscribeWindow(const AXUIElement& window);
    void schedulePendingEvaluation(Milliseconds leadingDelay);
    // The application's "AXWindows", then every "AXChildren" element with role "AXWindow"
    // not already listed. Unreadable attributes give fewer windows, never an error.
    std::vector<AXUIElement> notificationCenterWindows(const AXUIElement& app);

    // -- System events.
    void installSystemObservers();
    void scheduleReattach();
    void handleScreenChange();

    // -- Evaluation and moving of one host window.
    // What a move or restore did to the window's position.
    enum class MoveOutcome {
        unchanged,  // nothing written: in place, nothing to put back, or no move possible
        moved,
        restored,
        failed,  // the platform refused the position write: the window stands where it was
    };
    void evaluateWindow(const AXUIElement& window);
    MoveOutcome moveWindow(const AXUIElement& window, HostState& record, const Rect& frame,
                           const BannerGeometry& geometry);
    MoveOutcome restoreWindow(const AXUIElement& window, HostState& record);
    void restoreAllWindows();
    void rememberGeometry(const BannerGeometry& geometry);
    // Takes in where the observed daemon shows banners on its own, when the platform has seen
    // it change: the own placement follows, and every window is evaluated again.
    void reviewOwnPlacement();

    // -- What the platform says against moving the observed process's banners.
    // Re-reads the reason for the observed process, shows it (or the watching text) and,
    // when the banners have become movable, evaluates every window afresh.
    void reviewMovability();
    const std::optional<std::string>& immovableReason() const { return immovableReason_; }

    // -- The desktop's own means of placing banners, where it has one (DesktopPlacement).
    // The means in use, or null while the engine moves windows itself.
    DesktopPlacement* desktopMeans() const { return desktopMeans_; }
    // How `placement` can be given now: exact while windows are moved.
    PlacementReach reach(Placement placement) const;
    // What the user may do for the means to work, as a menu entry's title; none when nothing.
    std::optional<std::string> offer() const;
    void acceptOffer();
    // Hands the means the user's placement, or the desktop's own, and shows its status.
    void placeThroughDesktop();

    // -- Diagnostics and menu actions.
    // Writes a summary and every window's tree to the debug log, whatever the switch says,
    // then shows the log file.
    void dumpWindowsToLog();
    // Opens the system's accessibility settings; uses none of the mover's state.
    void openAccessibilitySettings();

    // -- Read-only views of the internal state, for the shell and for tests.
    const HostMap& hosts() const { return hosts_; }
    const WindowSet& observedWindows() const { return observedWindows_; }
    bool hasObserver() const { return observer_ != nullptr; }
    std::optional<ProcessId> observedPID() const { return observedPID_; }
    const std::optional<AXUIElement>& appElement() const { return appElement_; }
    const std::optional<BannerGeometry>& cachedGeometry() const { return cachedGeometry_; }
    const std::optional<TaskHandle>& pendingEvaluation() const { return pendingEvaluation_; }
    const std::optional<TaskHandle>& permissionTask() const { return permissionTask_; }
    const std::optional<TaskHandle>& reattachTask() const { return reattachTask_; }
    std::size_t systemObserverCount() const { return systemObservers_.size(); }
    DebugLog& log() { return log_; }

  private:
    struct Passkey {};

  public:
    NotificationMover(Passkey, const Desktop& desktop, DebugLog& log);

  private:
    using RescanDelays = std::vector<Milliseconds>;

    // Steps of the engine's own tasks. They hold the mover only weakly and end when it is gone.
    static void pollPermission(TaskContext& task, Accessibility& accessibility,
                               const std::weak_ptr<NotificationMover>& weak);
    static void rescanFrom(TaskContext& task, const std::weak_ptr<NotificationMover>& weak,
                           const RescanDelays& delays, std::size_t index);
    void permissionGranted();
    void rescan();

    void setIsTrusted(bool value);
    void setStatus(std::string_view value);
    void notify(Property property);
    void applyLaunchAtLogin();
    void registerNotification(const AXUIElement& element, std::string_view name);
    // The status of an attached mover: the reason against moving, else the watching text.
    // A reason reaches the error log once, not on every review.
    void showAttachedStatus();
    // Drops the records of windows that are where the daemon put them; records of windows
    // whose restore failed stay, so that a later restore can still put them back.
    void forgetWindowsInPlace();
    // Starts placing through `means` (attach's other way), and gives the desktop its own
    // placement back when it stops.
    void useDesktopMeans(DesktopPlacement& means);
    // `now`: done before this returns, for a program about to end.
    void releaseDesktopMeans(bool now = false);
    // Takes `corner` as where banners show on their own: stores and tells a change, and
    // returns whether it was one.
    bool takeOwnPlacement(const StackCorner& corner);
    // The process of the running notification daemon, if one runs.
    std::optional<ProcessId> runningDaemon() const;

    Desktop desktop_;
    DebugLog& log_;

    // Observable.
    Placement placement_ = Placement::topCenter;
    Placement ownPlacement_ = Placement::topRight;
    bool debugLogging_ = false;
    bool launchAtLogin_ = false;
    bool isTrusted_ = false;
    std::string status_{statusStarting};

    // Attachment: observer_, observedPID_ and appElement_ are all present or all absent.
    // While detached, hosts_ holds only windows that may still be displaced (their restore
    // failed) and observedWindows_ is empty.
    std::shared_ptr<AXObserver> observer_;
    std::optional<ProcessId> observedPID_;
    std::optional<AXUIElement> appElement_;
    HostMap hosts_;
    WindowSet observedWindows_;
    // Why the observed process's banners cannot be moved; none while detached.
    std::optional<std::string> immovableReason_;
    std::string loggedReason_;
    std::unique_ptr<SystemObserverToken> reasonObserver_;
    // The desktop's own means while it places the banners in place of moved windows; then
    // observer_ is absent.
    DesktopPlacement* desktopMeans_ = nullptr;
    std::unique_ptr<SystemObserverToken> meansObserver_;

    std::optional<TaskHandle> pendingEvaluation_;
    std::optional<TaskHandle> permissionTask_;
    std::optional<TaskHandle> reattachTask_;

    std::optional<BannerGeometry> cachedGeometry_;
    std::vector<std::unique_ptr<SystemObserverToken>> systemObservers_;
    bool isRevertingLaunchAtLogin_ = false;

    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextListenerId_ = 1;
};

}  // namespace quillmoor
