/*
 * Takes the application from launch to its end against simulated desktop services, and checks at
 * each stage what the mover, the notifier and a banner's window are doing. Two clocks are at work:
 * Qt's real event loop carries the launch and the quit, while sim.scheduler moves only when a test
 * advances it, so a wait of ten seconds costs no real time. After makeShell the launch is still
 * pending until the event loop runs; launchedShell is for tests that start from a finished launch.
 */
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "AppFixture.h"

namespace quillmoor {
namespace {

using std::chrono::milliseconds;

class Lifecycle : public testing::AppFixture {
  protected:
    // Runs the application's own event loop until it ends, doing `during` once the launch
    // has finished; false when it did not end within the guard time.
    bool runUntilTerminated(const std::function<void()>& during) {
        // The shell must be made but not yet launched when this is called: the launch finishes
        // inside exec(), so a connection made after that point would never run `during`.
        QObject::connect(shell.get(), &app::MyApp::didFinishLaunching, shell.get(), during);
        bool guardFired = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            // exec() returns in either case, so this flag is what tells a hang cut short after 5
            // seconds from a proper end.
            guardFired = true;
            QCoreApplication::exit(1);
        });
        guard.start(milliseconds{5000});
        QApplication::exec();
        return !guardFired;
    }
};

TEST_F(Lifecycle, LaunchStartsTheMoverTheMenuAlreadyShowsThenTheWelcome) {
    auto& app = makeShell();
    // The menu was built first and made the one mover; nothing has started yet.
    ASSERT_TRUE(app.shared().hasMover());
    // Kept to compare after the launch: the launch has to start this very mover, since another one
    // would leave the menu showing an object that never runs.
    const auto shownByMenu = app.shared().mover();
    EXPECT_EQ(shownByMenu->status(), "Starting…");
    EXPECT_EQ(shownByMenu->systemObserverCount(), 0u);
    EXPECT_FALSE(app.shared().hasNotifier());

    ASSERT_TRUE(testing::runEventLoopUntil([&] { return app.hasFinishedLaunching(); }));
    EXPECT_EQ(app.shared().mover(), shownByMenu);
    EXPECT_EQ(shownByMenu->systemObserverCount(), 4u);
    EXPECT_TRUE(shownByMenu->isTrusted());
    ASSERT_TRUE(app.shared().hasNotifier());
    EXPECT_TRUE(app.shared().notifier()->firstLaunchTask());

    sim.scheduler.advanceBy(milliseconds{1500});
    ASSERT_EQ(sim.notifications.posted.size(), 1u);
    EXPECT_EQ(sim.notifications.posted[0].title, "Quillmoor");
}

TEST_F(Lifecycle, TheWelcomeFollowsAccessGrantedLater) {
    sim.accessibility.setTrusted(false);
    launchedShell();
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_TRUE(sim.notifications.posted.empty());

    sim.accessibility.setTrusted(true);
    // Noted when the mover itself sees the grant, not when the simulation was switched, because
    // the welcome's delay counts from there.
    std::optional<milliseconds> trustedAt;
    const auto listener = mover().addListener([&](NotificationMover::Property property) {
        if (property == NotificationMover::Property::isTrusted && mover().isTrusted()) {
            trustedAt = sim.scheduler.elapsed();
        }
    });
    // Steps of one millisecond make the measured delay exact: a grant seen at time t must stop the
    // loop at t + 1500. The limit of 10,000 steps ends the loop if no welcome comes.
    for (int step = 0; step < 10'000 && sim.notifications.posted.empty(); ++step) {
        sim.scheduler.advanceBy(milliseconds{1});
    }
    // The listener writes to the local trustedAt by reference, so it has to go before the test
    // returns.
    mover().removeListener(listener);
    ASSERT_TRUE(trustedAt);
    ASSERT_EQ(sim.notifications.posted.size(), 1u);
    EXPECT_EQ(sim.scheduler.elapsed() - *trustedAt, milliseconds{1500});
}

TEST_F(Lifecycle, NoWelcomeOnceItWasShown) {
    sim.settings.setBool("hasShownWelcomeNotification", true);
    auto& app = launchedShell();
    EXPECT_EQ(mover().systemObserverCount(), 4u);
    EXPECT_FALSE(app.shared().notifier()->firstLaunchTask());
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_TRUE(sim.notifications.posted.empty());
}

