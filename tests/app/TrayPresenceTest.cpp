#include <chrono>

#include "AppFixture.h"
#include "app/TrayPresence.h"

namespace quillmoor {
namespace {

using app::TrayPresence;

// On the offscreen platform there is never a status area, as on GNOME without one.
class TrayPresenceTest : public testing::AppFixture {
  protected:
    void SetUp() override {
        // The welcome banner is not what these tests look for.
        sim.settings.setBool("hasShownWelcomeNotification", true);
        launchedShell();
        if (shell->statusItem().isInTray()) {
            GTEST_SKIP() << "this platform has a status area";
        }
    }

    std::vector<std::string> postedTitles() const {
        std::vector<std::string> titles;
        for (const auto& request : sim.notifications.posted) {
            titles.push_back(request.title);
        }
        return titles;
    }
};

// A status area that starts with the session (a panel) gets 5 s to show up before the user is
// told there is none; the figure is spelt out so that a change of it shows here.
TEST_F(TrayPresenceTest, WithoutAStatusAreaTheUserLearnsOnceHowToChooseThePlacement) {
    TrayPresence presence(shell->statusItem(), shell->shared());
    sim.scheduler.advanceBy(std::chrono::milliseconds{4999});
    EXPECT_TRUE(sim.notifications.posted.empty());

    sim.scheduler.advanceBy(std::chrono::milliseconds{1});
    ASSERT_EQ(postedTitles(), std::vector<std::string>{std::string(TrayPresence::noTrayTitle)});
    EXPECT_NE(sim.notifications.posted[0].body.find("\nquillmoor --placement bottomRight\n"),
              std::string::npos);

    sim.scheduler.advanceBy(std::chrono::hours{1});
    EXPECT_EQ(sim.notifications.posted.size(), 1u);
}

TEST_F(TrayPresenceTest, ShownAgainWithoutAStatusAreaItSaysItRuns) {
    TrayPresence presence(shell->statusItem(), shell->shared());
    presence.activate();
    presence.activate();
    const std::string running(TrayPresence::alreadyRunningTitle);
    EXPECT_EQ(postedTitles(), (std::vector<std::string>{running, running}));
    EXPECT_NE(sim.notifications.posted[0].body.find("--placement"), std::string::npos);
}

TEST_F(TrayPresenceTest, ANotificationThatCannotBePostedIsLogged) {
    sim.notifications.addError = "no notification daemon";
    TrayPresence presence(shell->statusItem(), shell->shared());
    presence.activate();
    sim.scheduler.runDue();
    const auto messages = systemLogMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "could not post the notification already-running: no notification daemon"),
              messages.end());
}

TEST_F(TrayPresenceTest, TheWelcomeSaysHowToChooseWithAndWithoutTheIcon) {
    // Where there is an icon: where it is. Without one: the command, on a line of its own.
    EXPECT_NE(TrayPresence::welcomeText(true).find("bell in the panel's status area"),
              std::string::npos);
    const std::string without = TrayPresence::welcomeText(false);
    EXPECT_NE(without.find("\nquillmoor --placement bottomRight\n"), std::string::npos);

    TrayPresence presence(shell->statusItem(), shell->shared());
    shell->shared().notifier()->postWelcomeNotification();
    sim.scheduler.runDue();
    ASSERT_EQ(sim.notifications.posted.size(), 1u);
    EXPECT_EQ(sim.notifications.posted[0].body, without);
    shell->shared().notifier()->postTestNotification();  // the menu's test banner stays short
    sim.scheduler.runDue();
    ASSERT_EQ(sim.notifications.posted.size(), 2u);
    EXPECT_EQ(sim.notifications.posted[1].body, "Here's where your notifications appear!");
}

TEST_F(TrayPresenceTest, WithoutAStatusAreaWhatTheDesktopNeedsComesAsAButton) {
    sim::SimDesktopPlacement& means = sim.placementMeans.desktopMeans;
    means.statusText = "The extension is off";
    means.offerTitle = "Switch On the Extension";
    sim.placementMeans.active = true;
    sim.placementMeans.changed();
    sim.scheduler.runDue();
    TrayPresence presence(shell->statusItem(), shell->shared());
    sim.scheduler.advanceBy(TrayPresence::trayGracePeriod);
    ASSERT_EQ(sim.notifications.posted.size(), 1u);
    const NotificationRequest& told = sim.notifications.posted[0];
    EXPECT_TRUE(told.body.starts_with("The extension is off\n")) << told.body;
    EXPECT_NE(told.body.find("quillmoor --placement"), std::string::npos);
    ASSERT_TRUE(told.action.has_value());
    EXPECT_EQ(told.action->label, "Switch On the Extension");
    told.action->invoked();
    EXPECT_EQ(means.offersAccepted, 1);

    // Nothing to do: no button.
    means.offerTitle.reset();
    sim.placementMeans.changed();
    sim.scheduler.runDue();
    presence.activate();
    ASSERT_EQ(sim.notifications.posted.size(), 2u);
    EXPECT_FALSE(sim.notifications.posted[1].action.has_value());
}

TEST_F(TrayPresenceTest, GoneBeforeTheGracePeriodEndsItPostsNothing) {
    { TrayPresence presence(shell->statusItem(), shell->shared()); }
    sim.scheduler.advanceBy(std::chrono::minutes{1});
    EXPECT_TRUE(sim.notifications.posted.empty());
}

}  // namespace
}  // namespace quillmoor
