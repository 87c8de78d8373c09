/*
 * Checks how NotificationMover attaches to a simulated Notification Center process, subscribes to
 * its events, rescans its windows and lets go again. Tests set up windows, trust and failures
 * first, then start the mover and move a simulated clock with advance, or run what is already due
 * with runDue. Window positions, registrations, status text and pending timers show the outcome.
 * Rescans are counted by reads of the window list, so tests first let the attach's own series run
 * out when they need a steady count.
 */
#include <gtest/gtest.h>

#include "NotificationCenterFixture.h"

namespace quillmoor {
namespace {

using Property = NotificationMover::Property;
using Strings = std::vector<std::string>;

// Compared as whole vectors, so the order of registration matters as well as the names. AXMoved is
// registered only on windows and AXWindowCreated only on the application.
const Strings appNotifications{"AXWindowCreated", "AXCreated", "AXUIElementDestroyed",
                               "AXChildrenChanged"};
const Strings windowNotificationNames{"AXChildrenChanged", "AXCreated", "AXUIElementDestroyed",
                                      "AXMoved"};

class Attachment : public testing::NotificationCenterFixture {
  protected:
    // Every rescan, like every attach, reads the application's window list once.
    int windowListReads() const { return ax.readsOf(ax::windows); }
};

TEST_F(Attachment, StartWhenTrustedAttachesSubscribesAndMovesBanners) {
    auto& window = addBannerWindow();
    makeMover();
    std::vector<Property> told;
    // The listener has to be in place before start, because the changes of trust and status are
    // told during that call. This is why the test uses makeMover and not startedMover.
    mover->addListener([&](Property p) { told.push_back(p); });
    mover->start();
    EXPECT_TRUE(mover->isTrusted());
    EXPECT_EQ(mover->status(), "Watching Notification Center");
    // Trust is told before status, and each just once, so a listener sees no intermediate status
    // on the way.
    EXPECT_EQ(told, (std::vector<Property>{Property::isTrusted, Property::status}));
    EXPECT_FALSE(mover->permissionTask());
    EXPECT_EQ(mover->observedPID(), sim::defaultNotificationCenterPid);
    EXPECT_EQ(ax.registrationsOn(app), appNotifications);
    EXPECT_EQ(ax.registrationsOn(window), windowNotificationNames);
    EXPECT_EQ(window.position, topCenterOrigin);
    EXPECT_EQ(sim.workspace.handlerCount(SystemEvent::didWake), 1);
    EXPECT_EQ(ax.promptCount(), 0);
    expectInvariants();
}

TEST_F(Attachment, SecondStartDoesNothingAlsoAfterStop) {
    sim.accessibility.setTrusted(false);
    startedMover();
    mover->start();
    mover->stop();
    mover->start();
    // Three calls to start leave one prompt and one launch handler: the mover can be started once,
    // and stop does not make it startable again.
    EXPECT_EQ(ax.promptCount(), 1);
    EXPECT_EQ(ax.observersCreated(), 0);
    EXPECT_EQ(sim.workspace.handlerCount(SystemEvent::applicationLaunched), 1);
    advance(10'000);
    EXPECT_FALSE(mover->isTrusted());  // the poll was cancelled by stop
}

TEST_F(Attachment, UntrustedStartPollsUntilThePermissionIsGranted) {
    auto& window = addBannerWindow();
    ax.setTrusted(false);
    startedMover();
    EXPECT_EQ(mover->status(), "Accessibility access required");
    EXPECT_EQ(ax.promptCount(), 1);
    ASSERT_TRUE(mover->permissionTask());
    expectInvariants();

    advance(4000);  // granted 4 s after start; polls run at 0, 1.5, 3 and 4.5 s
    ax.setTrusted(true);
    // This reaches 4499 ms, one short of the poll at 4500. A grant is noticed only by a poll, so
    // for up to 1.5 s the mover goes on reporting that access is missing.
    advance(499);
    EXPECT_FALSE(mover->isTrusted());
    EXPECT_EQ(mover->status(), "Accessibility access required");
    advance(1);
    EXPECT_TRUE(mover->isTrusted());
    EXPECT_EQ(mover->status(), "Watching Notification Center");
    EXPECT_EQ(ax.promptCount(), 1);  // the poll never prompts
    EXPECT_EQ(window.position, topCenterOrigin);
    // The task object is kept after it has succeeded, so its existence alone does not mean that
    // polling is still going on.
    EXPECT_TRUE(mover->permissionTask()->isFinished());
}

TEST_F(Attachment, StopWhileWaitingForPermissionEndsThePoll) {
    ax.setTrusted(false);
    startedMover();
    advance(1000);
    mover->stop();
    // Access is granted only after stop, so a poll that survived would find it and attach; no
    // observer may be created.
    ax.setTrusted(true);
    advance(5000);
    EXPECT_FALSE(mover->isTrusted());
    EXPECT_EQ(ax.observersCreated(), 0);
    EXPECT_EQ(mover->status(), "Accessibility access required");
    EXPECT_EQ(sim.scheduler.pendingTimers(), 0u);
}

TEST_F(Attachment, AttachWhileUntrustedChangesNothing) {
    makeMover();
    // Even a forced attach gives way to missing trust, and it leaves the initial status in place
    // rather than reporting an error.
    mover->attach(true);
    EXPECT_EQ(mover->status(), "Starting\u2026");
    EXPECT_EQ(ax.observersCreated(), 0);
}

TEST_F(Attachment, UnforcedAttachToTheSameProcessChangesNothingForcedOneStartsAfresh) {
    auto& window = addBannerWindow();
    startedMover();
    // The attach's last rescan comes at 1450 ms, so after 2000 ms no leftover rescan can add reads
    // to the counts below.
    advance(2000);
    std::vector<Property> told;
    mover->addListener([&](Property p) { told.push_back(p); });
    // Clears the first attach's observer, registrations and position sets, so the figures below
    // belong to the second attach alone.
    ax.resetCounters();

    mover->attach(false);
    EXPECT_EQ(ax.observersCreated(), 0);
    EXPECT_EQ(ax.totalReads(), 0);
    EXPECT_TRUE(told.empty());

    mover->attach(true);
    EXPECT_EQ(ax.observersCreated(), 1);
    EXPECT_EQ(ax.liveObservers(), 1);  // the old observer is gone
    // Put back first, then moved again by the fresh evaluation.
    ASSERT_EQ(ax.positionSets().size(), 2u);
    EXPECT_EQ(ax.positionSets()[0].position, systemFrame.origin);
    EXPECT_EQ(ax.positionSets()[1].position, topCenterOrigin);
    EXPECT_EQ(ax.registrationsOn(window), windowNotificationNames);
    const int readsAfterAttach = windowListReads();
    // Runs what is due without moving the clock, which shows that the first rescan of the series
    // has no delay. The attach itself had already read the list once.
    sim.scheduler.runDue();  // a new series starts with delay 0
    EXPECT_EQ(windowListReads(), readsAfterAttach + 1);
    expectInvariants();
}

TEST_F(Attachment, NotificationCenterGoneDetachesAndSaysSo) {
    auto& window = addBannerWindow();
    startedMover();
    ASSERT_EQ(window.position, topCenterOrigin);
    sim.quitNotificationCenter();
    // An unforced attach is enough here, since it is skipped only while the observed process is
    // still the current one.
    mover->attach(false);
    EXPECT_EQ(window.position, systemFrame.origin);  // put back before detaching
    EXPECT_EQ(mover->status(), "Notification Center is not running");
    expectInvariants();
    EXPECT_FALSE(mover->hasObserver());
}

TEST_F(Attachment, ObserverCreationFailureLeavesTheMoverDetached) {
    addBannerWindow();
    ax.failObserverCreation(ax::cannotComplete);
    startedMover();
    EXPECT_EQ(mover->status(), "Could not observe Notification Center");
    EXPECT_EQ(systemLogMessages(), Strings{"AXObserverCreate failed for pid 501"});
    EXPECT_EQ(sim.systemLog.entries[0].level, LogLevel::error);
    // A banner was waiting, but without an observer the mover must not touch it.
    EXPECT_TRUE(ax.positionSets().empty());
    expectInvariants();
    // The next system event tries again.
    ax.failObserverCreation(ax::success);
    // The launch event leads to a fresh attach within the emit call; the clock is not advanced
    // before the status is checked.
    sim.workspace.emit(SystemEvent::applicationLaunched);
    EXPECT_EQ(mover->status(), "Watching Notification Center");
}

TEST_F(Attachment, FailedRegistrationsAreLoggedOnlyWhileDebugLogging) {
    auto& window = addBannerWindow();
    // Two different failures: AXCreated is reported as already registered, AXMoved as unsupported.
    // Only the second is logged below, since a registration that already exists does what was
    // wanted.
    ax.setRegistrationResult(ax::created, ax::notificationAlreadyRegistered);
    window.registrationResults["AXMoved"] = ax::notificationUnsupported;
    startedMover();
    EXPECT_TRUE(sim.systemLog.entries.empty());

    mover->stop();
    sim.systemLog.entries.clear();
    // A stopped mover cannot be started again, so the second half needs a new one, with debug
    // logging on before its start. The application's registrations then number eight: four tries
    // by each mover, failed ones included.
    makeMover();
    turnOnDebugLog();
    mover->start();
    Strings registrationMessages;
    for (const auto& m : systemLogMessages()) {
        // Searching backwards from position 0 matches only at the start, so this is a prefix test
        // that passes over the other debug messages.
        if (m.rfind("could not register", 0) == 0) {
            registrationMessages.push_back(m);
        }
    }
    EXPECT_EQ(registrationMessages, Strings{"could not register AXMoved: -25207"});
    // Every name was still tried, and the attach counts as done.
    EXPECT_EQ(ax.registrationsOn(app).size(), 8u);
    EXPECT_EQ(mover->status(), "Watching Notification Center");
}

// The gaps are 0, 100, 350 and 1000 ms, each counted from the rescan before. The checks stop 1 ms
// short of the second and third rescans to pin the times exactly, and the last minute shows that
// the series ends.
TEST_F(Attachment, RescanSeriesFollowsItsDelays) {
    addBannerWindow();
    startedMover();  // the attach's series: rescans at 0, 100, 450 and 1450 ms
    // Includes the attach's read and the rescan at delay 0, which has run by now; otherwise the
    // count would change during the next 99 ms.
    const int afterFirst = windowListReads();
    advance(99);
    EXPECT_EQ(windowListReads(), afterFirst);
    advance(1);
    EXPECT_EQ(windowListReads(), afterFirst + 1);
    advance(349);
    EXPECT_EQ(windowListReads(), afterFirst + 1);
    advance(1);
    EXPECT_EQ(windowListReads(), afterFirst + 2);
    advance(1000);
    EXPECT_EQ(windowListReads(), afterFirst + 3);
    advance(60'000);
    EXPECT_EQ(windowListReads(), afterFirst + 3);
    EXPECT_TRUE(mover->pendingEvaluation()->isFinished());
}

TEST_F(Attachment, AServiceThatTellsOfEveryChangeIsNotLookedAtAgainLater) {
    auto& window = addBannerWindow();
    // With this set, the follow-up rescans at 100, 450 and 1450 ms drop out and a single look
    // remains. It also comes without the 15 ms wait that otherwise follows a move event.
    ax.setTellsEveryChange(true);
    startedMover();
    const int afterFirst = windowListReads();
    ax.post(window, ax::moved);
    sim.scheduler.runDue();
    EXPECT_EQ(windowListReads(), afterFirst + 1);  // the event's own look, at once
    advance(60'000);
    EXPECT_EQ(windowListReads(), afterFirst + 1);
    EXPECT_TRUE(mover->pendingEvaluation()->isFinished());
}

TEST_F(Attachment, RescansPickUpWindowsThatAppearedWithoutAnEvent) {
    startedMover();
    // Added after start with no event posted, so only the rescan at 100 ms can find it, subscribe
    // to it and move it.
    auto& late = addBannerWindow();
    advance(100);
    EXPECT_EQ(ax.registrationsOn(late), windowNotificationNames);
    EXPECT_EQ(late.position, topCenterOrigin);
}

TEST_F(Attachment, ABurstOfEventsIsFollowedByOneSeriesAfterItsLastEvent) {
    auto& window = addBannerWindow();
    startedMover();
    advance(2000);
    const int before = windowListReads();
    // Posts 21 events, from 0 to 200 ms. Each restarts the 15 ms wait, and with 10 ms between them
    // the wait never runs out during the burst.
    for (int t = 0; t <= 200; t += 10) {
        ax.post(window, ax::moved);
        // No step after the last event, so the following 14 + 1 ms are counted from it: the first
        // rescan falls at 215 ms and the second at 315.
        if (t < 200) {
            advance(10);
        }
    }
    advance(14);
    EXPECT_EQ(windowListReads(), before);
    advance(1);
    EXPECT_EQ(windowListReads(), before + 1);
    advance(100);
    EXPECT_EQ(windowListReads(), before + 2);
}

TEST_F(Attachment, WindowCreatedSubscribesAndEvaluatesAtOnce) {
    startedMover();
    advance(2000);
    auto& window = addBannerWindow();
    // The event is handled inside post, so the new window is subscribed to and moved before any
    // timer runs.
    ax.post(app, ax::windowCreated, window);
    EXPECT_EQ(window.position, topCenterOrigin);  // before any rescan
    EXPECT_EQ(ax.registrationsOn(window), windowNotificationNames);

    // Again for a window already observed: no new registrations, one evaluation, a series.
    const int positionReads = window.reads["AXPosition"];
    const int listReads = windowListReads();
    ax.post(app, ax::windowCreated, window);
    EXPECT_EQ(ax.registrationsOn(window).size(), 4u);
    EXPECT_EQ(window.reads["AXPosition"], positionReads + 1);
    // Two creation events were posted, but only one list read follows: a new series takes the
    // place of the pending one instead of adding to it.
    sim.scheduler.runDue();
    EXPECT_EQ(windowListReads(), listReads + 1);
}

TEST_F(Attachment, DestroyedWindowIsForgottenWithoutARescan) {
    auto& window = addBannerWindow();
    startedMover();
    advance(2000);
    const AXUIElement w = element(window);
    ASSERT_TRUE(mover->hosts().contains(w));
    const int before = windowListReads();
    // A window the mover has a record of is dropped on the spot from both hosts and
    // observedWindows, and since its removal is fully dealt with, no series is started.
    ax.post(window, ax::elementDestroyed);
    EXPECT_FALSE(mover->hosts().contains(w));
    EXPECT_FALSE(mover->observedWindows().contains(w));
    advance(2000);
    EXPECT_EQ(windowListReads(), before);

    // An element without a record starts a series 15 ms later.
    auto& other = ax.newElement();
    // Nothing is recorded for this element, so the mover cannot tell what changed and falls back
    // on rescanning.
    ax.post(app, ax::elementDestroyed, other);
    advance(14);
    EXPECT_EQ(windowListReads(), before);
    advance(1);
    EXPECT_EQ(windowListReads(), before + 1);
}

TEST_F(Attachment, EventsAreLoggedByName) {
    auto& window = addBannerWindow();
    sim.settings.values["debugLoggingEnabled"] = true;
    startedMover();
    // Drops the messages logged while attaching, so that entry 0 is the one caused by the event
    // below.
    sim.systemLog.entries.clear();
    ax.post(window, ax::childrenChanged);
    ASSERT_FALSE(sim.systemLog.entries.empty());
    EXPECT_EQ(sim.systemLog.entries[0].message, "event AXChildrenChanged");
}

TEST_F(Attachment, WindowListJoinsWindowsAndWindowRoleChildren) {
    startedMover();
    auto& listedTwice = ax.addWindow(app, systemFrame, sim::WindowListing::windowsAndChildren);
    auto& onlyWindow = ax.addWindow(app, systemFrame, sim::WindowListing::windowsOnly);
    auto& onlyChild = ax.addWindow(app, systemFrame, sim::WindowListing::childrenOnly);
    ax.addChild(app, "AXMenuBar");
    const auto all = mover->notificationCenterWindows(element(app));
    // The windows attribute comes first, then children with the window role that are not yet in
    // the list. listedTwice therefore appears once, and the menu bar is left out by its role.
    EXPECT_EQ(all, (std::vector<AXUIElement>{element(listedTwice), element(onlyWindow),
                                             element(onlyChild)}));

    // The two sources fail independently: without the windows attribute the children still supply
    // their two windows, and only when both fail is the result empty.
    app.failRead(ax::windows);
    const auto fromChildren = mover->notificationCenterWindows(element(app));
    EXPECT_EQ(fromChildren, (std::vector<AXUIElement>{element(listedTwice), element(onlyChild)}));
    app.failRead(ax::children);
    EXPECT_TRUE(mover->notificationCenterWindows(element(app)).empty());
}

TEST_F(Attachment, StopPutsWindowsBackAndCancelsEveryTask) {
    auto& window = addBannerWindow();
    startedMover();
    // Makes sure a reattach is pending next to the attach's rescan series, so that stop has both
    // kinds of task to cancel.
    mover->scheduleReattach();
    mover->stop();
    EXPECT_EQ(window.position, systemFrame.origin);
    EXPECT_EQ(mover->status(), "Watching Notification Center");  // stop leaves the status
    EXPECT_TRUE(mover->pendingEvaluation()->isCancelled());
    EXPECT_TRUE(mover->reattachTask()->isCancelled());
    EXPECT_EQ(sim.scheduler.pendingTimers(), 0u);
    expectInvariants();
    ax.post(window, ax::moved);  // no callback after detach
    EXPECT_EQ(sim.scheduler.pendingTimers(), 0u);
}

TEST_F(Attachment, TasksNeitherOutliveNorKeepAliveTheMover) {
    addBannerWindow();
    ax.setTrusted(false);
    startedMover();
    // Granting access now makes a surviving permission poll visible: it would attach and create an
    // observer. With the two calls below, three kinds of task are pending when the mover goes
    // away.
    ax.setTrusted(true);
    mover->schedulePendingEvaluation(Milliseconds{15});
    mover->scheduleReattach();
    std::weak_ptr<NotificationMover> weak = mover;
    mover.reset();
    // Expiring at once proves that no pending task or handler holds an owning pointer; one that
    // did would keep the mover alive until its timer ran.
    EXPECT_TRUE(weak.expired());
    ax.resetCounters();
    advance(10'000);
    EXPECT_EQ(ax.totalReads(), 0);
    EXPECT_EQ(ax.observersCreated(), 0);
    sim.workspace.emit(SystemEvent::didWake);  // handlers of a gone mover do nothing
    sim.workspace.emit(SystemEvent::screenParametersChanged);
    EXPECT_EQ(sim.scheduler.pendingTimers(), 0u);
}

TEST_F(Attachment, OpenAccessibilitySettingsOpensThePrivacyLink) {
    // The mover is neither started nor trusted here, so opening the settings must not depend on
    // either.
    makeMover().openAccessibilitySettings();
    EXPECT_EQ(
        sim.workspace.openedURLs,
        Strings{"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"});
}

}  // namespace
}  // namespace quillmoor
