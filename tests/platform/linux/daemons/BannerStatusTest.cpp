// The Linux status texts and what the desktop layer knows against moving a daemon's banners,
// with the process and the clock stood in for.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <thread>

#include <QCoreApplication>
#include <map>
#include <string>
#include <vector>

#include "MarkingTranslator.h"
#include "platform/linux/daemons/BannerStatusWording.h"
#include "platform/linux/daemons/DaemonProcess.h"
#include "platform/linux/daemons/KnownDaemons.h"
#include "platform/linux/daemons/LinuxBannerStatus.h"
#include "platform/linux/session/Translation.h"
#include "platform/sim/SimScheduler.h"

namespace quillmoor::linuxdesktop {
namespace {

// Each row is a daemon name, an obstacle and the whole text expected. The names are the ones shown
// to users, such as GNOME Shell, and not process names. A row whose text ends without a placement
// hint, such as notification-daemon's, pins that no hint is made up for a daemon without one.
TEST(BannerStatusWording, EachObstacleSaysWhatIsTrueAndWhereTheDaemonPlacesBanners) {
    const struct {
        std::string_view name;
        BannerObstacle obstacle;
        const char* text;
    } cases[] = {
        {"dunst", BannerObstacle::refusesMoves,
         "dunst does not let its banners be moved; place its banners with origin in dunstrc"},
        {"lxqt-notificationd", BannerObstacle::refusesMoves,
         "lxqt-notificationd does not let its banners be moved; place its banners with "
         "Position in LXQt's notification settings"},
        {"Cinnamon", BannerObstacle::drawnInShell,
         "Cinnamon draws its banners inside the desktop shell, so they cannot be moved; place "
         "its banners with bottom-notifications in org.cinnamon.desktop.notifications"},
        {"GNOME Shell", BannerObstacle::drawnInShell,
         "GNOME Shell draws its banners inside the desktop shell, so they cannot be moved"},
        {"xfce4-notifyd", BannerObstacle::wayland,
         "Wayland session: no program may move xfce4-notifyd's banners, and the compositor "
         "places them"},
        {"mate-notification-daemon", BannerObstacle::wayland,
         "Wayland session: no program may move mate-notification-daemon's banners; place its "
         "banners with Position in mate-notification-properties"},
        {"notification-daemon", BannerObstacle::wayland,
         "Wayland session: no program may move notification-daemon's banners"},
        {"my-notifier", BannerObstacle::refusesMoves,
         "my-notifier does not let its banners be moved"},
        {unnamedDaemon, BannerObstacle::notX11,
         "No X11 display (Qt platform offscreen): the notification daemon's banners cannot be "
         "moved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The platform name "offscreen" goes in with every row, but only the notX11 text may show
        // it; the exact comparison would catch it turning up in another.
        EXPECT_EQ(wording::immovable(c.name, c.obstacle, "offscreen"), c.text);
    }
    // No obstacle means no text at all, not an empty one, so a caller must check the optional
    // before reading it.
    EXPECT_EQ(wording::immovable("dunst", BannerObstacle::none), std::nullopt);
    EXPECT_EQ(wording::watching("xfce4-notifyd"), "Watching xfce4-notifyd");
    EXPECT_EQ(wording::observerFailed("dunst"), "Could not observe dunst");
    EXPECT_EQ(wording::notRunning(), "No notification daemon is running");
    EXPECT_EQ(wording::accessRequired(), "No accessibility bus: install at-spi2-core");
}

TEST(BannerStatusWording, NoTextNamesAnotherSystem) {
    const std::string_view names[] = {"dunst", "cinnamon", "lxqt-notificationd", "other"};
    std::vector<std::string> texts = {wording::accessRequired(), wording::notRunning()};
    for (auto name : names) {
        texts.push_back(wording::watching(name));
        texts.push_back(wording::observerFailed(name));
        texts.push_back(wording::own(name));
        // The loop starts at 1 to pass over BannerObstacle::none, whose text is nullopt and must
        // not be dereferenced. It ends at drawnInShell, so an obstacle added after that one is not
        // covered until the bound is changed here.
        for (int o = 1; o <= static_cast<int>(BannerObstacle::drawnInShell); ++o) {
            texts.push_back(*wording::immovable(name, static_cast<BannerObstacle>(o), "vnc"));
        }
    }
    for (const auto& text : texts) {
        // The search is case-sensitive, so "Mac" does not find "macOS" and both are listed.
        for (const char* word : {"Notification Center", "macOS", "Mac", "menu bar"}) {
            EXPECT_EQ(text.find(word), std::string::npos) << text;
        }
    }
}

// Every status text and each piece of one goes through translation: with a translator that
// marks what it translates, nothing unmarked is left but the names filled in and the "; "
// that joins a fact to the daemon's own setting.
TEST(BannerStatusWording, EveryTextGoesThroughTranslation) {
    // QCoreApplication keeps references to argc and argv, so both are declared before it and
    // outlive it. The name is an array because argv needs writable characters, and the list ends
    // in a null pointer.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    testing::MarkingTranslator marking;
    // The application must exist before a translator is installed. The locals are destroyed in
    // reverse order, so the translator goes first and takes itself out of the application, and
    // later tests read unmarked texts again.
    QCoreApplication::installTranslator(&marking);
    const auto marked = [](const std::string& text) {
        return testing::MarkingTranslator::marked(QString::fromStdString(text));
    };
    EXPECT_TRUE(marked(wording::accessRequired()));
    EXPECT_TRUE(marked(wording::notRunning()));
    EXPECT_EQ(wording::watching("dunst"), "⟦Watching dunst⟧");
    EXPECT_TRUE(marked(wording::observerFailed("dunst")));
    EXPECT_TRUE(marked(wording::own("dunst")));
    // With no daemon name there is still a text to show, and it has to be translated as well.
    EXPECT_TRUE(marked(wording::own({})));
    // The daemon here must be one with a placement setting of its own, as dunst has with origin in
    // dunstrc. For one without, such as GNOME Shell, the text is a single piece and the search for
    // the joined marks would fail.
    for (int o = 1; o <= static_cast<int>(BannerObstacle::drawnInShell); ++o) {
        const std::string text =
            *wording::immovable("dunst", static_cast<BannerObstacle>(o), "vnc");
        EXPECT_TRUE(marked(text)) << text;
        // A fact and the daemon's own setting are two pieces, each translated whole.
        EXPECT_NE(text.find("⟧; ⟦"), std::string::npos) << text;
    }
}

// Filling in a translated text: each %N once, in one pass, whatever the arguments hold.
TEST(Translation, FillsInEachNumberedArgumentInOnePass) {
    // Only a % followed by the number of a given argument is replaced. With the one argument "a",
    // "%3 stays, 50% too, %" comes back unchanged: there is no third argument, "% " has no number,
    // and the last % ends the text. Numbers start at 1, so %0 stays too.
    const struct {
        std::string_view text;
        std::vector<std::string_view> arguments;
        std::string_view filled;
    } cases[] = {
        {"Watching %1", {"dunst"}, "Watching dunst"},
        {"copy %1 to %2, set %3", {"a", "b", "c"}, "copy a to b, set c"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1 and %1", {"x"}, "x and x"},
        {"%1", {"100%2 sure %1"}, "100%2 sure %1"},  // an argument is never filled in again
        {"%3 stays, 50% too, %", {"a"}, "%3 stays, 50% too, %"},
        {"%0 and %a", {"a"}, "%0 and %a"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string filled;
        // The length of a braced list is fixed in the source, so the vector cannot be passed on as
        // it is and each count gets its own call. A row must have one to three arguments: an empty
        // list would reach the default branch and read past its end, and a fourth argument would
        // be dropped.
        switch (c.arguments.size()) {
            case 1:
                filled = filledIn(c.text, {c.arguments[0]});
                break;
            case 2:
                filled = filledIn(c.text, {c.arguments[0], c.arguments[1]});
                break;
            default:
                filled = filledIn(c.text, {c.arguments[0], c.arguments[1], c.arguments[2]});
        }
        EXPECT_EQ(filled, c.filled);
    }
}

TEST(KnownDaemons, TableAnswersByProcessName) {
    // This must stop the test on failure, since the next line dereferences the same lookup.
    ASSERT_NE(knownDaemon("dunst"), nullptr);
    // Movable in the table is not the last word: the same dunst meets BannerObstacle::wayland in
    // WaylandComesFirst, where the session decides.
    EXPECT_EQ(knownDaemon("dunst")->banners, DaemonBanners::movable);
    EXPECT_EQ(knownDaemon("lxqt-notificationd")->banners, DaemonBanners::movable);
    EXPECT_EQ(knownDaemon("cinnamon")->banners, DaemonBanners::drawnInShell);
    // A helper's process is known by the desktop's name, and the name finds it too.
    EXPECT_EQ(knownDaemon("gjs")->shownAs, "GNOME Shell");
    // The pointers are compared, so both names must lead to the very same entry and not to two
    // equal ones.
    EXPECT_EQ(knownDaemon("GNOME Shell"), knownDaemon("gjs"));
    EXPECT_EQ(knownDaemon("mate-notification-daemon")->banners, DaemonBanners::movable);
    EXPECT_EQ(knownDaemon("lxqt-notificati"), nullptr);  // the kernel's cut name is not one
    EXPECT_EQ(knownDaemon(""), nullptr);
}

TEST(DaemonProcess, WaylandClientIsJudgedFromItsEnvironmentElseFromTheSession) {
    // A toolkit variable that asks for wayland first decides for Wayland, even beside another that
    // says xcb. One that asks for x11 or xcb outweighs WAYLAND_DISPLAY. With neither toolkit
    // variable, WAYLAND_DISPLAY alone decides, so a daemon with only DISPLAY counts as an X11
    // client even in a Wayland session. The session flag counts only when the environment cannot
    // be read, as the two nullopt rows show.
    const struct {
        std::optional<Environment> environment;
        bool waylandSession;
        bool wayland;
    } cases[] = {
        {Environment{{"GDK_BACKEND", "wayland"}}, false, true},
        {Environment{{"QT_QPA_PLATFORM", "wayland-egl;xcb"}}, false, true},
        {Environment{{"GDK_BACKEND", "wayland,x11"}, {"QT_QPA_PLATFORM", "xcb"}}, false, true},
        {Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, false, true},
        {Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"GDK_BACKEND", "x11"}}, true, false},
        {Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "xcb"}}, true, false},
        {Environment{{"DISPLAY", ":0"}}, true, false},
        {std::nullopt, true, true},
        {std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isWaylandClient(c.environment, c.waylandSession), c.wayland);
    }
}

TEST(DaemonProcess, NameIsTheExecutablesNotTheKernelsCutOne) {
    // This test's own name is longer than the kernel's 15 characters.
    EXPECT_EQ(processName(::getpid()), "linux_banner_status_tests");
    const auto environment = processEnvironment(::getpid());
    ASSERT_TRUE(environment);
    EXPECT_TRUE(environment->contains("PATH"));

    const pid_t child = ::fork();
    // The child leaves through _exit so that it neither runs the exit handlers inherited from the
    // test nor flushes its copy of the output buffers. The parent then waits for it, because an
    // exited child keeps its pid as a zombie until it is reaped.
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(processIsGone(child));
    EXPECT_EQ(processName(child), std::nullopt);
    EXPECT_EQ(processEnvironment(child), std::nullopt);
}

TEST(DaemonProcess, ANameOfAnyLengthIsCutAndItsControlCharactersShownAsMarks) {
    // Any program can name itself anything: here sleep, under a 5,000-character name.
    const std::string name = "sleep\n" + std::string(5000, 'x');
    const pid_t child = ::fork();
    // The long name is passed as the program's first argument, the one a process goes by. The
    // _exit is reached only if execl fails, and keeps a second copy of the test from running on.
    if (child == 0) {
        ::execl("/bin/sleep", name.c_str(), "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A failed fork returns -1, and kill with -1 would signal every process this user may signal,
    // so the test has to stop here.
    ASSERT_GT(child, 0);
    std::optional<std::string> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Between fork and exec the child still has the test's own name, so the name is read again
    // until it begins with "sleep?". The sleep of 60 seconds outlasts the 10 second deadline. If
    // time runs out, the last name read stays in seen and fails the comparison below, after the
    // child has been killed and reaped.
    while (std::chrono::steady_clock::now() < deadline &&
           !(seen = processName(child)).value_or("").starts_with("sleep?")) {
        std::this_thread::yield();  // until the child has become sleep
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The newline becomes "?", so "sleep?" takes 6 characters and 42 of the x's follow: 48
    // characters are kept, and the ellipsis marks the cut.
    EXPECT_EQ(seen, "sleep?" + std::string(42, 'x') + "\u2026");
}

class LinuxBannerStatusTest : public ::testing::Test {
  protected:
    sim::SimScheduler scheduler;
    std::map<ProcessId, std::string> names{
        {100, "xfce4-notifyd"}, {200, "dunst"}, {300, "odd"}, {400, "gjs"}};
    // Empty unless a test fills it, so by default no process has a readable environment and the
    // waylandSession flag decides.
    std::map<ProcessId, Environment> environments;
    int told = 0;
    std::vector<std::string> reported;
    // Keeps the messages and drops their level, so tests can check both the wording and how often
    // something was reported.
    DiagnosticSink sink = [this](LogLevel, const std::string& message) {
        reported.push_back(message);
    };

    // The defaults describe a plain X11 session. The lambdas look into the fixture's maps at each
    // call, so a test can change a process after the status object has been built. A pid missing
    // from a map gives nullopt, like a process that cannot be read.
    LinuxBannerStatus::Probes probes(std::string platform = "xcb", bool waylandSession = false) {
        LinuxBannerStatus::Probes p;
        p.qtPlatform = std::move(platform);
        p.waylandSession = waylandSession;
        p.name = [this](ProcessId pid) -> std::optional<std::string> {
            const auto it = names.find(pid);
            return it == names.end() ? std::nullopt : std::optional(it->second);
        };
        p.environment = [this](ProcessId pid) -> std::optional<Environment> {
            const auto it = environments.find(pid);
            return it == environments.end() ? std::nullopt : std::optional(it->second);
        };
        return p;
    }
};

TEST_F(LinuxBannerStatusTest, TextsNameTheDaemonByItsProcess) {
    LinuxBannerStatus status(scheduler, probes(), sink);
    EXPECT_EQ(status.watchingText(100), "Watching xfce4-notifyd");
    EXPECT_EQ(status.ownPlacementText(100), "xfce4-notifyd's own");
    EXPECT_EQ(status.ownPlacementText(std::nullopt), "Default");
    // No process 999 is in the map, so the text falls back to a general phrase in place of a name.
    EXPECT_EQ(status.observerFailedText(999), "Could not observe the notification daemon");
    EXPECT_EQ(status.immovableReason(100), std::nullopt);
    // Not on the accessibility bus, and movable all the same: its windows are the X server's.
    EXPECT_EQ(status.watchingText(200), "Watching dunst");
    EXPECT_EQ(status.immovableReason(200), std::nullopt);
    // GNOME Shell's notification service runs as gjs: the desktop is named, not the helper.
    EXPECT_EQ(status.immovableReason(400),
              "GNOME Shell draws its banners inside the desktop shell, so they cannot be moved");
}

TEST_F(LinuxBannerStatusTest, MissingAccessibilityBusIsReportedOnce) {
    LinuxBannerStatus status(scheduler, probes(), sink);
    EXPECT_EQ(status.accessRequiredText(), "No accessibility bus: install at-spi2-core");
    // The second call must return the same text again while adding nothing to the log.
    EXPECT_EQ(status.accessRequiredText(), "No accessibility bus: install at-spi2-core");
    EXPECT_EQ(reported, std::vector<std::string>{
                            "no accessibility bus answers, so no notification daemon can be "
                            "seen; install at-spi2-core"});
}

TEST_F(LinuxBannerStatusTest, WaylandComesFirst) {
    // With Qt itself on wayland the daemon makes no difference: dunst, which has no obstacle under
    // the default probes, is blocked here.
    LinuxBannerStatus onWayland(scheduler, probes("wayland"), sink);
    EXPECT_EQ(onWayland.obstacle(200), BannerObstacle::wayland);
    LinuxBannerStatus offscreen(scheduler, probes("offscreen"), sink);
    EXPECT_EQ(offscreen.obstacle(100), BannerObstacle::notX11);

    // Under XWayland: the daemon's own environment decides, else the session.
    environments[100] = Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"GDK_BACKEND", "wayland"}};
    LinuxBannerStatus xwayland(scheduler, probes("xcb", true), sink);
    EXPECT_EQ(xwayland.obstacle(100), BannerObstacle::wayland);
    environments[100] = Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"GDK_BACKEND", "x11"}};
    // The same status object gives a new answer after the environment changed, so an earlier
    // verdict must not be kept for the pid.
    EXPECT_EQ(xwayland.obstacle(100), BannerObstacle::none);
    EXPECT_EQ(xwayland.obstacle(300), BannerObstacle::wayland);  // environment unreadable
}

