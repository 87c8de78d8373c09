#pragma once

#include <memory>
#include <mutex>

#include "diagnostics/DebugLog.h"
#include "engine/NotificationMover.h"
#include "notifications/TestNotifier.h"
#include "platform/Desktop.h"

namespace quillmoor::app {

// The process's one mover and one notifier, each made the first time anybody asks for it
// (the menu, the launch, the test-notification entry), and the debug log they share. Both
// live as long as this object, which the application keeps until the process ends.
class SharedEngine {
  public:
    // The desktop must outlive this object and everything made from it.
    explicit SharedEngine(const Desktop& desktop);

    SharedEngine(const SharedEngine&) = delete;
    SharedEngine& operator=(const SharedEngine&) = delete;

    const Desktop& desktop() const { return desktop_; }
    DebugLog& log() { return log_; }

    // Made with the stored settings and the status "Starting…", and no engine work.
    std::shared_ptr<NotificationMover> mover();
    // Made as the notification service's presentation handler.
    std::shared_ptr<TestNotifier> notifier();

    bool hasMover() const { return mover_ != nullptr; }
    bool hasNotifier() const { return notifier_ != nullptr; }

  private:
    const Desktop& desktop_;
    DebugLog log_;
    std::once_flag moverOnce_;
    std::once_flag notifierOnce_;
    std::shared_ptr<NotificationMover> mover_;
    std::shared_ptr<TestNotifier> notifier_;
};

}  // namespace quillmoor::app
