// A desktop without an accessibility bus: no access, said at once, and no observer.
#include <QElapsedTimer>
#include <cstdio>

#include "DesktopFixture.h"
#include "diagnostics/DebugLog.h"
#include "engine/NotificationMover.h"

namespace quillmoor::linuxdesktop::testing {
namespace {

using NoAccessibilityBusTest = LinuxDesktopTest;

TEST_F(NoAccessibilityBusTest, AccessIsMissingAndNothingCanBeObserved) {
    Daemon daemon("xfce4-notifyd");
    ASSERT_TRUE(daemon.start());
    Accessibility& ax = layer->desktop().accessibility;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(ax.isProcessTrusted(true));
    EXPECT_FALSE(ax.isProcessTrusted(false));
    // Said at once: without a bus nothing is waited for (a D-Bus call's own timeout is 25 s).
    const qint64 took = timer.elapsed();
    std::printf("[ figure ] two trust checks without an accessibility bus took %lld ms\n",
                static_cast<long long>(took));
    EXPECT_LT(took, 2000);
    const auto observer = ax.createObserver(daemon.pid(), [](auto&&...) {});
    EXPECT_FALSE(observer.ok());
    EXPECT_EQ(observer.value, nullptr);
    // The daemon is still listed: the engine tells "not trusted" from "not running".
    EXPECT_EQ(layer->desktop().workspace.runningApplications().size(), 1u);
}

TEST_F(NoAccessibilityBusTest, StatusSaysTheBusIsMissingAndHowToGetIt) {
    Daemon daemon("xfce4-notifyd");
    ASSERT_TRUE(daemon.start());
    const Desktop& desktop = layer->desktop();
    DebugLog log{desktop.systemLog, desktop.folders, desktop.workspace, desktop.clock,
                 desktop.bundle};
    const auto mover = NotificationMover::create(desktop, log);
    mover->start();
    EXPECT_EQ(mover->status(), "No accessibility bus: install at-spi2-core");
    mover->stop();
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::testing
