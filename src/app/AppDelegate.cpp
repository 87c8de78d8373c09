#include "app/AppDelegate.h"

namespace quillmoor::app {

namespace {

// Ends a watch of the mover's trust; harmless once the mover is gone.
class TrustWatch final : public SystemObserverToken {
  public:
    TrustWatch(std::weak_ptr<NotificationMover> mover, NotificationMover::ListenerId id)
        : mover_(std::move(mover)), id_(id) {}
    ~TrustWatch() override {
        if (const auto mover = mover_.lock()) {
            mover->removeListener(id_);
        }
    }

  private:
    std::weak_ptr<NotificationMover> mover_;
    NotificationMover::ListenerId id_;
};

// The mover's trust as the notifier reads it. Holds the mover only weakly, so that the
// notifier's watch of it keeps neither alive.
AccessTrust trustOf(const std::shared_ptr<NotificationMover>& mover) {
    const std::weak_ptr<NotificationMover> weak = mover;
    return {
        [weak] {
            const auto alive = weak.lock();
            return alive && alive->isTrusted();
        },
        [weak](std::function<void()> changed) -> std::unique_ptr<SystemObserverToken> {
            const auto alive = weak.lock();
            if (!alive) {
                return nullptr;
            }
            const auto id = alive->addListener(
                [changed = std::move(changed)](NotificationMover::Property property) {
                    if (property == NotificationMover::Property::isTrusted) {
                        changed();
                    }
                });
            return std::make_unique<TrustWatch>(weak, id);
        },
    };
}

}  // namespace

void AppDelegate::applicationDidFinishLaunching() {
    const auto mover = shared_.mover();
    mover->start();
    const auto notifier = shared_.notifier();
    notifier->scheduleWelcomeNotification(trustOf(mover));
}

void AppDelegate::applicationWillTerminate() {
    shared_.mover()->stop();
}

}  // namespace quillmoor::app
