/*
 * Checks the simulated desktop itself, so that tests built on it can rely on its answers. Each
 * test builds a tree of nodes through `ax`, then works on it through the handles that `ax.element`
 * gives and compares what comes back. Nodes are also changed directly, to set up geometry or
 * faults that the calls must then respect.
 */
#include <gtest/gtest.h>

#include "SimDesktopFixture.h"
#include "platform/AccessibilityReaders.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor {
namespace {

// gtest makes a new fixture for each test, so faults injected in one do not reach the next.
class SimDesktopTest : public testing::SimDesktopFixture {
  protected:
};

TEST_F(SimDesktopTest, ElementsCompareAndHashByIdentity) {
    auto& a = ax.newElement();
    auto& b = ax.newElement();
    EXPECT_EQ(ax.element(a), ax.element(a));
    // Each call makes its own handle, so equality and hash must come from the node behind it.
    EXPECT_EQ(ax.element(a).hashValue(), ax.element(a).hashValue());
    EXPECT_NE(ax.element(a), ax.element(b));
    EXPECT_NE(ax.element(a), AXUIElement{});
}

TEST_F(SimDesktopTest, MovingAWindowCarriesItsSubtree) {
    auto& app = sim.launchNotificationCenter();
    auto& window = ax.addWindow(app, Rect::make(1040, 25, 400, 300));
    auto& banner = ax.addChild(window);
    banner.setFrame(Rect::make(1068, 25, 356, 76));
    ax.addChild(banner).setFrame(Rect::make(1070, 30, 10, 10));
    // Pushed after the plain child, so `children[0]` below is still that child and not the banner
    // itself.
    banner.children.push_back(&banner);  // a cycle must not loop

    const AXUIElement w = ax.element(window);
    ASSERT_EQ(ax.setAttributeValue(w, ax::position, AXValue{Point{514, 25}}), ax::success);
    // Frames are absolute, so the subtree shifts by the window's own change: 514 - 1040 = -526,
    // which takes the banner from 1068 to 542 and its child from 1070 to 544.
    EXPECT_EQ(readFrame(ax, ax.element(banner)), Rect::make(542, 25, 356, 76));
    EXPECT_EQ(readFrame(ax, ax.element(*banner.children[0])), Rect::make(544, 30, 10, 10));
    // Three nodes moved, but just the one requested set is recorded.
    ASSERT_EQ(ax.positionSets().size(), 1u);
    EXPECT_EQ(ax.positionSets()[0].position, (Point{514, 25}));
}

TEST_F(SimDesktopTest, RefusedSetLeavesTheWindow) {
    auto& app = sim.launchNotificationCenter();
    auto& window = ax.addWindow(app, Rect::make(0, 0, 10, 10));
    window.setPositionResult = ax::cannotComplete;
    EXPECT_EQ(ax.setAttributeValue(ax.element(window), ax::position, AXValue{Point{5, 5}}),
              ax::cannotComplete);
    EXPECT_EQ(window.position, (Point{0, 0}));
}

TEST_F(SimDesktopTest, ObserverDeliversOnlyWhileOnTheRunLoopAndRegistered) {
    auto& app = sim.launchNotificationCenter();
    auto& window = ax.addWindow(app, Rect::make(0, 0, 10, 10));
    std::vector<std::string> seen;
    // The address alone matters: the callback must get back the pointer given at registration.
    int context = 0;
    auto created = ax.createObserver(sim::defaultNotificationCenterPid,
                                     [&](const AXUIElement& e, const std::string& name, void* ctx) {
                                         EXPECT_EQ(e, ax.element(window));
                                         EXPECT_EQ(ctx, &context);
                                         seen.push_back(name);
                                     });
    ASSERT_TRUE(created.ok());
    auto observer = std::move(created.value);
    EXPECT_EQ(observer->addNotification(ax.element(app), ax::windowCreated, &context), ax::success);
    // A repeated registration is refused and adds no second delivery, as the single entry in
    // `seen` shows later.
    EXPECT_EQ(observer->addNotification(ax.element(app), ax::windowCreated, &context),
              ax::notificationAlreadyRegistered);
    // This post is dropped, not queued: joining the run loop afterwards does not bring it back.
    ax.post(app, ax::windowCreated, window);
    EXPECT_TRUE(seen.empty());  // not on the run loop yet
    observer->addToMainRunLoop();
    ax.post(app, ax::windowCreated, window);
    ax.post(app, ax::moved, window);  // not registered
    EXPECT_EQ(seen, std::vector<std::string>{"AXWindowCreated"});
    // Destroying the observer ends its registrations, so the next post adds nothing.
    observer.reset();
    ax.post(app, ax::windowCreated, window);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(ax.liveObservers(), 0);
}

TEST_F(SimDesktopTest, InjectedFaults) {
    auto& app = sim.launchNotificationCenter();
    auto& window = ax.addWindow(app, Rect::make(0, 0, 10, 10));
    // Registration can fail by notification name, as here, or on a single node, as on the next
    // line.
    ax.setRegistrationResult(ax::moved, ax::notificationUnsupported);
    window.registrationResults[std::string(ax::created)] = ax::cannotComplete;
    ax.failObserverCreation(ax::cannotComplete);
    EXPECT_EQ(ax.createObserver(1, {}).error, ax::cannotComplete);
    // Setting success clears the fault, so that the next observer can be made.
    ax.failObserverCreation(ax::success);
    auto observer = ax.createObserver(1, {}).value;
    EXPECT_EQ(observer->addNotification(ax.element(window), ax::moved, nullptr),
              ax::notificationUnsupported);
    EXPECT_EQ(observer->addNotification(ax.element(window), ax::created, nullptr),
              ax::cannotComplete);
    // The query itself succeeds and answers no, which differs from a query that fails.
    window.settableOverride = AXResult<bool>{ax::success, false};
    EXPECT_FALSE(ax.isAttributeSettable(ax.element(window), ax::position).value);
    ax.failPointValues(true);
    EXPECT_EQ(ax.createPointValue(Point{1, 1}), std::nullopt);
    // Attempts are listed in order, including these two, which were both refused.
    EXPECT_EQ(ax.registrationsOn(window), (std::vector<std::string>{"AXMoved", "AXCreated"}));
}

TEST_F(SimDesktopTest, WindowListings) {
    auto& app = sim.launchNotificationCenter();
    auto& both = ax.addWindow(app, Rect{}, sim::WindowListing::windowsAndChildren);
    auto& onlyWindows = ax.addWindow(app, Rect{}, sim::WindowListing::windowsOnly);
    auto& onlyChildren = ax.addWindow(app, Rect{}, sim::WindowListing::childrenOnly);
    const AXUIElement a = ax.element(app);
    EXPECT_EQ(readElementArrayAttribute(ax, a, ax::windows),
              (std::vector<AXUIElement>{ax.element(both), ax.element(onlyWindows)}));
    EXPECT_EQ(readElementArrayAttribute(ax, a, ax::children),
              (std::vector<AXUIElement>{ax.element(both), ax.element(onlyChildren)}));
    // `both` leaves the window list, where `onlyWindows` remains. Its node is still used below, so
    // removal must not destroy it; its attributes just stop being readable.
    ax.removeWindow(app, both);
    EXPECT_EQ(readElementArrayAttribute(ax, a, ax::windows).size(), 1u);
    EXPECT_EQ(readStringAttribute(ax, ax.element(both), ax::role), std::nullopt);
}

TEST_F(SimDesktopTest, NotificationCenterIsListedByItsBundleIdentifier) {
    sim.launchNotificationCenter(777);
    ASSERT_EQ(sim.workspace.runningApplications().size(), 1u);
    EXPECT_EQ(sim.workspace.runningApplications()[0].bundleIdentifier,
              "com.apple.notificationcenterui");
    EXPECT_EQ(sim.workspace.runningApplications()[0].processIdentifier, 777);
    sim.quitNotificationCenter();
    EXPECT_TRUE(sim.workspace.runningApplications().empty());
}

}  // namespace
}  // namespace quillmoor
