// A desktop without an accessibility bus: on X11 nothing is missing, the X server tells of the
// daemon's banners and moves them.
#include <QElapsedTimer>
#include <cstdio>

#include "DesktopFixture.h"
#include "diagnostics/DebugLog.h"
#include "engine/NotificationMover.h"
#include "platform/linux/x11/X11Windows.h"

namespace quillmoor::linuxdesktop::testing {
namespace {

using NoAccessibilityBusTest = LinuxDesktopTest;

TEST_F(NoAccessibilityBusTest, TheXServerGivesAccessAtOnceAndTheDaemonCanBeObserved) {
    Daemon daemon("xfce4-notifyd");
    ASSERT_TRUE(daemon.start());
    Accessibility& ax = layer->desktop().accessibility;
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(ax.isProcessTrusted(true));
    EXPECT_TRUE(ax.isProcessTrusted(false));
    // Said at once: the missing bus is not waited for (a D-Bus call's own timeout is 25 s).
    const qint64 took = timer.elapsed();
    std::printf("[ figure ] two trust checks without an accessibility bus took %lld ms\n",
                static_cast<long long>(took));
    EXPECT_LT(took, 2000);
    const auto observer = ax.createObserver(daemon.pid(), [](auto&&...) {});
    EXPECT_TRUE(observer.ok());
    EXPECT_NE(observer.value, nullptr);
}

TEST_F(NoAccessibilityBusTest, TheDaemonIsWatchedAndItsBannersArePlaced) {
    Daemon daemon("xfce4-notifyd");
    ASSERT_TRUE(daemon.start());
    const Desktop& desktop = layer->desktop();
    DebugLog log{desktop.systemLog, desktop.folders, desktop.workspace, desktop.clock,
                 desktop.bundle};
    const auto mover = NotificationMover::create(desktop, log);
    mover->setPlacement(Placement::bottomLeft);
    mover->start();
    ASSERT_TRUE(waitUntil([&] { return mover->status() == "Watching xfce4-notifyd"; }))
        << mover->status();

    // The X server's own account of the daemon's windows, through a connection of the test's.
    X11Windows seen;
    ASSERT_TRUE(seen.watch());
    postBanner("Placed", "with no accessibility bus on the desktop");
    const bool placed = waitUntil([&] {
        seen.poll();
        const auto banners = seen.bannersOf(daemon.pid());
        return banners.size() == 1 && banners[0].frame.minX() == 12 &&
               banners[0].frame.maxY() == 900 - 12;
    });
    const auto banners = seen.bannersOf(daemon.pid());
    EXPECT_TRUE(placed) << (banners.empty()
                                ? std::string("no banner")
                                : "the banner is at " + std::to_string(banners[0].frame.minX()) +
                                      "," + std::to_string(banners[0].frame.maxY()));
    mover->stop();
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::testing
