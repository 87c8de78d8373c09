#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/DebugLog.h"
#include "platform/MainThreadTask.h"
#include "platform/SettingsStore.h"
#include "platform/UserNotificationCenter.h"
#include "platform/UserText.h"
#include "platform/Workspace.h"

namespace quillmoor {

// What the welcome needs to know of accessibility access: whether it is there now, and word
// of every change of that for as long as the returned token is kept.
struct AccessTrust {
    std::function<bool()> isTrusted;
    std::function<std::unique_ptr<SystemObserverToken>(std::function<void()> changed)> watch;
};

// Settings key of the flag that the welcome banner was attempted; only ever set to true.
inline constexpr std::string_view hasShownWelcomeNotificationKey = "hasShownWelcomeNotification";

// The banner the program posts of its own, as a welcome and on demand.
inline constexpr std::string_view testNotificationTitle = "Quillmoor";
inline constexpr std::string_view testNotificationBody =
    QUILLMOOR_TEXT("Banner", "Here's where your notifications appear!");
inline constexpr std::string_view testNotificationIdentifierPrefix = "welcome-";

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

    // Unless the welcome was attempted on an earlier launch, starts a task that waits until
    // access is trusted (told of the change, not polling, so a program without access stays
    // idle), waits the welcome delay, records the attempt and posts the banner. Once access is
    // trusted the task holds the notifier; while it waits, it ends with the notifier. An
    // earlier task's handle is dropped without cancelling it.
    void scheduleWelcomeNotification(AccessTrust trust);

    // Asks for permission to show alerts and posts the banner under a fresh identifier.
    // Returns at once; never fails to the caller: a failed request or post is logged as an
    // error, a refused permission as a debug message.
    void postTestNotification();
    // The same with the welcome's text: the welcome task's last step.
    void postWelcomeNotification();

    // What the welcome banner says, asked when it is posted (where the program's icon is, say,
    // which a shell knows only then); none: the test banner's text.
    void setWelcomeBody(std::function<std::string()> body) { welcomeBody_ = std::move(body); }

    const std::optional<TaskHandle>& firstLaunchTask() const { return firstLaunchTask_; }

  private:
    struct Passkey {};

  public:
    TestNotifier(Passkey, UserNotificationCenter& center, SettingsStore& settings,
                 MainThreadScheduler& scheduler, DebugLog& log);

  private:
    void request(std::string body);
    void post(const std::string& body);
    // Runs `resume` after the next change of trust, watching it meanwhile.
    void afterTrustChanges(const AccessTrust& trust, std::function<void()> resume);
    static void waitForTrust(TaskContext& task, std::weak_ptr<TestNotifier> weak,
                             std::shared_ptr<const AccessTrust> trust);

    UserNotificationCenter& center_;
    SettingsStore& settings_;
    MainThreadScheduler& scheduler_;
    DebugLog& log_;
    std::optional<TaskHandle> firstLaunchTask_;
    std::unique_ptr<SystemObserverToken> trustWatch_;
    std::vector<std::function<void()>> waitingForTrust_;
    std::function<std::string()> welcomeBody_;
};

}  // namespace quillmoor
