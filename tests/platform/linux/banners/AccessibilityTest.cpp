// The accessibility layer against real notification daemons: their banners as the engine
// reads them, moving them, the events they cause, and a daemon that stops answering.
#include <dbus/dbus.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "DesktopFixture.h"
#include "diagnostics/ElementTreeDescription.h"
#include "engine/Classification.h"
#include "platform/AccessibilityReaders.h"
#include "platform/linux/atspi/AccessibilityBus.h"
#include "platform/linux/x11/X11Windows.h"

namespace quillmoor::linuxdesktop::testing {
namespace {

Rect unionOf(const std::vector<Rect>& frames) {
    Rect result = frames.front();
    for (const Rect& frame : frames) {
        result = rectUnion(result, frame);
    }
    return result;
}

std::vector<Rect> sorted(std::vector<Rect> frames) {
    std::sort(frames.begin(), frames.end(), [](const Rect& a, const Rect& b) {
        return std::pair(a.origin.y, a.origin.x) < std::pair(b.origin.y, b.origin.x);
    });
    return frames;
}

bool framesBecome(ProcessId pid, const std::vector<Rect>& expected) {
    return waitUntil([&] { return sorted(daemonWindowFrames(pid)) == expected; });
}

// Reads the daemon's frames into `frames` and tells whether they held for a while: a daemon
// may resize or re-stack a banner a moment after showing it.
bool framesHold(ProcessId pid, std::vector<Rect>& frames) {
    const auto before = sorted(daemonWindowFrames(pid));
    pump(100ms);
    frames = sorted(daemonWindowFrames(pid));
    return frames == before;
}

std::vector<Rect> shifted(const std::vector<Rect>& frames, double dx, double dy) {
    std::vector<Rect> result;
    for (const Rect& frame : frames) {
        result.push_back(
            Rect::make(frame.minX() + dx, frame.minY() + dy, frame.width(), frame.height()));
    }
    return sorted(result);
}

// notification-daemon shows one banner at a time and queues the rest.
std::size_t bannersShownAtOnce(const std::string& daemon, std::size_t posted) {
    return daemon == "notification-daemon" ? 1 : posted;
}

// The accessibility events and cache updates one process sends on the accessibility bus, as a
// client of the bus of its own hears them.
class BusSignalsOf {
  public:
    explicit BusSignalsOf(ProcessId pid) : pid_(pid) {
        const auto address = reachableAccessibilityBus();
        if (!address) {
            return;
        }
        DBusError error;
        dbus_error_init(&error);
        connection_ = dbus_connection_open_private(address->c_str(), &error);
        if (connection_ == nullptr || !dbus_bus_register(connection_, &error)) {
            dbus_error_free(&error);
            return;
        }
        for (const char* rule : {"type='signal',interface='org.a11y.atspi.Event.Object'",
                                 "type='signal',interface='org.a11y.atspi.Cache'"}) {
            dbus_bus_add_match(connection_, rule, nullptr);
        }
        dbus_connection_flush(connection_);
        registered_ = true;
    }
    BusSignalsOf(const BusSignalsOf&) = delete;
    BusSignalsOf& operator=(const BusSignalsOf&) = delete;
    ~BusSignalsOf() {
        if (connection_ != nullptr) {
            dbus_connection_close(connection_);
            dbus_connection_unref(connection_);
        }
    }

    bool listening() const { return registered_; }

    // How many came so far.
    int count() {
        if (!registered_) {
            return 0;
        }
        (void)dbus_connection_read_write(connection_, 0);
        while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
            if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_SIGNAL &&
                sentByProcess(dbus_message_get_sender(message))) {
                ++count_;
            }
            dbus_message_unref(message);
        }
        return count_;
    }

  private:
    bool sentByProcess(const char* sender) {
        if (sender == nullptr) {
            return false;
        }
        const auto known = senders_.find(sender);
        if (known != senders_.end()) {
            return known->second;
        }
        DBusMessage* call =
            dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", "GetConnectionUnixProcessID");
        dbus_message_append_args(call, DBUS_TYPE_STRING, &sender, DBUS_TYPE_INVALID);
        DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(connection_, call, 1000, nullptr);
        dbus_message_unref(call);
        dbus_uint32_t pid = 0;
        if (reply != nullptr) {
            (void)dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID);
            dbus_message_unref(reply);
        }
        return senders_[sender] = static_cast<ProcessId>(pid) == pid_;
    }

    ProcessId pid_;
    DBusConnection* connection_ = nullptr;
    bool registered_ = false;
    int count_ = 0;
    std::map<std::string, bool> senders_;
};