TEST_F(Lifecycle, EveryWayOfEndingPutsTheBannersBack) {
    struct Case {
        const char* name;
        std::function<void(app::MyApp&)> end;
    };
    const std::vector<Case> cases = {
        {"Quit Quillmoor", [](app::MyApp& a) { a.menu().quit()->trigger(); }},
        {"Ctrl+Q in the open menu",
         [](app::MyApp& a) {
             QMenu* menu = a.menu().menu();
             menu->popup(QPoint(0, 0));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
             QTest::keyClick(menu, Qt::Key_Q, Qt::ControlModifier);
         }},
        {"Ctrl+Q in the About window",
         [](app::MyApp& a) {
             QWidget* about = a.windows().openWindow(QStringLiteral("about"));
             ASSERT_TRUE(QTest::qWaitForWindowActive(about));
             QTest::keyClick(about, Qt::Key_Q, Qt::ControlModifier);
         }},
        {"SIGTERM", [](app::MyApp&) { std::raise(SIGTERM); }},
        {"SIGINT", [](app::MyApp&) { std::raise(SIGINT); }},
        {"SIGHUP", [](app::MyApp&) { std::raise(SIGHUP); }},
        {"the session manager's quit",
         [](app::MyApp&) {
             QEvent quit(QEvent::Quit);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A home and a desktop for each case, so that no settings or window positions carry over
        // from the way of ending tried before.
        testing::TempHome caseHome;
        sim::SimDesktop desktop(caseHome.path());
        sim::SimElement& center = desktop.launchNotificationCenter();
        sim::SimElement& window =
            desktop.accessibility.addWindow(center, Rect::make(1040, 25, 400, 300));
        sim::SimElement& banner = desktop.accessibility.addChild(window);
        banner.subrole = "AXNotificationCenterBanner";
        banner.setFrame(Rect::make(1068, 25, 356, 76));

        shell = std::make_unique<app::MyApp>(desktop.desktop());
        std::optional<Point> whileRunning;
        ASSERT_TRUE(runUntilTerminated([&] {
            // Read before the program is ended, because ending it puts the window back and the
            // moved position would be lost.
            whileRunning = window.position;
            c.end(*shell);
        }));
        EXPECT_TRUE(shell->hasTerminated());
        // The banner starts 28 to the right of its window's left edge (1068 - 1040) and is 356
        // wide. With the window at 514 it spans 542 to 898, which is centred on 720.
        EXPECT_EQ(whileRunning, (Point{514, 25}));      // moved to the top centre
        EXPECT_EQ(window.position, (Point{1040, 25}));  // and back at the end
        EXPECT_FALSE(shell->shared().mover()->appElement());
        // The shell belongs to the fixture and would outlive this iteration's desktop, whose
        // services it uses, so it is destroyed first.
        shell.reset();
    }
}

TEST_F(Lifecycle, ASignalWhileStartingEndsTheProgramBeforeTheEngineStarts) {
    sim::SimElement& center = sim.launchNotificationCenter();
    sim::SimElement& window = addBannerWindow(center);
    makeShell();
    std::raise(SIGTERM);  // before the event loop runs: still starting

    bool guardFired = false;
    QTimer::singleShot(milliseconds{5000}, [&] {
        guardFired = true;
        QCoreApplication::exit(1);
    });
    QApplication::exec();
    ASSERT_FALSE(guardFired);
    EXPECT_TRUE(shell->hasTerminated());
    EXPECT_EQ(mover().systemObserverCount(), 0u);  // never started
    EXPECT_FALSE(mover().appElement());
    EXPECT_EQ(window.position, (Point{1040, 25}));
    // Runs whatever might still be scheduled: a start left behind by the ended launch would move
    // the banner now.
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_EQ(window.position, (Point{1040, 25}));
}

TEST_F(Lifecycle, QuitWhileWaitingForAccessEndsThePoll) {
    sim.accessibility.setTrusted(false);
    makeShell();
    ASSERT_TRUE(runUntilTerminated([&] { shell->menu().quit()->trigger(); }));
    EXPECT_EQ(mover().status(), "Accessibility access required");

    // Everything the poll was waiting for now comes true. A poll still alive would see the grant
    // within these ten seconds and attach to the notification center.
    sim.launchNotificationCenter();
    sim.accessibility.setTrusted(true);
    sim.scheduler.advanceBy(milliseconds{10'000});
    EXPECT_FALSE(mover().isTrusted());
    EXPECT_FALSE(mover().appElement());
}

TEST_F(Lifecycle, WithoutAccessTheProgramKeepsRunning) {
    sim.accessibility.setTrusted(false);
    auto& app = launchedShell();
    sim.scheduler.advanceBy(milliseconds{30'000});
    EXPECT_EQ(mover().status(), "Accessibility access required");
    EXPECT_FALSE(app.hasTerminated());
    EXPECT_TRUE(app.menu().openAccessibilitySettings()->isVisible());
}

TEST_F(Lifecycle, TheIconWaitsForAStatusArea) {
    // The offscreen platform has no status area: the program runs on and keeps looking.
    auto& app = launchedShell();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "this platform has a status area";
    }
    EXPECT_FALSE(app.statusItem().isInTray());
    EXPECT_TRUE(app.statusItem().isWaitingForTray());
    EXPECT_TRUE(app.statusItem().trayIcon().toolTip().startsWith(QStringLiteral("Quillmoor: ")));
    EXPECT_FALSE(app.statusItem().trayIcon().icon().isNull());
    EXPECT_EQ(app.statusItem().trayIcon().contextMenu(), &menu());
}

}  // namespace
}  // namespace quillmoor
