// What the root window's structure events make of the daemons' windows: which are banners,
// which changes are news to the mover, and where the daemon itself put a window when this
// program's moves and the daemon's cross.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/linux/x11/X11WindowTable.h"

namespace quillmoor::linuxdesktop {
namespace {

using Type = X11WindowTable::Type;
constexpr ProcessId daemon = 4242;
constexpr ProcessId other = 77;

// A banner window as GTK shows one: created override-redirect at a size of its own, typed
// and owned, then placed and mapped.
void showBanner(X11WindowTable& table, X11WindowTable::WindowId id, const Rect& frame) {
    table.created(id, Rect::make(0, 0, 200, 200), true);
    table.learned(id, daemon, Type::notification);
    table.configured(id, frame, true);
    table.mapped(id, true);
}

// A table that knows the two processes to size their banners before mapping them, as most
// daemons do: their banners count from the map on.
X11WindowTable sizedBeforeMap() {
    X11WindowTable table;
    X11WindowTable::WindowId id = 1000;
    for (const ProcessId pid : {daemon, other}) {
        table.created(id, Rect::make(0, 0, 300, 80), true);
        table.learned(id, pid, Type::notification);
        table.mapped(id, true);
        table.stopSizing(id, true);
        table.destroyed(id++);
    }
    (void)table.takeChanged();
    (void)table.takeFresh();
    return table;
}

std::vector<X11WindowTable::WindowId> bannerIds(const X11WindowTable& table, ProcessId pid) {
    std::vector<X11WindowTable::WindowId> ids;
    for (const auto& window : table.bannersOf(pid)) {
        ids.push_back(window.id);
    }
    return ids;
}

TEST(X11WindowTable, ABannerIsAMappedOverrideRedirectNotificationWindowOfTheDaemon) {
    X11WindowTable table = sizedBeforeMap();
    showBanner(table, 1, Rect::make(980, 6, 454, 83));
    // Not banners: a managed window, a tooltip, a window of another process, one without a
    // process id, windows smaller than a banner, one not mapped, and one without a type (no
    // daemon shows its banners untyped; a window of a daemon's that shows no banner may be).
    table.created(2, Rect::make(10, 10, 400, 300), false);
    table.learned(2, daemon, Type::notification);
    table.mapped(2, false);
    table.created(3, Rect::make(10, 10, 80, 20), true);
    table.learned(3, daemon, Type::other);
    table.mapped(3, true);
    table.created(4, Rect::make(10, 10, 300, 80), true);
    table.learned(4, other, Type::notification);
    table.mapped(4, true);
    table.created(5, Rect::make(10, 10, 300, 80), true);
    table.learned(5, std::nullopt, Type::notification);
    table.mapped(5, true);
    table.created(6, Rect::make(-1, -1, 2, 2), true);
    table.learned(6, daemon, Type::notification);
    table.mapped(6, true);
    table.created(9, Rect::make(10, 10, 300, 12), true);
    table.learned(9, daemon, Type::notification);
    table.mapped(9, true);
    table.created(7, Rect::make(10, 10, 300, 80), true);
    table.learned(7, daemon, Type::none);
    table.created(8, Rect::make(20, 120, 300, 80), true);
    table.learned(8, daemon, Type::none);
    table.mapped(8, true);

    EXPECT_EQ(bannerIds(table, daemon), (std::vector<X11WindowTable::WindowId>{1}));
    ASSERT_EQ(table.bannersOf(daemon).front().frame, Rect::make(980, 6, 454, 83));
    EXPECT_EQ(bannerIds(table, other), std::vector<X11WindowTable::WindowId>{4});
    // The untyped one shown is what only the accessibility bus can tell a banner or not.
    EXPECT_TRUE(table.showsUntypedWindows(daemon));
    EXPECT_FALSE(table.showsUntypedWindows(other));
    table.unmapped(8);
    EXPECT_FALSE(table.showsUntypedWindows(daemon));  // the unmapped 7 is not shown

    table.unmapped(1);
    EXPECT_TRUE(table.bannersOf(daemon).empty());
    table.mapped(1, true);
    table.reparented(1, false, Rect{}, true);  // into a window manager's frame
    EXPECT_TRUE(table.bannersOf(daemon).empty());
    table.destroyed(1);
    EXPECT_TRUE(table.bannersOf(daemon).empty());
    EXPECT_EQ(table.find(1), nullptr);
}

TEST(X11WindowTable, PropertiesAreReadOnceAndAgainAtTheMapWhenTheProcessOrABannersTypeWasMissing) {
    X11WindowTable table;
    // xfce4-notifyd makes its banner window override-redirect only after creating it.
    table.created(1, Rect::make(0, 0, 200, 200), false);
    EXPECT_TRUE(table.needsProperties(1));
    table.asking(1);
    EXPECT_FALSE(table.needsProperties(1));  // the answer is on its way
    table.learned(1, daemon, Type::notification);
    table.configured(1, Rect::make(1220, 16, 204, 62), true);
    table.mapped(1, true);
    EXPECT_FALSE(table.needsProperties(1));

    table.created(2, Rect::make(0, 0, 200, 200), true);
    table.asking(2);
    table.learned(2, std::nullopt, Type::none);
    EXPECT_FALSE(table.needsProperties(2));  // not shown yet
    table.mapped(2, true);
    EXPECT_TRUE(table.needsProperties(2));
    table.asking(2);
    table.learned(2, std::nullopt, Type::none);
    EXPECT_FALSE(table.needsProperties(2));  // read again once only
    EXPECT_FALSE(table.needsProperties(99));

    // Qt's banner window of lxqt-notificationd, read as a plain window before Qt typed it.
    table.created(4, Rect::make(0, 0, 200, 200), false);
    table.asking(4);
    table.learned(4, daemon, Type::other);
    table.mapped(4, true);
    EXPECT_TRUE(table.needsProperties(4));
    table.asking(4);
    table.learned(4, daemon, Type::notification);
    EXPECT_FALSE(table.needsProperties(4));

    // The same, mapped while the first answer was on its way: not asked at the map, it is
    // due again once that answer is in.
    table.created(5, Rect::make(0, 0, 200, 200), false);
    table.asking(5);
    table.mapped(5, true);
    EXPECT_FALSE(table.needsProperties(5));
    table.learned(5, daemon, Type::other);
    EXPECT_TRUE(table.needsProperties(5));
    table.asking(5);
    table.learned(5, daemon, Type::notification);
    EXPECT_FALSE(table.needsProperties(5));

    // The X server's word on a window's owner stands; only _NET_WM_PID may come late.
    table.created(3, Rect::make(0, 0, 200, 200), true);
    table.asking(3);
    table.learned(3, std::nullopt, Type::notification);
    table.mapped(3, true);
    EXPECT_FALSE(table.needsProperties(3));
    table.setOwnerFromProperty(true);
    EXPECT_TRUE(table.needsProperties(3));
}

TEST(X11WindowTable, TellsOfEachChangeOfABannerOnceAndOfNothingElse) {
    X11WindowTable table = sizedBeforeMap();
    table.created(1, Rect::make(0, 0, 200, 200), true);
    table.learned(1, daemon, Type::notification);
    EXPECT_TRUE(table.takeChanged().empty());  // not shown yet
    table.mapped(1, true);
    EXPECT_TRUE(table.mayContinue());
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    EXPECT_TRUE(table.takeChanged().empty());
    table.configured(1, Rect::make(980, 91, 454, 83), true);
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    table.created(2, Rect::make(5, 5, 300, 300), false);
    table.mapped(2, false);
    table.configured(2, Rect::make(50, 5, 300, 300), false);
    EXPECT_TRUE(table.takeChanged().empty());
    table.unmapped(1);
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
}

TEST(X11WindowTable, ThisProgramsMovesAreNoNewsAndTheDaemonsStayKnownWhenTheyCross) {
    X11WindowTable table = sizedBeforeMap();
    showBanner(table, 1, Rect::make(980, 6, 454, 83));
    (void)table.takeChanged();
    ASSERT_EQ(table.takeBanners(daemon).front().placedByOwner, (Point{980, 6}));
    EXPECT_FALSE(table.takeBanners(daemon).front().placedByOwner);

    table.moving(1, Point{12, 805});
    table.configured(1, Rect::make(12, 805, 454, 83), true);
    EXPECT_TRUE(table.takeChanged().empty());
    EXPECT_EQ(table.bannersOf(daemon).front().frame, Rect::make(12, 805, 454, 83));
    EXPECT_FALSE(table.bannersOf(daemon).front().placedByOwner);

    // Moved before the daemon's re-stack of it was known: the X server applies the daemon's
    // move first, then this one. The window ends where this program put it, but its place is
    // where the daemon put it.
    table.moving(1, Point{12, 805});
    table.configured(1, Rect::make(980, 91, 454, 83), true);
    table.configured(1, Rect::make(12, 805, 454, 83), true);
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    const auto banner = table.takeBanners(daemon).front();
    EXPECT_EQ(banner.frame, Rect::make(12, 805, 454, 83));
    EXPECT_EQ(banner.placedByOwner, (Point{980, 91}));

    // A move that resizes as well (the daemon's resize came between) is news, but not the
    // daemon's move.
    table.moving(1, Point{12, 700});
    table.configured(1, Rect::make(12, 700, 454, 100), true);
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    EXPECT_FALSE(table.takeBanners(daemon).front().placedByOwner);
}

TEST(X11WindowTable, ABannerReadBeforeItsMoveIsToldOfStandsWhereItWasMoved) {
    X11WindowTable table = sizedBeforeMap();
    showBanner(table, 1, Rect::make(1085, 172, 339, 62));
    (void)table.takeBanners(daemon);
    table.moving(1, Point{12, 748});
    table.recorded(1, Point{1085, 172}, Point{12, 748});
    auto banner = table.takeBanners(daemon).front();
    EXPECT_EQ(banner.frame, Rect::make(12, 748, 339, 62));
    EXPECT_FALSE(banner.placedByOwner);
    EXPECT_EQ(X11WindowTable::displacedFrom(banner), (Point{1085, 172}));

    // The daemon resizes it before the move reaches the X server: a new size, the same place.
    table.configured(1, Rect::make(1085, 172, 339, 80), true);
    banner = table.takeBanners(daemon).front();
    EXPECT_EQ(banner.frame, Rect::make(12, 748, 339, 80));
    EXPECT_FALSE(banner.placedByOwner);

    table.configured(1, Rect::make(12, 748, 339, 80), true);
    EXPECT_EQ(table.takeBanners(daemon).front().frame, Rect::make(12, 748, 339, 80));
    EXPECT_TRUE(table.find(1)->moves.empty());
}

TEST(X11WindowTable, AManagedWindowIsToldOfByItsFrame) {
    // KWin frames Plasma's popup (window 7) in frame 70, 2 px of border on each side: the
    // popup is created at the root, reparented into the frame, and then listed as managed.
    X11WindowTable table = sizedBeforeMap();
    table.created(7, Rect::make(1072, 751, 332, 69), false);
    table.created(70, Rect::make(1070, 749, 336, 73), false);
    table.mapped(70, false);
    table.reparented(7, false, Rect::make(2, 2, 0, 0), false);
    table.managed(7, 70, Rect::make(1072, 751, 332, 69), Rect::make(1070, 749, 336, 73), true);
    table.learned(7, daemon, Type::notification);
    table.stopSizing(7, true);
    auto banner = table.takeBanners(daemon);
    ASSERT_EQ(banner.size(), 1U);
    EXPECT_EQ(banner.front().frame, Rect::make(1072, 751, 332, 69));
    EXPECT_EQ(banner.front().placedByOwner, (Point{1072, 751}));

    // This program's move lands as the frame's move; the daemon's re-placing and resizing
    // comes as the frame's too.
    table.moving(7, Point{12, 12});
    table.configured(70, Rect::make(10, 10, 336, 73), false);
    banner = table.takeBanners(daemon);
    EXPECT_EQ(banner.front().frame, Rect::make(12, 12, 332, 69));
    EXPECT_FALSE(banner.front().placedByOwner);
    table.configured(70, Rect::make(1070, 662, 336, 93), false);
    banner = table.takeBanners(daemon);
    EXPECT_EQ(banner.front().frame, Rect::make(1072, 664, 332, 89));
    EXPECT_EQ(banner.front().placedByOwner, (Point{1072, 664}));

    table.unmapped(70);
    EXPECT_TRUE(table.bannersOf(daemon).empty());
    table.mapped(70, false);
    EXPECT_EQ(bannerIds(table, daemon), std::vector<X11WindowTable::WindowId>{7});
    table.unmanaged(7);
    table.destroyed(70);
    EXPECT_TRUE(table.bannersOf(daemon).empty());
    EXPECT_EQ(table.find(7), nullptr);

    // A window given back to the root is a window of its own again.
    table.created(8, Rect::make(0, 0, 332, 69), false);
    table.managed(8, 80, Rect::make(500, 500, 332, 69), Rect::make(500, 500, 332, 69), true);
    table.reparented(8, true, Rect::make(500, 500, 0, 0), false);
    table.configured(80, Rect::make(0, 0, 332, 69), false);
    EXPECT_FALSE(table.find(8)->managedIn);
    EXPECT_TRUE(table.managedWindows().empty());
}

TEST(X11WindowTable, ANewBannerIsNoneUntilADaemonThatSizesAfterTheMapHasSizedIt) {
    X11WindowTable table;
    // notification-daemon's way: mapped 92 px high at the origin, placed, then sized to its
    // text.
    table.created(1, Rect::make(0, 0, 400, 92), true);
    table.learned(1, daemon, Type::notification);
    table.mapped(1, true);
    EXPECT_EQ(table.takeFresh(), std::vector<X11WindowTable::WindowId>{1});
    table.configured(1, Rect::make(1034, 6, 400, 92), true);
    EXPECT_TRUE(table.bannersOf(daemon).empty());
    EXPECT_TRUE(table.takeChanged().empty());
    table.configured(1, Rect::make(1034, 6, 400, 86), true);
    EXPECT_FALSE(table.mayContinue());  // sized: nothing more to wait for
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    ASSERT_EQ(bannerIds(table, daemon), std::vector<X11WindowTable::WindowId>{1});
    EXPECT_EQ(table.bannersOf(daemon).front().frame, Rect::make(1034, 6, 400, 86));
    EXPECT_TRUE(table.expectsSizing(daemon));

    // One closed while it waits was never a banner.
    table.created(2, Rect::make(0, 0, 400, 92), true);
    table.learned(2, daemon, Type::notification);
    table.mapped(2, true);
    EXPECT_EQ(table.takeFresh(), std::vector<X11WindowTable::WindowId>{2});
    table.unmapped(2);
    EXPECT_TRUE(table.takeChanged().empty());
    EXPECT_FALSE(table.find(2)->sizing);

    // A banner that was not resized in time shows as it stands, and the daemon's next banner
    // counts from its map.
    table.mapped(2, true);
    EXPECT_EQ(table.takeFresh(), std::vector<X11WindowTable::WindowId>{2});
    table.stopSizing(2, true);
    table.configured(1, Rect::make(1034, 98, 400, 86), true);  // and a re-stack
    EXPECT_TRUE(table.mayContinue());
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    EXPECT_FALSE(table.expectsSizing(daemon));
    table.created(3, Rect::make(0, 0, 400, 92), true);
    table.learned(3, daemon, Type::notification);
    table.mapped(3, true);
    EXPECT_EQ(bannerIds(table, daemon), (std::vector<X11WindowTable::WindowId>{1, 2, 3}));
    // Resized all the same while fresh: the daemon's next banner waits again.
    EXPECT_EQ(table.takeFresh(), std::vector<X11WindowTable::WindowId>{3});
    table.configured(3, Rect::make(0, 0, 400, 120), true);
    EXPECT_TRUE(table.expectsSizing(daemon));
    table.created(5, Rect::make(0, 0, 400, 92), true);
    table.learned(5, daemon, Type::notification);
    table.mapped(5, true);
    EXPECT_EQ(bannerIds(table, daemon), (std::vector<X11WindowTable::WindowId>{1, 2, 3}));

    // Ended for another reason (the banner was there before the watch began), nothing is
    // learned.
    table.created(4, Rect::make(0, 0, 300, 80), true);
    table.learned(4, other, Type::notification);
    table.mapped(4, true);
    table.stopSizing(4, false);
    EXPECT_EQ(bannerIds(table, other), std::vector<X11WindowTable::WindowId>{4});
    EXPECT_TRUE(table.expectsSizing(other));
}

TEST(X11WindowTable, WhileHeightsDoNotMatterANewBannerWaitsOnlyUntilItsDaemonPutsItInPlace) {
    X11WindowTable table;
    table.setHeightsMatter(false);
    table.created(1, Rect::make(0, 0, 400, 92), true);
    table.learned(1, daemon, Type::notification);
    table.mapped(1, true);
    EXPECT_TRUE(table.bannersOf(daemon).empty());  // still where it was made
    EXPECT_EQ(table.takeFresh(), std::vector<X11WindowTable::WindowId>{1});
    table.configured(1, Rect::make(1034, 6, 400, 92), true);
    EXPECT_FALSE(table.mayContinue());
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    EXPECT_EQ(bannerIds(table, daemon), std::vector<X11WindowTable::WindowId>{1});

    // Placed by this program, then sized by the daemon: news, and the daemon is known to size
    // its banners after the map.
    table.moving(1, Point{520, 6});
    table.configured(1, Rect::make(520, 6, 400, 92), true);
    table.configured(1, Rect::make(520, 6, 400, 86), true);
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    EXPECT_FALSE(table.find(1)->fresh);
    EXPECT_TRUE(table.expectsSizing(daemon));

    // Once heights matter again, a new banner waits for its sizing, also past its owner's move.
    table.setHeightsMatter(true);
    table.created(2, Rect::make(0, 0, 400, 92), true);
    table.learned(2, daemon, Type::notification);
    table.mapped(2, true);
    table.configured(2, Rect::make(1034, 6, 400, 92), true);
    EXPECT_EQ(bannerIds(table, daemon), std::vector<X11WindowTable::WindowId>{1});
    table.configured(2, Rect::make(1034, 6, 400, 103), true);
    EXPECT_EQ(bannerIds(table, daemon), (std::vector<X11WindowTable::WindowId>{1, 2}));

    // One that waited long enough shows as it stands, fresh still: a late resize is news, and
    // its sizing.
    table.created(3, Rect::make(0, 0, 400, 92), true);
    table.learned(3, daemon, Type::notification);
    table.mapped(3, true);
    (void)table.takeChanged();
    table.stopWaiting(3);
    EXPECT_FALSE(table.mayContinue());
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    EXPECT_EQ(bannerIds(table, daemon), (std::vector<X11WindowTable::WindowId>{1, 2, 3}));
    table.configured(3, Rect::make(0, 0, 400, 86), true);
    EXPECT_EQ(table.takeChanged(), std::set<ProcessId>{daemon});
    EXPECT_FALSE(table.find(3)->fresh);
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
