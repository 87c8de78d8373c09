// Which windows the X server's view takes for a process's banners, against windows a hostile
// client makes on a real X server: only windows their owner made, typed first as
// notifications, of a banner's size.
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "DesktopFixture.h"
#include "platform/linux/x11/X11Windows.h"

namespace quillmoor::linuxdesktop::testing {
namespace {

// A client of its own that makes override-redirect windows with whatever properties it likes.
class WindowMaker {
  public:
    WindowMaker() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~WindowMaker() { xcb_disconnect(connection_); }
    WindowMaker(const WindowMaker&) = delete;
    WindowMaker& operator=(const WindowMaker&) = delete;

    bool ok() const { return xcb_connection_has_error(connection_) == 0; }

    // Maps an override-redirect window with `_NET_WM_PID` set to `claimedPid` (none when 0)
    // and the types named, in that order.
    std::uint32_t show(const Rect& frame, std::uint32_t claimedPid,
                       const std::vector<std::string_view>& types) {
        const std::uint32_t window = xcb_generate_id(connection_);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(
            connection_, XCB_COPY_FROM_PARENT, window, root_,
            static_cast<std::int16_t>(frame.minX()), static_cast<std::int16_t>(frame.minY()),
            static_cast<std::uint16_t>(frame.width()), static_cast<std::uint16_t>(frame.height()),
            0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
            &overrideRedirect);
        if (claimedPid != 0) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"),
                                XCB_ATOM_CARDINAL, 32, 1, &claimedPid);
        }
        std::vector<std::uint32_t> atoms;
        for (const std::string_view type : types) {
            atoms.push_back(atom(type));
        }
        if (!atoms.empty()) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window,
                                atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                                static_cast<std::uint32_t>(atoms.size()), atoms.data());
        }
        xcb_map_window(connection_, window);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return window;
    }

    // Sets the record this program leaves on a window it displaced, with these values.
    void record(std::uint32_t window, const std::vector<std::int32_t>& values) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window,
                            atom("_QUILLMOOR_DISPLACED"), XCB_ATOM_INTEGER, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // Moves a window, without waiting for the X server.
    void move(std::uint32_t window, Point to) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(to.x),
                                        static_cast<std::uint32_t>(to.y)};
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             values);
        xcb_flush(connection_);
    }

  private:
    std::uint32_t atom(std::string_view name) {
        auto* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        const std::uint32_t result = reply != nullptr ? reply->atom : 0;
        std::free(reply);
        return result;
    }

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
};

constexpr std::string_view notification = "_NET_WM_WINDOW_TYPE_NOTIFICATION";

// A watch of the X server and a client that shows one banner of this process's on it,
// seen by the watch.
struct OneBanner {
    X11Windows x11;
    WindowMaker maker;
    ProcessId self = static_cast<ProcessId>(getpid());
    std::uint32_t banner = 0;

    // False when the X server could not be watched or the banner was never seen.
    bool show() {
        if (!x11.watch()) {
            return false;
        }
        banner = maker.show(Rect::make(1000, 16, 400, 90), 0, {notification});
        return waitUntil([&] {
            x11.poll();
            return x11.knows(banner);
        });
    }
};

std::vector<X11Windows::WindowId> bannerIds(const X11Windows& x11, ProcessId pid) {
    std::vector<X11Windows::WindowId> ids;
    for (const auto& window : x11.bannersOf(pid)) {
        ids.push_back(window.id);
    }
    return ids;
}

