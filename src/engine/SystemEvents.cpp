// Reactions to the system: applications launched or quit, wake, changed screens.
#include "engine/NotificationMover.h"

namespace quillmoor {

void NotificationMover::installSystemObservers() {
    auto weak = weak_from_this();
    auto attachUnforced = [weak] {
        if (auto mover = weak.lock()) {
            mover->attach(false);
        }
    };
    Workspace& workspace = desktop_.workspace;
    systemObservers_.push_back(
        workspace.addObserver(SystemEvent::applicationLaunched, attachUnforced));
    systemObservers_.push_back(
        workspace.addObserver(SystemEvent::applicationTerminated, attachUnforced));
    systemObservers_.push_back(workspace.addObserver(SystemEvent::didWake, [weak] {
        if (auto mover = weak.lock()) {
            mover->scheduleReattach();
        }
    }));
    systemObservers_.push_back(workspace.addObserver(SystemEvent::screenParametersChanged, [weak] {
        if (auto mover = weak.lock()) {
            mover->handleScreenChange();
        }
    }));
    meansObserver_ = desktop_.placementMeans.addObserver(attachUnforced);
    reasonObserver_ = desktop_.bannerProcess.addReasonObserver([weak] {
        if (auto mover = weak.lock()) {
            mover->reviewMovability();
        }
    });
}

void NotificationMover::scheduleReattach() {
    if (reattachTask_) {
        reattachTask_->cancel();
    }
    reattachTask_ = startTask(desktop_.scheduler, [weak = weak_from_this()](TaskContext& task) {
        task.sleep(reattachDelay, [weak](TaskContext& woken) {
            if (woken.isCancelled()) {
                return;
            }
            if (auto mover = weak.lock()) {
                mover->attach(true);
            }
        });
    });
}

void NotificationMover::handleScreenChange() {
    restoreAllWindows();
    // Every window is new to the next evaluation, which takes its natural origin afresh;
    // except a window still displaced, whose natural origin is the one place to put it back.
    forgetWindowsInPlace();
    if (!appElement_) {
        return;
    }
    for (const AXUIElement& window : notificationCenterWindows(*appElement_)) {
        subscribeWindow(window);
    }
}

}  // namespace quillmoor