class DaemonTest : public LinuxDesktopTest, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override { ASSERT_TRUE(daemon.start()) << GetParam() << " did not start"; }

    // Posts `count` banners and waits until the daemon shows them at their final size: a
    // daemon may resize a banner after showing it (notification-daemon maps it 92 px high and
    // fits it to its text a moment later), so the frames count once they hold for a while.
    std::vector<Rect> showBanners(std::size_t count, int expireMs = 20000) {
        for (std::size_t i = 0; i < count; ++i) {
            postBanner("Banner " + std::to_string(i + 1), "from the accessibility test", expireMs);
        }
        const std::size_t shown = bannersShownAtOnce(GetParam(), count);
        std::vector<Rect> frames;
        EXPECT_TRUE(
            waitUntil([&] { return framesHold(daemon.pid(), frames) && frames.size() == shown; }));
        return frames;
    }

    // The host of the only screen, after the layer found the daemon's windows.
    AXUIElement onlyHost() {
        const auto windows = readElementArrayAttribute(ax(), application(), ax::windows);
        EXPECT_EQ(windows.size(), 1u);
        return windows.empty() ? AXUIElement() : windows.front();
    }

    Accessibility& ax() { return layer->desktop().accessibility; }
    AXUIElement application() { return ax().createApplication(daemon.pid()); }

    Daemon daemon{GetParam()};
};

TEST_P(DaemonTest, PresentsOneHostPerScreenWithTheBannersAsItsChildren) {
    const auto frames = showBanners(2);
    ASSERT_TRUE(waitUntil([&] { return ax().isProcessTrusted(false); }));
    const auto running = layer->desktop().workspace.runningApplications();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].processIdentifier, daemon.pid());
    EXPECT_EQ(running[0].bundleIdentifier, std::string(notificationCenterBundleIdentifier));

    const AXUIElement host = onlyHost();
    EXPECT_EQ(readStringAttribute(ax(), host, ax::role), std::string(ax::windowRole));
    const auto hostFrame = readFrame(ax(), host);
    ASSERT_TRUE(hostFrame);
    EXPECT_EQ(*hostFrame, Rect::make(0, 0, 1440, 900));

    // The engine's own classifier finds the banners and their union.
    const WindowKind kind = classifyWindow(ax(), host, *hostFrame);
    ASSERT_TRUE(kind.isBanner()) << kind.description();
    EXPECT_EQ(kind.bannerRect(), unionOf(frames));

    const auto banners = readElementArrayAttribute(ax(), host, ax::children);
    ASSERT_EQ(banners.size(), frames.size());
    for (const AXUIElement& banner : banners) {
        EXPECT_EQ(readStringAttribute(ax(), banner, ax::subrole),
                  std::string("AXNotificationCenterBanner"));
        EXPECT_FALSE(readElementArrayAttribute(ax(), banner, ax::children).empty());
    }
    // Inside a banner the daemon's own elements, with the text it shows.
    const std::string tree = describeElementTree(ax(), host);
    EXPECT_NE(tree.find("Banner 1"), std::string::npos) << tree;
}

// A GTK application sends the bus every change of its accessible elements once any client
// of the bus has called it, whether anyone listens or not. Banners read from the X server
// need nothing of the daemon there: placing them must not make it (and the bus) work for
// every banner it shows from then on.
TEST_P(DaemonTest, PlacingBannersReadFromTheXServerLeavesTheDaemonQuietOnTheBus) {
    BusSignalsOf daemonSignals(daemon.pid());
    ASSERT_TRUE(daemonSignals.listening());
    // The banners as the X server shows them: reading them over the bus would call the daemon.
    X11Windows seen;
    ASSERT_TRUE(seen.watch());
    const auto frames = [&] {
        seen.poll();
        std::vector<Rect> result;
        for (const auto& window : seen.bannersOf(daemon.pid())) {
            result.push_back(window.frame);
        }
        return sorted(result);
    };
    std::vector<Rect> shown;
    const auto show = [&](const std::string& title, std::size_t posted) {
        postBanner(title, "from the accessibility test");
        return waitUntil([&] {
            const auto before = frames();
            pump(100ms);
            shown = frames();
            return shown == before && shown.size() == bannersShownAtOnce(GetParam(), posted);
        });
    };
    ASSERT_TRUE(show("Banner 1", 1));
    ASSERT_TRUE(waitUntil([&] { return ax().isProcessTrusted(false); }));
    const AXUIElement host = onlyHost();
    ASSERT_TRUE(classifyWindow(ax(), host, Rect::make(0, 0, 1440, 900)).isBanner());
    const auto before = shown;
    ASSERT_EQ(ax().setAttributeValue(host, ax::position, AXValue{Point{-300, 400}}), ax::success);
    ASSERT_TRUE(waitUntil([&] { return frames() == shifted(before, -300, 400); }));
    ASSERT_TRUE(show("Banner 2", 2));
    pump(300ms);
    EXPECT_EQ(daemonSignals.count(), 0);

    // What the bus alone tells (the banners' content, for the window dump) is read over it,
    // and from then on the daemon does send: the count above could see it.
    EXPECT_NE(describeElementTree(ax(), host).find("Banner"), std::string::npos);
    ASSERT_TRUE(show("Banner 3", 3));
    EXPECT_TRUE(waitUntil([&] { return daemonSignals.count() > 0; }, 5s));
}

