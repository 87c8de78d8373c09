#include "app/TrayPresence.h"

#include <QCoreApplication>

namespace quillmoor::app {

std::string TrayPresence::shown(std::string_view text) {
    return QCoreApplication::translate("Banner", std::string(text).c_str()).toStdString();
}

std::string TrayPresence::welcomeText(bool inTray) {
    return shown(welcomeLead) +
           (inTray ? " " + shown(welcomeInTray) : "\n" + shown(commandLineHint));
}

TrayPresence::TrayPresence(StatusItem& statusItem, SharedEngine& shared)
    : statusItem_(statusItem), shared_(shared) {
    shared_.notifier()->setWelcomeBody([this] { return welcomeText(statusItem_.isInTray()); });
    graceTimer_ = shared_.desktop().scheduler.runAfter(trayGracePeriod, [this] {
        graceTimer_ = 0;
        if (!statusItem_.isInTray()) {
            post("no-status-area", shown(noTrayTitle), shown(commandLineHint));
        }
    });
}

TrayPresence::~TrayPresence() {
    shared_.notifier()->setWelcomeBody(nullptr);
    if (graceTimer_ != 0) {
        shared_.desktop().scheduler.cancel(graceTimer_);
    }
}

void TrayPresence::activate() {
    // A menu far from the icon would be a stray, so where the icon's place is not known the
    // user is told where to find it.
    if (statusItem_.openMenuAtIcon()) {
        return;
    }
    post("already-running", shown(alreadyRunningTitle),
         shown(statusItem_.isInTray() ? iconHint : commandLineHint));
}

void TrayPresence::post(std::string_view identifier, std::string_view title,
                        std::string_view body) {
    NotificationRequest request{std::string(identifier), std::string(title), std::string(body)};
    // Without an icon there is no menu for what the desktop's means needs the user to do
    // (switch on Quillmoor's Shell extension, say): the banner says it and offers it.
    const std::shared_ptr<NotificationMover> mover = shared_.mover();
    if (const std::optional<std::string> offer = mover->offer(); offer && !statusItem_.isInTray()) {
        request.body = mover->status() + "\n" + request.body;
        request.action =
            NotificationAction{*offer, [weak = std::weak_ptr<NotificationMover>(mover)] {
                                   if (const auto still = weak.lock()) {
                                       still->acceptOffer();
                                   }
                               }};
    }
    shared_.desktop().notifications.add(
        request, [&log = shared_.log(), identifier](std::optional<std::string> error) {
            if (error) {
                log.logError("could not post the notification " + std::string(identifier) + ": " +
                             *error);
            }
        });
}

}  // namespace quillmoor::app
