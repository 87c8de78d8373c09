#include "app/AppDelegate.h"

namespace quillmoor::app {

void AppDelegate::applicationDidFinishLaunching() {
    const auto mover = shared_.mover();
    mover->start();
    const auto notifier = shared_.notifier();
    notifier->scheduleWelcomeNotification(mover);
}

void AppDelegate::applicationWillTerminate() {
    shared_.mover()->stop();
}

}  // namespace quillmoor::app
