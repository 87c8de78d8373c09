// Screens and hosts on an X server split into two RandR monitors, the way a second monitor
// appears: "left" 1440x900 at the origin (primary) and "right" 1280x1024 beside it.
#include <QProcess>

#include "DesktopFixture.h"
#include "platform/AccessibilityReaders.h"

namespace quillmoor::linuxdesktop::testing {
namespace {

using ScreensTest = LinuxDesktopTest;

TEST_F(ScreensTest, MonitorsAreScreensInScreenSpaceWithTheFirstHoldingTheOrigin) {
    const auto screens = layer->desktop().screens.screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].frame, Rect::make(0, 0, 1440, 900));
    EXPECT_EQ(screens[0].visibleFrame, Rect::make(0, 0, 1440, 900));
    // 124 below the first screen's bottom edge, in a space whose y grows upward.
    EXPECT_EQ(screens[1].frame, Rect::make(1440, -124, 1280, 1024));
    EXPECT_EQ(layer->desktop().screens.mainScreen(), screens[0]);
}

TEST_F(ScreensTest, EachScreenHasAHostAndBannersBelongToTheScreenTheyAreOn) {
    Daemon daemon("xfce4-notifyd");
    ASSERT_TRUE(daemon.start());
    postBanner("Banner", "on the primary monitor");
    ASSERT_TRUE(waitUntil([&] { return daemonWindowFrames(daemon.pid()).size() == 1; }));
    Accessibility& ax = layer->desktop().accessibility;
    ASSERT_TRUE(waitUntil([&] { return ax.isProcessTrusted(false); }));
    const auto hosts =
        readElementArrayAttribute(ax, ax.createApplication(daemon.pid()), ax::windows);
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(readFrame(ax, hosts[0]), Rect::make(0, 0, 1440, 900));
    EXPECT_EQ(readFrame(ax, hosts[1]), Rect::make(1440, 0, 1280, 1024));
    EXPECT_EQ(readElementArrayAttribute(ax, hosts[0], ax::children).size(), 1u);
    EXPECT_TRUE(readElementArrayAttribute(ax, hosts[1], ax::children).empty());
}

TEST_F(ScreensTest, AMonitorRemovedWhileRunningChangesScreensAndHosts) {
    Daemon daemon("xfce4-notifyd");
    ASSERT_TRUE(daemon.start());
    Accessibility& ax = layer->desktop().accessibility;
    ASSERT_TRUE(waitUntil([&] { return ax.isProcessTrusted(false); }));
    const AXUIElement app = ax.createApplication(daemon.pid());
    auto observer = ax.createObserver(daemon.pid(), [](auto&&...) {});
    observer.value->addToMainRunLoop();
    ASSERT_EQ(readElementArrayAttribute(ax, app, ax::windows).size(), 2u);
    int changes = 0;
    auto token = layer->desktop().workspace.addObserver(SystemEvent::screenParametersChanged,
                                                        [&] { ++changes; });

    ASSERT_EQ(QProcess::execute(QStringLiteral("xrandr"),
                                {QStringLiteral("--delmonitor"), QStringLiteral("right")}),
              0);
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }));
    EXPECT_EQ(layer->desktop().screens.screens().size(), 1u);
    // The hosts had followed the screens before the event went out.
    EXPECT_EQ(readElementArrayAttribute(ax, app, ax::windows).size(), 1u);
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::testing
