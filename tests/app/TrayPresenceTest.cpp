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
    EXPECT_NE(sim.notifications.posted[0].body.find("quillmoor --placement bottomRight"),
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

TEST_F(TrayPresenceTest, GoneBeforeTheGracePeriodEndsItPostsNothing) {
    { TrayPresence presence(shell->statusItem(), shell->shared()); }
    sim.scheduler.advanceBy(std::chrono::minutes{1});
    EXPECT_TRUE(sim.notifications.posted.empty());
}

}  // namespace
}  // namespace quillmoor
