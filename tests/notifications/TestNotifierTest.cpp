#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "MoverFixture.h"
#include "notifications/TestNotifier.h"
#include "notifications/Uuid.h"

namespace quillmoor {
namespace {

using std::chrono::milliseconds;

class TestNotifierTest : public testing::MoverFixture {
  protected:
    std::shared_ptr<TestNotifier> notifier =
        TestNotifier::create(sim.notifications, sim.settings, sim.scheduler, log);

    ~TestNotifierTest() override {
        // Tasks hold the notifier and the mover; end them before the desktop goes.
        if (notifier && notifier->firstLaunchTask()) {
            auto task = *notifier->firstLaunchTask();
            task.cancel();
        }
    }

    // A started mover, as at launch.
    std::shared_ptr<NotificationMover> startedMover() {
        makeMover().start();
        sim.scheduler.runDue();
        return mover;
    }

    bool welcomeFlag() { return sim.settings.boolean(hasShownWelcomeNotificationKey) == true; }

    // Steps the virtual clock in small increments until something is posted; the time of the
    // post, or none within `limit`.
    std::optional<milliseconds> advanceUntilPosted(milliseconds limit) {
        const auto end = sim.scheduler.elapsed() + limit;
        while (sim.scheduler.elapsed() < end) {
            sim.scheduler.advanceBy(milliseconds{50});
            if (!sim.notifications.posted.empty()) {
                return sim.scheduler.elapsed();
            }
        }
        return std::nullopt;
    }
};

TEST_F(TestNotifierTest, WelcomeFollowsTheDelayWhenAlreadyTrustedAndIsRecordedFirst) {
    auto trusted = startedMover();
    ASSERT_TRUE(trusted->isTrusted());
    const auto start = sim.scheduler.elapsed();

    notifier->scheduleWelcomeNotification(trusted);
    sim.scheduler.advanceBy(welcomeDelay - milliseconds{1});
    EXPECT_TRUE(sim.notifications.authorizationRequests.empty());
    EXPECT_FALSE(welcomeFlag());

    sim.scheduler.advanceBy(milliseconds{1});
    ASSERT_EQ(sim.notifications.posted.size(), 1u);
    EXPECT_EQ(sim.scheduler.elapsed() - start, welcomeDelay);
    EXPECT_TRUE(welcomeFlag());
    EXPECT_EQ(sim.notifications.posted[0].title, "Quillmoor");
    EXPECT_EQ(sim.notifications.posted[0].body, "Here's where your notifications appear!");
    EXPECT_TRUE(notifier->firstLaunchTask()->isFinished());
}

TEST_F(TestNotifierTest, WelcomeWaitsForTrustGrantedDuringTheLaunch) {
    sim.accessibility.setTrusted(false);
    auto untrusted = startedMover();
    std::optional<milliseconds> trustedAt;
    untrusted->addListener([&](NotificationMover::Property p) {
        if (p == NotificationMover::Property::isTrusted) {
            trustedAt = sim.scheduler.elapsed();
        }
    });
    notifier->scheduleWelcomeNotification(untrusted);

    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_TRUE(sim.notifications.posted.empty());
    EXPECT_FALSE(welcomeFlag());

    sim.accessibility.setTrusted(true);
    const auto postedAt = advanceUntilPosted(milliseconds{10'000});
    ASSERT_TRUE(trustedAt && postedAt);
    EXPECT_GE(*postedAt - *trustedAt, welcomeDelay);
    EXPECT_LE(*postedAt - *trustedAt, welcomeDelay + trustPollInterval);
    EXPECT_TRUE(welcomeFlag());
}

TEST_F(TestNotifierTest, WelcomeNeverTrustedKeepsPollingAndLeavesTheFlagAlone) {
    sim.accessibility.setTrusted(false);
    notifier->scheduleWelcomeNotification(startedMover());
    sim.scheduler.advanceBy(milliseconds{120'000});
    EXPECT_TRUE(sim.notifications.posted.empty());
    EXPECT_FALSE(welcomeFlag());
    ASSERT_TRUE(notifier->firstLaunchTask());
    EXPECT_FALSE(notifier->firstLaunchTask()->isFinished());
}

TEST_F(TestNotifierTest, NoWelcomeTaskOnceTheWelcomeWasAttempted) {
    sim.settings.setBool(hasShownWelcomeNotificationKey, true);
    notifier->scheduleWelcomeNotification(startedMover());
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_FALSE(notifier->firstLaunchTask());
    EXPECT_TRUE(sim.notifications.authorizationRequests.empty());
    EXPECT_TRUE(sim.notifications.posted.empty());
}

TEST_F(TestNotifierTest, CancelledWelcomeNeitherPostsNorSetsTheFlag) {
    notifier->scheduleWelcomeNotification(startedMover());
    sim.scheduler.advanceBy(milliseconds{1000});  // inside the welcome delay
    auto task = *notifier->firstLaunchTask();
    task.cancel();
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_TRUE(sim.notifications.posted.empty());
    EXPECT_FALSE(welcomeFlag());
}

TEST_F(TestNotifierTest, RefusedPermissionStillCountsTheWelcomeAsShown) {
    sim.notifications.grantAuthorization = false;
    notifier->scheduleWelcomeNotification(startedMover());
    sim.scheduler.advanceBy(milliseconds{5000});
    EXPECT_TRUE(sim.notifications.posted.empty());
    EXPECT_TRUE(welcomeFlag());
}

TEST_F(TestNotifierTest, EveryTestNotificationIsNewAndAsksForAlertsOnly) {
    notifier->postTestNotification();
    notifier->postTestNotification();
    EXPECT_TRUE(sim.notifications.posted.empty());  // completions come later
    sim.scheduler.runDue();

    EXPECT_EQ(sim.notifications.authorizationRequests, (std::vector<unsigned>{4, 4}));
    ASSERT_EQ(sim.notifications.posted.size(), 2u);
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
        std::size_t posted;
    };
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
        testing::TempHome caseHome;
        sim::SimDesktop desktop(caseHome.path());
        DebugLog caseLog(desktop.systemLog, desktop.folders, desktop.workspace, desktop.scheduler,
                         desktop.bundle);
        caseLog.setDebugLogActive(c.debugLogOn);
        desktop.notifications.authorizationError = c.authorizationError;
        desktop.notifications.grantAuthorization = c.granted;
        desktop.notifications.addError = c.addError;

        TestNotifier::create(desktop.notifications, desktop.settings, desktop.scheduler, caseLog)
            ->postTestNotification();
        desktop.scheduler.runDue();

        std::vector<std::string> messages;
        for (const auto& entry : desktop.systemLog.entries) {
            messages.push_back(entry.message);
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(desktop.notifications.posted.size(), c.posted);
        if (!c.messages.empty()) {
            const auto level = desktop.systemLog.entries[0].level;
            EXPECT_EQ(level, c.debugLogOn ? LogLevel::debug : LogLevel::error);
        }
    }
}

TEST_F(TestNotifierTest, PendingPostsKeepTheNotifierAlive) {
    notifier->postTestNotification();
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
    for (int i = 0; i < 1000; ++i) {
        const auto text = makeUuidString();
        ASSERT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace quillmoor
