// Attaching to the notification centre, following its events, and the rescans after them.
#include <algorithm>
#include <string>

#include "engine/NotificationMover.h"
#include "engine/PlacementGeometry.h"
#include "platform/AccessibilityReaders.h"

namespace quillmoor {

void NotificationMover::start() {
    if (!systemObservers_.empty()) {
        return;  // started before: nothing at all happens
    }
    installSystemObservers();
    desktop_.accessibility.setStackAlignment(stackAlignmentOf(placement_, rowOf(ownPlacement_)));
    if (desktop_.accessibility.isProcessTrusted(true)) {
        setIsTrusted(true);
        attach(true);
        return;
    }
    // A desktop that places its banners itself needs no accessibility access; the poll
    // still runs, for a daemon whose windows are moved after all.
    if (desktop_.placementMeans.forDaemon(runningDaemon()) != nullptr) {
        attach(true);
    } else {
        setStatus(desktop_.bannerProcess.accessRequiredText());
    }
    permissionTask_ = startTask(
        desktop_.scheduler, [&accessibility = desktop_.accessibility, weak = weak_from_this()](
                                TaskContext& task) { pollPermission(task, accessibility, weak); });
}

void NotificationMover::permissionGranted() {
    setIsTrusted(true);
    attach(true);
}

// Waits for the accessibility permission, checking every permissionPollInterval.
void NotificationMover::pollPermission(TaskContext& task, Accessibility& accessibility,
                                       const std::weak_ptr<NotificationMover>& weak) {
    if (task.isCancelled() || weak.expired()) {
        return;
    }
    if (!accessibility.isProcessTrusted(false)) {
        task.sleep(permissionPollInterval, [&accessibility, weak](TaskContext& next) {
            pollPermission(next, accessibility, weak);
        });
        return;
    }
    if (auto mover = weak.lock()) {
        mover->permissionGranted();
    }
}

// Runs the rescans of the series from `index` on, each after its delay.
void NotificationMover::rescanFrom(TaskContext& task, const std::weak_ptr<NotificationMover>& weak,
                                   const RescanDelays& delays, std::size_t index) {
    if (index == delays.size()) {
        return;
    }
    auto step = [weak, delays, index](TaskContext& current) {
        if (current.isCancelled()) {
            return;
        }
        if (auto mover = weak.lock()) {
            mover->rescan();
        } else {
            return;
        }
        rescanFrom(current, weak, delays, index + 1);
    };
    if (delays[index] > Milliseconds{0}) {
        task.sleep(delays[index], std::move(step));
    } else {
        step(task);
    }
}
void NotificationMover::stop() {
    for (auto* task : {&permissionTask_, &pendingEvaluation_, &reattachTask_}) {
        if (*task) {
            (*task)->cancel();
        }
    }
    // The program may end right after: the desktop gets its own placement back at once.
    releaseDesktopMeans(true);
    detach();
}

std::optional<ProcessId> NotificationMover::runningDaemon() const {
    const auto applications = desktop_.workspace.runningApplications();
    const auto found =
        std::find_if(applications.begin(), applications.end(), [](const RunningApplication& app) {
            return app.bundleIdentifier == notificationCenterBundleIdentifier;
        });
    if (found == applications.end()) {
        return std::nullopt;
    }
    return found->processIdentifier;
}

void NotificationMover::attach(bool force) {
    const std::optional<ProcessId> daemon = runningDaemon();
    if (DesktopPlacement* means = desktop_.placementMeans.forDaemon(daemon)) {
        // A restarted daemon behind the same means is the means' own concern.
        if (!force && means == desktopMeans_) {
            placeThroughDesktop();  // what the means can do may have changed
            return;
        }
        detach();
        useDesktopMeans(*means);
        return;
    }
    if (!daemon && desktopMeans_ != nullptr) {
        // The daemon behind the means has gone, for a restart as a rule: there is nothing to
        // give back to, and what the means set up (a file, a script) stays for the next one.
        setStatus(desktop_.bannerProcess.notRunningText());
        return;
    }
    if (!isTrusted_) {
        if (desktopMeans_ != nullptr) {
            detach();  // the desktop's means has gone; windows wait for access
            setStatus(desktop_.bannerProcess.accessRequiredText());
        }
        return;
    }
    if (!daemon) {
        detach();
        setStatus(desktop_.bannerProcess.notRunningText());
        return;
    }
    const ProcessId pid = *daemon;
    if (!force && observer_ && observedPID_ == pid) {
        return;  // already attached to this process
    }
    detach();

    auto created = desktop_.accessibility.createObserver(
        pid, [weak = weak_from_this()](const AXUIElement& element, const std::string& name,
                                       void* context) {
            if (context == nullptr) {
                return;
            }
            if (auto mover = weak.lock()) {
                mover->handleEvent(name, element);
            }
        });
    if (!created.ok() || !created.value) {
        setStatus(desktop_.bannerProcess.observerFailedText(pid));
        log_.logError("AXObserverCreate failed for pid " + std::to_string(pid));
        return;
    }
    observer_ = std::move(created.value);
    observedPID_ = pid;
    appElement_ = desktop_.accessibility.createApplication(pid);
    // Callbacks arrive on the main thread, also while a menu is open.
    observer_->addToMainRunLoop();
    for (std::string_view name : applicationNotifications) {
        registerNotification(*appElement_, name);
    }
    immovableReason_ = desktop_.bannerProcess.immovableReason(pid);
    showAttachedStatus();
    log_.logDebug([this, pid] {
        return "attached to " + desktop_.bannerProcess.processName(pid) + " pid " +
               std::to_string(pid);
    });
    for (const AXUIElement& window : notificationCenterWindows(*appElement_)) {
        subscribeWindow(window);
    }
    schedulePendingEvaluation(leadingDelayAfterWindowCreated);
}

void NotificationMover::detach() {
    releaseDesktopMeans();
    // Windows go back while their elements are still known.
    restoreAllWindows();
    if (observer_) {
        observer_->removeFromMainRunLoop();
    }
    // Dropping the observer ends every registration made through it.
    observer_.reset();
    appElement_.reset();
    observedPID_.reset();
    immovableReason_.reset();
    forgetWindowsInPlace();
    observedWindows_.clear();
}

void NotificationMover::forgetWindowsInPlace() {
    std::erase_if(hosts_, [](const auto& entry) { return !entry.second.isMoved; });
}

void NotificationMover::showAttachedStatus() {
    if (!immovableReason_) {
        setStatus(desktop_.bannerProcess.watchingText(*observedPID_));
        return;
    }
    setStatus(*immovableReason_);
    if (*immovableReason_ != loggedReason_) {
        loggedReason_ = *immovableReason_;
        log_.logError("banners of pid " + std::to_string(*observedPID_) +
                      " are left alone: " + loggedReason_);
    }
}

void NotificationMover::reviewMovability() {
    if (!observedPID_) {
        return;
    }
    auto reason = desktop_.bannerProcess.immovableReason(*observedPID_);
    if (reason == immovableReason_) {
        return;
    }
    const bool becameMovable = immovableReason_ && !reason;
    immovableReason_ = std::move(reason);
    showAttachedStatus();
    if (becameMovable) {
        schedulePendingEvaluation(leadingDelayAfterWindowCreated);
    }
}

void NotificationMover::registerNotification(const AXUIElement& element, std::string_view name) {
    const AXError result = observer_->addNotification(element, name, this);
    if (result != ax::success && result != ax::notificationAlreadyRegistered) {
        log_.logDebug([this, name, result] {
            return "could not register " + desktop_.accessibility.displayName(name) + ": " +
                   std::to_string(result);
        });
    }
}

void NotificationMover::handleEvent(std::string_view notification, const AXUIElement& element) {
    log_.logDebug([this, notification] {
        return "event " + desktop_.accessibility.displayName(notification);
    });
    if (notification == ax::windowCreated) {
        subscribeWindow(element);
        schedulePendingEvaluation(leadingDelayAfterWindowCreated);
        return;
    }
    if (notification == ax::elementDestroyed && hosts_.erase(element) > 0) {
        observedWindows_.erase(element);
        return;
    }
    schedulePendingEvaluation(leadingDelayAfterOtherEvent);
}

void NotificationMover::subscribeWindow(const AXUIElement& window) {
    if (observedWindows_.insert(window).second && observer_) {
        for (std::string_view name : windowNotifications) {
            registerNotification(window, name);
        }
    }
    evaluateWindow(window);
}

std::vector<AXUIElement> NotificationMover::notificationCenterWindows(const AXUIElement& app) {
    Accessibility& accessibility = desktop_.accessibility;
    std::vector<AXUIElement> windows = readElementArrayAttribute(accessibility, app, ax::windows);
    WindowSet listed(windows.begin(), windows.end());
    for (const AXUIElement& child : readElementArrayAttribute(accessibility, app, ax::children)) {
        if (readStringAttribute(accessibility, child, ax::role) != ax::windowRole) {
            continue;
        }
        if (listed.insert(child).second) {
            windows.push_back(child);
        }
    }
    return windows;
}

void NotificationMover::schedulePendingEvaluation(Milliseconds leadingDelay) {
    if (pendingEvaluation_) {
        pendingEvaluation_->cancel();
    }
    // Waiting a moment gathers a burst of events into one look, and looking again later
    // finds what events may have missed. A service whose events tell of every change, each
    // once it is complete, gains nothing from either: it is looked at once, at once.
    const bool complete = observedPID_ && desktop_.accessibility.tellsEveryChange(*observedPID_);
    RescanDelays delays{complete ? Milliseconds{0} : leadingDelay};
    if (!complete) {
        delays.insert(delays.end(), followUpDelays.begin(), followUpDelays.end());
    }
    pendingEvaluation_ =
        startTask(desktop_.scheduler, [weak = weak_from_this(), delays](TaskContext& task) {
            rescanFrom(task, weak, delays, 0);
        });
}

void NotificationMover::rescan() {
    if (!appElement_) {
        return;
    }
    for (const AXUIElement& window : notificationCenterWindows(*appElement_)) {
        subscribeWindow(window);
    }
}

void NotificationMover::openAccessibilitySettings() {
    // A link that does not parse is refused by openURL; either way there is nothing to do.
    static_cast<void>(desktop_.workspace.openURL(std::string(accessibilitySettingsLink)));
}

}  // namespace quillmoor
