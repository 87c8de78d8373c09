#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "diagnostics/DebugLog.h"
#include "platform/MainThreadTask.h"
#include "platform/SettingsStore.h"
#include "platform/UserNotificationCenter.h"

namespace quillmoor {

class NotificationMover;

// Settings key of the flag that the welcome banner was attempted; only ever set to true.
inline constexpr std::string_view hasShownWelcomeNotificationKey = "hasShownWelcomeNotification";

// The banner the program posts of its own, as a welcome and on demand.
inline constexpr std::string_view testNotificationTitle = "Quillmoor";
inline constexpr std::string_view testNotificationBody = "Here's where your notifications appear!";
inline constexpr std::string_view testNotificationIdentifierPrefix = "welcome-";

inline constexpr Milliseconds trustPollInterval{500};
inline constexpr Milliseconds welcomeDelay{1500};

// Posts the program's own banner so people see a banner being moved: once per installation as
// a welcome, as soon as accessibility access is there, and whenever the menu asks. It also
// answers the notification service that the program's banners are shown while it is in front.
//
// Always owned by a shared_ptr (see create): the welcome task and pending posts keep it alive
// until they are done. Lives on the main thread.
class TestNotifier : public std::enable_shared_from_this<TestNotifier> {
  public:
    // Becomes the notification service's presentation handler. Every argument must outlive the
    // notifier and its tasks.
    static std::shared_ptr<TestNotifier> create(UserNotificationCenter& center,
                                                SettingsStore& settings,
                                                MainThreadScheduler& scheduler, DebugLog& log);

    TestNotifier(const TestNotifier&) = delete;
    TestNotifier& operator=(const TestNotifier&) = delete;

    // Unless the welcome was attempted on an earlier launch, starts a task that waits for the
    // mover to be trusted, waits the welcome delay, records the attempt and posts the banner.
    // The task holds the mover and the notifier while it runs; an earlier task's handle is
    // dropped without cancelling it.
    void scheduleWelcomeNotification(std::shared_ptr<NotificationMover> mover);

    // Asks for permission to show alerts and posts the banner under a fresh identifier.
    // Returns at once; never fails to the caller: a failed request or post is logged as an
    // error, a refused permission as a debug message.
    void postTestNotification();

    const std::optional<TaskHandle>& firstLaunchTask() const { return firstLaunchTask_; }

  private:
    struct Passkey {};

  public:
    TestNotifier(Passkey, UserNotificationCenter& center, SettingsStore& settings,
                 MainThreadScheduler& scheduler, DebugLog& log);

  private:
    void post();

    UserNotificationCenter& center_;
    SettingsStore& settings_;
    MainThreadScheduler& scheduler_;
    DebugLog& log_;
    std::optional<TaskHandle> firstLaunchTask_;
};

}  // namespace quillmoor