TEST_P(DaemonTest, MovingTheHostMovesEveryBannerByTheSameAmount) {
    const auto frames = showBanners(3);
    const AXUIElement host = onlyHost();
    ASSERT_EQ(ax().isAttributeSettable(host, ax::position).value, true);

    ASSERT_EQ(ax().setAttributeValue(host, ax::position, AXValue{Point{-300, 400}}), ax::success);
    EXPECT_TRUE(framesBecome(daemon.pid(), shifted(frames, -300, 400)));
    EXPECT_EQ(readPosition(ax(), host), (Point{-300, 400}));

    ASSERT_EQ(ax().setAttributeValue(host, ax::position, AXValue{Point{0, 0}}), ax::success);
    EXPECT_TRUE(framesBecome(daemon.pid(), frames));
}

TEST_P(DaemonTest, ABannerShownOnAMovedHostLandsAtOnceAtItsPlaceOnTheHost) {
    ASSERT_TRUE(waitUntil([&] { return ax().isProcessTrusted(false); }));
    const AXUIElement host = onlyHost();
    auto observer = ax().createObserver(daemon.pid(), [](auto&&...) {});
    ASSERT_TRUE(observer.ok());
    observer.value->addToMainRunLoop();

    // The host is moved as the engine moves it for a placement along the top, keeping the
    // stack's left edge and the daemon's own height, though lower down: the stack stays
    // clear of the pointer at the screen's centre, where a daemon keeps a banner open.
    ax().setStackAlignment(StackAlignment{Alignment::start, std::nullopt});
    // A host moved before it showed any banner was placed for a banner the engine could
    // only guess at: its first banner stays where the daemon put it, and the host reads as
    // unmoved, for the engine to place it once.
    ASSERT_EQ(ax().setAttributeValue(host, ax::position, AXValue{Point{-500, 500}}), ax::success);
    const std::vector<Rect> first = showBanners(1, 3000);
    pump(100ms);
    EXPECT_EQ(daemonWindowFrames(daemon.pid()), first);
    EXPECT_EQ(readPosition(ax(), host), (Point{0, 0}));
    ASSERT_EQ(ax().setAttributeValue(host, ax::position, AXValue{Point{-500, 500}}), ax::success);
    EXPECT_TRUE(framesBecome(daemon.pid(), shifted(first, -500, 500)));
    const auto firstBanner = readElementArrayAttribute(ax(), host, ax::children);
    ASSERT_EQ(firstBanner.size(), 1u);

    // Once the host has shown banners, a new one lands at once. Every daemon shows its first
    // banner near the top; moved, it is far lower. The host may have moved a little since: a
    // daemon that resizes its banner (notification-daemon sizes it twice) changes the stack,
    // which is placed again from its new union.
    postBanner("Banner", "on a moved host");
    std::vector<Rect> moved;
    std::optional<Point> offset;
    ASSERT_TRUE(waitUntil(
        [&] {
            const bool held = framesHold(daemon.pid(), moved);
            offset = readPosition(ax(), host);
            const auto banners = readElementArrayAttribute(ax(), host, ax::children);
            return held && banners.size() == 1 && banners != firstBanner && moved.size() == 1 &&
                   moved[0].minY() > 450;
        },
        10s))
        << "the banner stayed at " << (moved.empty() ? 0 : moved[0].minY());
    ASSERT_TRUE(offset);
    ASSERT_EQ(ax().setAttributeValue(host, ax::position, AXValue{Point{0, 0}}), ax::success);
    ASSERT_TRUE(waitUntil([&] { return daemonWindowFrames(daemon.pid()) != moved; }));
    EXPECT_EQ(moved, shifted(daemonWindowFrames(daemon.pid()), offset->x, offset->y));
}

