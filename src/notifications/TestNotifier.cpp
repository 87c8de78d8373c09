/*
 * Posts the program's own notification, either on demand or once as a welcome that first waits for
 * accessibility access. The welcome runs as a task: it suspends until trust changes, tests trust
 * again, sleeps for the delay, then records the attempt and posts. Both kinds of banner share one
 * path, which asks for authorization and adds the notification from the answer's callback.
 * Suspended tasks queue in one list served by a single trust watch.
 */
#include "notifications/TestNotifier.h"

#include <string>
#include <utility>

#include "notifications/Uuid.h"

namespace quillmoor {

namespace {
constexpr std::string_view postFailedPrefix = "Could not post test notification: ";
constexpr const char* permissionRefusedMessage =
    "notification permission not granted; test banner skipped";

void recordAndPost(TaskContext& task, SettingsStore& settings,
                   const std::shared_ptr<TestNotifier>& notifier) {
    // Tested again after the delay: a task cancelled meanwhile must leave the flag unset, so that
    // a later launch can still show the welcome.
    if (task.isCancelled()) {
        return;
    }
    // Recorded before posting, so a welcome is attempted at most once per installation
    // whatever the notification service answers.
    settings.setBool(hasShownWelcomeNotificationKey, true);
    notifier->postWelcomeNotification();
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

void TestNotifier::scheduleWelcomeNotification(AccessTrust trust) {
    // A missing setting counts as not yet shown.
    if (settings_.boolean(hasShownWelcomeNotificationKey).value_or(false)) {
        return;
    }
    // The trust functions move into a shared object because each round of waiting hands them on to
    // the next continuation.
    firstLaunchTask_ = startTask(
        scheduler_,
        [weak = weak_from_this(), trust = std::make_shared<const AccessTrust>(std::move(trust))](
            TaskContext& task) { waitForTrust(task, weak, trust); });
}

// While it waits for trust the task holds the notifier only weakly: the notifier keeps the
// waiting task's continuation, which must not keep the notifier.
void TestNotifier::waitForTrust(TaskContext& task, std::weak_ptr<TestNotifier> weak,
                                std::shared_ptr<const AccessTrust> trust) {
    const auto self = weak.lock();
    if (task.isCancelled() || !self) {
        return;
    }
    if (!trust->isTrusted()) {
        // A change of trust need not mean it was granted, so the continuation starts this function
        // over and may suspend again.
        self->afterTrustChanges(*trust, task.suspend([weak, trust](TaskContext& next) {
            waitForTrust(next, weak, trust);
        }));
        return;
    }
    // The watch is shared, so it is dropped only when no other task is queued on it.
    if (self->waitingForTrust_.empty()) {
        self->trustWatch_.reset();
    }
    // From here the task holds the notifier strongly, so the welcome still goes out if its other
    // owners let go during the delay.
    task.sleep(welcomeDelay, [&settings = self->settings_, self](TaskContext& next) {
        recordAndPost(next, settings, self);
    });
}

void TestNotifier::afterTrustChanges(const AccessTrust& trust, std::function<void()> resume) {
    waitingForTrust_.push_back(std::move(resume));
    // A watch already running will resume this entry along with the others.
    if (trustWatch_) {
        return;
    }
    trustWatch_ = trust.watch([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            // The list is emptied before anything resumes: a task that still finds no trust queues
            // itself again, which must not alter the list being walked. The locked pointer keeps
            // the notifier alive throughout the loop.
            for (const auto& waiting : std::exchange(self->waitingForTrust_, {})) {
                waiting();
            }
        }
    });
}

void TestNotifier::postTestNotification() {
    request(std::string(testNotificationBody));
}

void TestNotifier::postWelcomeNotification() {
    // The text is fixed here, before permission is asked, and travels with the request.
    request(welcomeBody_ ? welcomeBody_() : std::string(testNotificationBody));
}

void TestNotifier::request(std::string body) {
    center_.requestAuthorization(
        notificationAuthorizationAlert, [self = shared_from_this(), body = std::move(body)](
                                            bool granted, std::optional<std::string> error) {
            // An error is tested first, so a failed request is logged as an error and not as a
            // mere refusal.
            if (error) {
                self->log_.logError(std::string(postFailedPrefix) + *error);
                return;
            }
            if (!granted) {
                self->log_.logDebug(permissionRefusedMessage);
                return;
            }
            self->post(body);
        });
}

void TestNotifier::post(const std::string& body) {
    // A new identifier for each post keeps repeated test banners separate notifications.
    const NotificationRequest request{
        std::string(testNotificationIdentifierPrefix) + makeUuidString(),
        std::string(testNotificationTitle), body};
    center_.add(request, [self = shared_from_this()](std::optional<std::string> error) {
        if (error) {
            self->log_.logError(std::string(postFailedPrefix) + *error);
        }
    });
}

}  // namespace quillmoor
