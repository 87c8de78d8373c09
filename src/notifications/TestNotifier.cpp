#include "notifications/TestNotifier.h"

#include <string>
#include <utility>

#include "engine/NotificationMover.h"
#include "notifications/Uuid.h"

namespace quillmoor {

namespace {
constexpr std::string_view postFailedPrefix = "Could not post test notification: ";
constexpr const char* permissionRefusedMessage =
    "notification permission not granted; test banner skipped";

using Mover = std::shared_ptr<NotificationMover>;
using Notifier = std::shared_ptr<TestNotifier>;

void recordAndPost(TaskContext& task, SettingsStore& settings, const Notifier& notifier);

// Polls the mover's trust, then waits the welcome delay. Cancellation ends the task at any
// step; sleeps are on the scheduler's monotonic clock.
void waitForTrust(TaskContext& task, SettingsStore& settings, Notifier notifier, Mover mover) {
    if (task.isCancelled()) {
        return;
    }
    if (!mover->isTrusted()) {
        task.sleep(trustPollInterval,
                   [&settings, notifier = std::move(notifier), mover = std::move(mover)](
                       TaskContext& next) { waitForTrust(next, settings, notifier, mover); });
        return;
    }
    task.sleep(welcomeDelay, [&settings, notifier = std::move(notifier), mover = std::move(mover)](
                                 TaskContext& next) { recordAndPost(next, settings, notifier); });
}

void recordAndPost(TaskContext& task, SettingsStore& settings, const Notifier& notifier) {
    if (task.isCancelled()) {
        return;
    }
    // Recorded before posting, so a welcome is attempted at most once per installation
    // whatever the notification service answers.
    settings.setBool(hasShownWelcomeNotificationKey, true);
    notifier->postTestNotification();
}
}  // namespace

std::shared_ptr<TestNotifier> TestNotifier::create(UserNotificationCenter& center,
                                                   SettingsStore& settings,
                                                   MainThreadScheduler& scheduler, DebugLog& log) {
    return std::make_shared<TestNotifier>(Passkey{}, center, settings, scheduler, log);
}

TestNotifier::TestNotifier(Passkey, UserNotificationCenter& center, SettingsStore& settings,
                           MainThreadScheduler& scheduler, DebugLog& log)
    : center_(center), settings_(settings), scheduler_(scheduler), log_(log) {
    // The program's own banners are shown even while it is the active application, as
    // banners only (no sound, no badge).
    center_.setPresentationHandler([] { return notificationPresentationBanner; });
}

void TestNotifier::scheduleWelcomeNotification(std::shared_ptr<NotificationMover> mover) {
    if (settings_.boolean(hasShownWelcomeNotificationKey).value_or(false)) {
        return;
    }
    firstLaunchTask_ = startTask(scheduler_, [&settings = settings_, notifier = shared_from_this(),
                                              mover = std::move(mover)](TaskContext& task) {
        waitForTrust(task, settings, notifier, mover);
    });
}

void TestNotifier::postTestNotification() {
    center_.requestAuthorization(
        notificationAuthorizationAlert,
        [self = shared_from_this()](bool granted, std::optional<std::string> error) {
            if (error) {
                self->log_.logError(std::string(postFailedPrefix) + *error);
                return;
            }
            if (!granted) {
                self->log_.logDebug(permissionRefusedMessage);
                return;
            }
            self->post();
        });
}

void TestNotifier::post() {
    const NotificationRequest request{
        std::string(testNotificationIdentifierPrefix) + makeUuidString(),
        std::string(testNotificationTitle), std::string(testNotificationBody)};
    center_.add(request, [self = shared_from_this()](std::optional<std::string> error) {
        if (error) {
            self->log_.logError(std::string(postFailedPrefix) + *error);
        }
    });
}

}  // namespace quillmoor