struct Seen {
    std::string name;
    AXUIElement element;
};

TEST_P(DaemonTest, EventsTellOfBannersShownAndClosed) {
    ASSERT_TRUE(waitUntil([&] { return ax().isProcessTrusted(false); }));
    std::vector<Seen> seen;
    int context = 0;
    auto observer = ax().createObserver(
        daemon.pid(), [&](const AXUIElement& element, const std::string& name, void* given) {
            EXPECT_EQ(given, &context);
            seen.push_back(Seen{name, element});
        });
    ASSERT_TRUE(observer.ok());
    const AXUIElement app = application();
    for (auto name : {ax::windowCreated, ax::created, ax::elementDestroyed, ax::childrenChanged}) {
        EXPECT_EQ(observer.value->addNotification(app, name, &context), ax::success);
    }
    EXPECT_EQ(observer.value->addNotification(app, ax::created, &context),
              ax::notificationAlreadyRegistered);
    const AXUIElement host = onlyHost();
    for (auto name : {ax::childrenChanged, ax::created, ax::elementDestroyed, ax::moved}) {
        EXPECT_EQ(observer.value->addNotification(host, name, &context), ax::success);
    }
    observer.value->addToMainRunLoop();

    auto sawFor = [&](std::string_view name, const AXUIElement& element) {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const Seen& s) { return s.name == name && s.element == element; });
    };
    postBanner("Short", "closes soon", 3000);
    ASSERT_TRUE(waitUntil([&] { return sawFor(ax::windowCreated, host); }));
    const auto banners = readElementArrayAttribute(ax(), host, ax::children);
    ASSERT_EQ(banners.size(), 1u);
    if (GetParam() != "notification-daemon") {
        postBanner("Second", "stays");
        EXPECT_TRUE(waitUntil([&] { return sawFor(ax::childrenChanged, host); }));
    }
    EXPECT_TRUE(waitUntil([&] { return sawFor(ax::elementDestroyed, banners[0]); })) << [&] {
        std::string names;
        for (const Seen& s : seen) {
            names += s.name + (s.element == banners[0] ? "(first) " : " ");
        }
        return names + "; frames now " + std::to_string(daemonWindowFrames(daemon.pid()).size());
    }();

    // Without the run loop, nothing is delivered. Another observer, on the run loop, hears of
    // the next banner: by then the first would have heard of it too.
    observer.value->removeFromMainRunLoop();
    seen.clear();
    std::vector<std::string> markers;
    auto marker = ax().createObserver(daemon.pid(), [&](const AXUIElement&, const std::string& name,
                                                        void*) { markers.push_back(name); });
    ASSERT_TRUE(marker.ok());
    EXPECT_EQ(marker.value->addNotification(app, ax::windowCreated, nullptr), ax::success);
    EXPECT_EQ(marker.value->addNotification(host, ax::childrenChanged, nullptr), ax::success);
    marker.value->addToMainRunLoop();
    postBanner("Third", "unseen");
    ASSERT_TRUE(waitUntil([&] { return !markers.empty(); })) << "no observer heard of it";
    EXPECT_TRUE(seen.empty()) << seen.size() << " notifications came, the first " << seen[0].name;
}

