/*
 * Creates the mover and the notifier on first request, both from the same desktop and log.
 */
#include "app/SharedEngine.h"

namespace quillmoor::app {

SharedEngine::SharedEngine(const Desktop& desktop)
    : desktop_(desktop),
      log_(desktop.systemLog, desktop.folders, desktop.workspace, desktop.clock, desktop.bundle) {}

std::shared_ptr<NotificationMover> SharedEngine::mover() {
    // Callers that arrive together wait for one creation. If it throws, the flag stays unset and
    // the next call tries again.
    std::call_once(moverOnce_, [this] { mover_ = NotificationMover::create(desktop_, log_); });
    return mover_;
}

std::shared_ptr<TestNotifier> SharedEngine::notifier() {
    std::call_once(notifierOnce_, [this] {
        notifier_ = TestNotifier::create(desktop_.notifications, desktop_.settings,
                                         desktop_.scheduler, log_);
    });
    return notifier_;
}

}  // namespace quillmoor::app
