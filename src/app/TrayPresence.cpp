#include "app/TrayPresence.h"

namespace quillmoor::app {

TrayPresence::TrayPresence(StatusItem& statusItem, SharedEngine& shared)
    : statusItem_(statusItem), shared_(shared) {
    graceTimer_ = shared_.desktop().scheduler.runAfter(trayGracePeriod, [this] {
        graceTimer_ = 0;
        if (!statusItem_.isInTray()) {
            post("no-status-area", noTrayTitle);
        }
    });
}

TrayPresence::~TrayPresence() {
    if (graceTimer_ != 0) {
        shared_.desktop().scheduler.cancel(graceTimer_);
    }
}

void TrayPresence::activate() {
    if (statusItem_.isInTray()) {
        statusItem_.openMenu();
        return;
    }
    post("already-running", alreadyRunningTitle);
}

void TrayPresence::post(std::string_view identifier, std::string_view title) {
    NotificationRequest request{std::string(identifier), std::string(title),
                                std::string(commandLineHint)};
    shared_.desktop().notifications.add(
        request, [&log = shared_.log(), identifier](std::optional<std::string> error) {
            if (error) {
                log.logError("could not post the notification " + std::string(identifier) + ": " +
                             *error);
            }
        });
}

}  // namespace quillmoor::app
