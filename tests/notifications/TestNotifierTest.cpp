/*
 * Drives TestNotifier on a simulated desktop whose clock moves only when a test advances it, so
 * the welcome's delay can be checked to the millisecond. The fixture holds the accessibility trust
 * and the notifier; a test schedules the welcome or posts a notification, moves the clock, then
 * reads what reached the notification center, the settings and the log. Permission requests and
 * posts are answered on later turns, so nothing shows until the scheduler runs. The failure table
 * builds a separate desktop for each row, and the last test draws UUIDs directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DebugLogFixture.h"
#include "notifications/TestNotifier.h"
#include "notifications/Uuid.h"
#include "platform/ChangeHandlers.h"

namespace quillmoor {
namespace {

using std::chrono::milliseconds;

// Accessibility trust as the test sets it; every change is told to the watchers.
struct SetTrust {
    // Tests that start without trust assign this field directly, which tells no watcher; only
    // set() does.
    bool trusted = true;
    ChangeHandlers changes;

    // The value is stored before the watchers hear of it, so one that asks access() from inside
    // its callback gets the new answer. Watchers are told even when the value stays the same,
    // which lets a test send a change that grants nothing.
    void set(bool value) {
        trusted = value;
        changes.post();
    }
    // Both functions capture this object, so it must outlive every task that was given the result.
    AccessTrust access() {
        return {[this] { return trusted; },
                [this](std::function<void()> changed) { return changes.add(std::move(changed)); }};
    }
};

class TestNotifierTest : public testing::DebugLogFixture {
  protected:
    // Declared before the notifier and so destroyed after it, since a waiting task may still reach
    // into it.
    SetTrust trust;
    std::shared_ptr<TestNotifier> notifier =
        TestNotifier::create(sim.notifications, sim.settings, sim.scheduler, log);

    // The null check is for tests that have already reset the notifier. The handle is a copy, but
    // cancelling through it ends the task itself.
    ~TestNotifierTest() override {
        // Tasks hold the notifier; end them before the desktop goes.
        if (notifier && notifier->firstLaunchTask()) {
            auto task = *notifier->firstLaunchTask();
            task.cancel();
        }
    }

    // An absent key gives an empty optional, which is not equal to true, so a flag never written
    // reads the same as one stored as false.
    bool welcomeFlag() { return sim.settings.boolean(hasShownWelcomeNotificationKey) == true; }
};

TEST_F(TestNotifierTest, WelcomeFollowsTheDelayWhenAlreadyTrustedAndIsRecordedFirst) {
    const auto start = sim.scheduler.elapsed();
    notifier->scheduleWelcomeNotification(trust.access());
    // One millisecond short of the delay, not even the permission has been asked for.
    sim.scheduler.advanceBy(welcomeDelay - milliseconds{1});
    EXPECT_TRUE(sim.notifications.authorizationRequests.empty());
    EXPECT_FALSE(welcomeFlag());

    sim.scheduler.advanceBy(milliseconds{1});
    // The permission request, its answer and the post all fit into that last millisecond, so they
    // add no virtual time to the delay.
    ASSERT_EQ(sim.notifications.posted.size(), 1u);
    EXPECT_EQ(sim.scheduler.elapsed() - start, welcomeDelay);
    EXPECT_TRUE(welcomeFlag());
    EXPECT_EQ(sim.notifications.posted[0].title, "Quillmoor");
    EXPECT_EQ(sim.notifications.posted[0].body, "Here's where your notifications appear!");
    EXPECT_TRUE(notifier->firstLaunchTask()->isFinished());
    EXPECT_EQ(trust.changes.count(), 0);  // nothing watched
}

TEST_F(TestNotifierTest, WelcomeFollowsTrustGrantedDuringTheLaunchByTheDelay) {
    trust.trusted = false;
    notifier->scheduleWelcomeNotification(trust.access());
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_TRUE(sim.notifications.posted.empty());
    EXPECT_EQ(sim.scheduler.pendingTimers(), 0u);  // told of the change, not polling
    trust.set(false);                              // a change that does not grant access
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_TRUE(sim.notifications.posted.empty());

    trust.set(true);
    // The delay counts from the grant, not from the launch: twenty seconds have gone by already,
    // and the welcome still waits its full time.
    sim.scheduler.advanceBy(welcomeDelay - milliseconds{1});
    EXPECT_TRUE(sim.notifications.posted.empty());
    sim.scheduler.advanceBy(milliseconds{1});
    EXPECT_EQ(sim.notifications.posted.size(), 1u);
    EXPECT_TRUE(welcomeFlag());
    EXPECT_EQ(trust.changes.count(), 0);  // the watch ended with the wait
}

TEST_F(TestNotifierTest, WelcomeNeverTrustedKeepsWaitingAndLeavesTheFlagAlone) {
    trust.trusted = false;
    notifier->scheduleWelcomeNotification(trust.access());
    sim.scheduler.advanceBy(milliseconds{120'000});
    EXPECT_TRUE(sim.notifications.posted.empty());
    EXPECT_FALSE(welcomeFlag());
    // Asserted, not just expected, because the next line dereferences the result.
    ASSERT_TRUE(notifier->firstLaunchTask());
    EXPECT_FALSE(notifier->firstLaunchTask()->isFinished());
}

TEST_F(TestNotifierTest, AWaitingWelcomeKeepsNoNotifierAlive) {
    trust.trusted = false;
    notifier->scheduleWelcomeNotification(trust.access());
    // Lets the task take its first step, so that what is checked is a task already waiting for
    // trust.
    sim.scheduler.runDue();
    const std::weak_ptr<TestNotifier> weak = notifier;
    notifier.reset();
    EXPECT_TRUE(weak.expired());
    // The grant comes after the notifier is gone, so a watcher that still hears it must find
    // nothing to post with.
    trust.set(true);
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_TRUE(sim.notifications.posted.empty());
}

TEST_F(TestNotifierTest, NoWelcomeTaskOnceTheWelcomeWasAttempted) {
    sim.settings.setBool(hasShownWelcomeNotificationKey, true);
    notifier->scheduleWelcomeNotification(trust.access());
    sim.scheduler.advanceBy(milliseconds{10'000});
    // With the flag already stored, no task is made at all, rather than one that ends early.
    EXPECT_FALSE(notifier->firstLaunchTask());
    EXPECT_TRUE(sim.notifications.authorizationRequests.empty());
    EXPECT_TRUE(sim.notifications.posted.empty());
}

TEST_F(TestNotifierTest, CancelledWelcomeNeitherPostsNorSetsTheFlag) {
    // Both rounds share one notifier and one desktop. The second can schedule again because the
    // cancelled first round left the flag unset.
    for (const bool trustedAtFirst : {true, false}) {
        SCOPED_TRACE(trustedAtFirst ? "inside the delay" : "waiting for trust");
        trust.trusted = trustedAtFirst;
        notifier->scheduleWelcomeNotification(trust.access());
        sim.scheduler.advanceBy(milliseconds{1000});
        auto task = *notifier->firstLaunchTask();
        task.cancel();
        // In the first round trust was there already and this is only a change notice; in the
        // second it is the very grant the task was waiting for.
        trust.set(true);
        sim.scheduler.advanceBy(milliseconds{10'000});
        EXPECT_TRUE(sim.notifications.posted.empty());
        EXPECT_FALSE(welcomeFlag());
    }
}

TEST_F(TestNotifierTest, RefusedPermissionStillCountsTheWelcomeAsShown) {
    // A refusal is an answer and not an error; the flag is set all the same, so a later launch
    // schedules no second welcome.
    sim.notifications.grantAuthorization = false;
    notifier->scheduleWelcomeNotification(trust.access());
    sim.scheduler.advanceBy(milliseconds{5000});
    EXPECT_TRUE(sim.notifications.posted.empty());
    EXPECT_TRUE(welcomeFlag());
}

TEST_F(TestNotifierTest, EveryTestNotificationIsNewAndAsksForAlertsOnly) {
    notifier->postTestNotification();
    notifier->postTestNotification();
    EXPECT_TRUE(sim.notifications.posted.empty());  // completions come later
    sim.scheduler.runDue();

    // Permission is asked for anew with each post: two posts give two requests, each with the same
    // options.
    EXPECT_EQ(sim.notifications.authorizationRequests, (std::vector<unsigned>{4, 4}));
    ASSERT_EQ(sim.notifications.posted.size(), 2u);
    // In a version 4 UUID the third group starts with 4 and the fourth with 8, 9, A or B, whose
    // top two bits are 10.
    const std::regex identifierForm(
        "welcome-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    for (const auto& request : sim.notifications.posted) {
        EXPECT_TRUE(std::regex_match(request.identifier, identifierForm)) << request.identifier;
        EXPECT_EQ(request.title, "Quillmoor");
        EXPECT_EQ(request.body, "Here's where your notifications appear!");
    }
    EXPECT_NE(sim.notifications.posted[0].identifier, sim.notifications.posted[1].identifier);
    EXPECT_TRUE(sim.systemLog.entries.empty());  // a successful post logs nothing
}

TEST_F(TestNotifierTest, FailuresAreLoggedAsTheyOccur) {
    struct Case {
        const char* name;
        std::optional<std::string> authorizationError;
        bool granted;
        std::optional<std::string> addError;
        bool debugLogOn;
        std::vector<std::string> messages;  // system log, in order
        // Counts the requests handed to the center, so one that then fails to post still counts as
        // 1.
        std::size_t posted;
    };
    // The first row grants permission and still posts nothing: an authorization error outranks the
    // grant. The last two rows differ only in the debug log, which decides whether a refusal
    // leaves a message.
    const std::vector<Case> cases = {
        {"authorization fails",
         "no bus",
         true,
         std::nullopt,
         false,
         {"Could not post test notification: no bus"},
         0},
        {"post fails",
         std::nullopt,
         true,
         "daemon gone",
         false,
         {"Could not post test notification: daemon gone"},
         1},
        {"permission refused, debug log on",
         std::nullopt,
         false,
         std::nullopt,
         true,
         {"notification permission not granted; test banner skipped"},
         0},
        {"permission refused, debug log off", std::nullopt, false, std::nullopt, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A home, desktop and log for each row keep one row's entries out of the next. They are
        // declared in the order they depend on each other, so the log goes first and the home
        // last.
        testing::TempHome caseHome;
        sim::SimDesktop desktop(caseHome.path());
        DebugLog caseLog(desktop.systemLog, desktop.folders, desktop.workspace, desktop.scheduler,
                         desktop.bundle);
        caseLog.setDebugLogActive(c.debugLogOn);
        desktop.notifications.authorizationError = c.authorizationError;
        desktop.notifications.grantAuthorization = c.granted;
        desktop.notifications.addError = c.addError;

        // The returned pointer is gone at the end of this statement; the pending post keeps the
        // notifier alive until runDue().
        TestNotifier::create(desktop.notifications, desktop.settings, desktop.scheduler, caseLog)
            ->postTestNotification();
        desktop.scheduler.runDue();

        std::vector<std::string> messages;
        for (const auto& entry : desktop.systemLog.entries) {
            messages.push_back(entry.message);
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(desktop.notifications.posted.size(), c.posted);
        // Rows without messages have no entry to index. In the others the debug log is on just
        // where a refusal is expected, so the same switch tells which level to expect.
        if (!c.messages.empty()) {
            const auto level = desktop.systemLog.entries[0].level;
            EXPECT_EQ(level, c.debugLogOn ? LogLevel::debug : LogLevel::error);
        }
    }
}

TEST_F(TestNotifierTest, PendingPostsKeepTheNotifierAlive) {
    notifier->postTestNotification();
    // Drops the fixture's pointer before any completion has run, so the post can only succeed if
    // the pending work holds the notifier.
    notifier.reset();
    sim.scheduler.runDue();
    EXPECT_EQ(sim.notifications.posted.size(), 1u);
}

TEST_F(TestNotifierTest, AnswersBannerOnlyWhileInFront) {
    EXPECT_EQ(sim.notifications.askPresentation(), 16u);
}

TEST(Uuid, CanonicalUpperCaseVersion4) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    // The set swallows duplicates, so a final size of 1000 means that no two draws were equal.
    for (int i = 0; i < 1000; ++i) {
        const auto text = makeUuidString();
        ASSERT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace quillmoor