TEST_F(LinuxBannerStatusTest, ReportedMovesChangeTheReasonAndTellObservers) {
    LinuxBannerStatus status(scheduler, probes(), sink);
    auto token = status.addReasonObserver([this] { ++told; });
    status.setMovability(100, BannerMovability::refused);
    // Observers are told through the scheduler, so the count stays at 0 until runDue. An observer
    // can therefore call back into the status object without landing in the middle of
    // setMovability.
    EXPECT_EQ(told, 0);  // never from inside a call
    scheduler.runDue();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(status.immovableReason(100),
              "xfce4-notifyd does not let its banners be moved; place its banners with Default "
              "position in xfce4-notifyd-config");
    status.setMovability(100, BannerMovability::refused);  // no change: nobody is told
    scheduler.runDue();
    EXPECT_EQ(told, 1);
    // A later report replaces the earlier one: the refusal is lifted, the reason goes away and
    // observers are told a second time.
    status.setMovability(100, BannerMovability::movable);
    scheduler.runDue();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(status.immovableReason(100), std::nullopt);
    // The table knows better than a report.
    status.setMovability(400, BannerMovability::refused);
    // Process 400 is gjs, which the table lists as drawnInShell, so the reported refusal does not
    // turn its obstacle into refusesMoves.
    EXPECT_EQ(status.obstacle(400), BannerObstacle::drawnInShell);
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