TEST(X11WindowsTest, OnlyWindowsTheirOwnerMadeAsNotificationsOfABannersSizeAreItsBanners) {
    X11Windows x11;
    ASSERT_TRUE(x11.watch());
    WindowMaker maker;
    ASSERT_TRUE(maker.ok());
    // The windows' maker is this process; the process they claim is another.
    const auto self = static_cast<ProcessId>(getpid());
    constexpr ProcessId claimed = 4242;

    const auto banner = maker.show(Rect::make(1000, 16, 400, 90), 0, {notification});
    const auto claiming = maker.show(Rect::make(1000, 116, 400, 90), claimed, {notification});
    // Qt marks a window that bypasses the window manager ahead of its type: past the mark, a
    // plain normal window (lxqt-notificationd's banners) or a notification is a banner.
    const auto qtBanner =
        maker.show(Rect::make(1000, 216, 300, 210), 0,
                   {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL"});
    const std::vector<X11Windows::WindowId> notBanners = {
        maker.show(Rect::make(700, 500, 400, 90), claimed, {}),   // untyped
        maker.show(Rect::make(700, 600, 400, 90), 0, {}),         // untyped, its own
        maker.show(Rect::make(10, 10, 2, 2), 0, {notification}),  // a 2x2 helper
        maker.show(Rect::make(10, 10, 300, 12), 0, {notification}),
        // A menu that also calls itself a notification is a menu.
        maker.show(Rect::make(300, 300, 338, 120), 0,
                   {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", notification}),
        // Qt's popup menu.
        maker.show(Rect::make(300, 450, 338, 120), 0,
                   {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_POPUP_MENU"}),
    };
    // Until the X server's view took in all of them, the last made last, and the wait of new
    // banners for their owner's sizing (a process not seen before is expected to size them
    // once shown) has ended for all of them at once.
    ASSERT_TRUE(waitUntil([&] {
        x11.poll();
        return x11.knows(notBanners.back()) && x11.bannersOf(self).size() >= 3;
    }));

    EXPECT_EQ(bannerIds(x11, self),
              (std::vector<X11Windows::WindowId>{banner, claiming, qtBanner}));
    EXPECT_TRUE(bannerIds(x11, claimed).empty()) << "a claimed _NET_WM_PID made it a banner";
    for (const auto id : notBanners) {
        EXPECT_TRUE(x11.knows(id));
    }
}

// A Quillmoor that ended without putting banners back left a record on each: where the daemon
// had put it and where it was moved. Only a record of exactly that form is taken.
TEST(X11WindowsTest, ARecordOfADisplacedBannerIsTakenOnlyInItsOwnForm) {
    WindowMaker maker;
    ASSERT_TRUE(maker.ok());
    const auto self = static_cast<ProcessId>(getpid());
    const auto recorded = maker.show(Rect::make(12, 16, 400, 90), 0, {notification});
    maker.record(recorded, {1028, 16, 12, 16});
    const auto longer = maker.show(Rect::make(12, 116, 400, 90), 0, {notification});
    maker.record(longer, {1028, 116, 12, 116, 99});
    const auto shorter = maker.show(Rect::make(12, 216, 400, 90), 0, {notification});
    maker.record(shorter, {1028, 216, 12});

    X11Windows x11;
    ASSERT_TRUE(x11.watch());
    ASSERT_TRUE(waitUntil([&] {
        x11.poll();
        return x11.bannersOf(self).size() == 3;
    }));
    for (const auto& window : x11.bannersOf(self)) {
        if (window.id == recorded) {
            ASSERT_TRUE(window.displaced);
            EXPECT_EQ(window.displaced->first, (Point{1028, 16}));
        } else {
            EXPECT_FALSE(window.displaced) << "a record of another form, on " << window.id;
        }
    }
}

// A process not seen before is expected to size a new banner once it is shown, as
// notification-daemon does 2-5 ms after the map: the banner is held back for that, 6 ms at the
// most, so that it is placed once.
TEST(X11WindowsTest, ANewBannerOfAnUnknownProcessWaitsForItsSizingButNotForLong) {
    using Clock = std::chrono::steady_clock;
    OneBanner one;
    ASSERT_TRUE(one.show());
    const auto seen = Clock::now();
    EXPECT_TRUE(one.x11.bannersOf(one.self).empty()) << "not held back for its sizing";
    ASSERT_TRUE(waitUntil([&] { return !one.x11.bannersOf(one.self).empty(); }, 10s))
        << "held back for good";
    EXPECT_GE(Clock::now() - seen, 5ms);
}

// A daemon that keeps moving its banners keeps the X server's socket busy: each look waits
// only a few milliseconds for the socket to fall quiet, so the changes reach the mover while
// it goes on.
TEST(X11WindowsTest, ALookAtTheXServerEndsWhileAnotherClientKeepsMovingABanner) {
    using Clock = std::chrono::steady_clock;
    OneBanner one;
    ASSERT_TRUE(one.show());
    X11Windows& x11 = one.x11;
    const auto banner = one.banner;
    ASSERT_TRUE(waitUntil([&] {
        x11.poll();
        return !x11.bannersOf(one.self).empty();
    }));

    std::atomic<bool> stop = false;
    std::thread mover([&] {
        WindowMaker other;
        for (int i = 0; !stop; ++i) {
            other.move(banner, Point{1000.0 - (i % 50), 16});
        }
    });
    Clock::duration longest{};
    const auto until = Clock::now() + 500ms;
    int looks = 0;
    while (Clock::now() < until) {
        const auto start = Clock::now();
        x11.poll();
        longest = std::max(longest, Clock::now() - start);
        ++looks;
    }
    stop = true;
    mover.join();
    EXPECT_LT(longest, 200ms) << "one look lasted as long as the other client moved";
    EXPECT_GT(looks, 2);
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::testing