INSTANTIATE_TEST_SUITE_P(Daemons, DaemonTest, ::testing::ValuesIn(suiteDaemons()),
                         [](const auto& test) {
                             std::string name = test.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

class MateTest : public LinuxDesktopTest {
  protected:
    Daemon daemon{"mate-notification-daemon"};
};

// mate-notification-daemon re-stacks every banner when one closes, without any event for
// the moves; the banners must stay together on the moved host, placed again from the
// stack's new union with the edge of the placement kept (here the bottom).
TEST_F(MateTest, ABannerClosingInAMovedStackKeepsTheStackOnTheHost) {
    ASSERT_TRUE(daemon.start());
    Accessibility& ax = layer->desktop().accessibility;
    ASSERT_TRUE(waitUntil([&] { return ax.isProcessTrusted(false); }));
    auto observer = ax.createObserver(daemon.pid(), [](auto&&...) {});
    observer.value->addToMainRunLoop();
    postBanner("Long 1", "stays", 20000);
    postBanner("Short", "closes soon", 2000);
    postBanner("Long 2", "stays", 20000);
    ASSERT_TRUE(waitUntil([&] { return daemonWindowFrames(daemon.pid()).size() == 3; }));
    const auto three = sorted(daemonWindowFrames(daemon.pid()));
    const AXUIElement host =
        readElementArrayAttribute(ax, ax.createApplication(daemon.pid()), ax::windows).at(0);
    // A new daemon's first banners are shown once it is known not to resize them after the
    // map, a few milliseconds after the X server told of them.
    ASSERT_TRUE(
        waitUntil([&] { return readElementArrayAttribute(ax, host, ax::children).size() == 3; }));
    // Moved as for a placement at the bottom, whose stack keeps its bottom edge.
    ax.setStackAlignment(StackAlignment{Alignment::end, Alignment::end});
    ASSERT_EQ(ax.setAttributeValue(host, ax::position, AXValue{Point{-400, 500}}), ax::success);
    ASSERT_TRUE(framesBecome(daemon.pid(), shifted(three, -400, 500)));
    const double bottom = unionOf(daemonWindowFrames(daemon.pid())).maxY();

    ASSERT_TRUE(waitUntil([&] { return daemonWindowFrames(daemon.pid()).size() == 2; }, 5s));
    std::optional<Point> offset;
    std::vector<Rect> moved;
    EXPECT_TRUE(waitUntil([&] {
        moved = sorted(daemonWindowFrames(daemon.pid()));
        offset = readPosition(ax, host);
        return moved.size() == 2 && std::abs(unionOf(moved).maxY() - bottom) < 1;
    })) << "the stack's bottom moved from "
        << bottom;
    ASSERT_TRUE(offset);
    ASSERT_EQ(ax.setAttributeValue(host, ax::position, AXValue{Point{0, 0}}), ax::success);
    std::vector<Rect> natural;
    ASSERT_TRUE(waitUntil([&] {
        natural = sorted(daemonWindowFrames(daemon.pid()));
        return natural.size() == 2 && natural == shifted(moved, -offset->x, -offset->y);
    })) << "the moved banners were not one stack";
    EXPECT_LT(natural[0].maxY(), natural[1].minY() + 1) << "the daemon's stack overlaps";
}

class RefusingDaemonTest : public LinuxDesktopTest {
  protected:
    Daemon daemon{"lxqt-notificationd"};
};

// Qt answers false to every move over the accessibility bus (lxqt-notificationd, accessibility
// on), but its banners are windows of the X server all the same: they are moved there.
TEST_F(RefusingDaemonTest, ADaemonThatRefusesMovesOverTheBusIsMovedThroughTheXServer) {
    ASSERT_TRUE(daemon.start());
    postBanner("Moved", "Qt does not move this window when asked over the bus");
    Accessibility& ax = layer->accessibility();
    ASSERT_TRUE(waitUntil([&] { return ax.isProcessTrusted(false); }));
    const AXUIElement app = ax.createApplication(daemon.pid());
    std::vector<AXUIElement> hosts;
    ASSERT_TRUE(waitUntil([&] {
        hosts = readElementArrayAttribute(ax, app, ax::windows);
        return hosts.size() == 1 &&
               readElementArrayAttribute(ax, hosts[0], ax::children).size() == 1;
    }));
    const AXUIElement& host = hosts[0];
    const auto banner = readElementArrayAttribute(ax, host, ax::children)[0];
    const Point before = *readPosition(ax, banner);
    EXPECT_EQ(ax.isAttributeSettable(host, ax::position).value, true);

    EXPECT_EQ(ax.setAttributeValue(host, ax::position, AXValue{Point{-500, -300}}), ax::success);
    EXPECT_EQ(readPosition(ax, host), (Point{-500, -300}));
    EXPECT_EQ(layer->accessibility().movability(daemon.pid()), BannerMovability::movable);
    // Where the X server has the window, through a connection of the test's own.
    X11Windows seen;
    ASSERT_TRUE(seen.watch());
    EXPECT_TRUE(waitUntil([&] {
        seen.poll();
        const auto windows = seen.bannersOf(daemon.pid());
        return windows.size() == 1 &&
               windows[0].frame.origin == Point{before.x - 500, before.y - 300};
    })) << "the banner's window did not move";
}

class StoppedDaemonTest : public LinuxDesktopTest {
  protected:
    Daemon daemon{"xfce4-notifyd"};
};

// A daemon that stops answering must cost short waits, never a frozen caller, and be used
// again once it answers.
TEST_F(StoppedDaemonTest, CallsFailQuicklyWhileTheDaemonIsStoppedAndWorkAfterwards) {
    for (const bool skipStopped : {true, false}) {
        SCOPED_TRACE(skipStopped ? "stopped processes skipped" : "waiting for the timeout");
        LinuxDesktop::Options options;
        options.accessibilityCalls.skipStoppedProcesses = skipStopped;
        options.accessibilityCalls.pauseAfterTimeout = 1000ms;
        remake(options);
        ASSERT_TRUE(daemon.start());
        postBanner("Banner", "before the stop");
        ASSERT_TRUE(waitUntil([&] { return daemonWindowFrames(daemon.pid()).size() == 1; }));
        Accessibility& ax = layer->desktop().accessibility;
        ASSERT_TRUE(waitUntil([&] { return ax.isProcessTrusted(false); }));
        const AXUIElement host =
            readElementArrayAttribute(ax, ax.createApplication(daemon.pid()), ax::windows).at(0);
        const auto banners = readElementArrayAttribute(ax, host, ax::children);
        ASSERT_EQ(banners.size(), 1u);

        daemon.pause();
        QElapsedTimer timer;
        timer.start();
        // Hosts and banners come from what was read before; calls into the daemon fail.
        EXPECT_EQ(readElementArrayAttribute(ax, host, ax::children).size(), 1u);
        EXPECT_EQ(ax.copyAttributeValue(banners[0], ax::children).error, ax::cannotComplete);
        EXPECT_EQ(ax.setAttributeValue(host, ax::position, AXValue{Point{-100, 100}}),
                  ax::cannotComplete);
        EXPECT_EQ(readPosition(ax, host), (Point{0, 0}));
        // Each call may wait callTimeout (150 ms) at most, and after one timeout the daemon is
        // skipped; D-Bus's own timeout would be 25 s a call.
        const qint64 took = timer.elapsed();
        std::printf("[ figure ] %s: five calls with the daemon stopped took %lld ms\n",
                    skipStopped ? "skipping stopped processes" : "waiting for the timeout",
                    static_cast<long long>(took));
        EXPECT_LT(took, skipStopped ? 1000 : 2500);

        daemon.resume();
        ASSERT_TRUE(waitUntil(
            [&] {
                return ax.setAttributeValue(host, ax::position, AXValue{Point{-100, 100}}) ==
                       ax::success;
            },
            3s));
        EXPECT_EQ(readPosition(ax, host), (Point{-100, 100}));
        daemon.stop();
    }
}

// The layer hears of a banner through events; if it cannot read the daemon then (stopped,
// or too busy to answer in time), no further event comes once it can: the banner must
// still be found.
TEST_F(StoppedDaemonTest, ABannerShownJustBeforeTheDaemonStoppedIsFoundOnceItGoesOn) {
    ASSERT_TRUE(daemon.start());
    Accessibility& ax = layer->desktop().accessibility;
    ASSERT_TRUE(waitUntil([&] { return ax.isProcessTrusted(false); }));
    const AXUIElement app = ax.createApplication(daemon.pid());
    const AXUIElement host = readElementArrayAttribute(ax, app, ax::windows).at(0);
    bool shown = false;
    auto observer = ax.createObserver(
        daemon.pid(), [&](const AXUIElement& element, const std::string& name, void*) {
            shown = shown || (name == ax::windowCreated && element == host);
        });
    ASSERT_TRUE(observer.ok());
    ASSERT_EQ(observer.value->addNotification(app, ax::windowCreated, nullptr), ax::success);
    observer.value->addToMainRunLoop();

    // The event loop does not run until the daemon is stopped: the layer handles the
    // banner's events only then.
    postBanner("Banner", "shown just before the stop");
    QElapsedTimer timer;
    timer.start();
    while (daemonWindowFrames(daemon.pid()).size() != 1 && timer.elapsed() < 10000) {
        QThread::msleep(10);
    }
    ASSERT_EQ(daemonWindowFrames(daemon.pid()).size(), 1u);
    daemon.pause();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(shown);
    daemon.resume();
    EXPECT_TRUE(waitUntil([&] { return shown; }, 5s)) << "the banner was not found";
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::testing
