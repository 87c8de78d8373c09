// Settings, launch at login, folders and this program's own notifications, on the desktop
// the test script made (its HOME and XDG folders are fresh for every test).
#include <sys/stat.h>

#include <atspi/atspi.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSettings>
#include <QVariantMap>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

#include "DesktopFixture.h"
#include "platform/linux/session/DBusNotificationCenter.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop::testing {
namespace {

// A file that cannot be opened reads as empty text.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The variable must be set, since a path cannot be built from the null that getenv gives
// otherwise.
std::filesystem::path fromEnvironment(const char* name) {
    return std::getenv(name);
}

using ServicesTest = LinuxDesktopTest;

TEST_F(ServicesTest, SettingsPersistInTheConfigFolderWithTheirTypesKeptApart) {
    // A zero, a byte that is not valid UTF-8, a quote and a line break: each would be damaged if
    // the data were stored as plain text.
    const std::vector<std::uint8_t> bytes = {'{', 0, 0xff, '"', '\n', '}'};
    SettingsStore& settings = layer->desktop().settings;
    settings.setString("placement", "bottomLeft");
    settings.setBool("debugLoggingEnabled", true);
    settings.setData("bannerGeometry", bytes);
    // A leading @, commas, quotes and semicolons can all carry a meaning in INI-style files, so
    // they must come back unchanged.
    settings.setString("note", "@odd, \"quoted\" ; text");

    const auto path = fromEnvironment("XDG_CONFIG_HOME") / "Quillmoor" / "Quillmoor.conf";
    bool saved = false;
    // Saving is reported through the event loop, so the file is read only after the callback has
    // run.
    settings.whenSaved([&saved](const std::optional<std::string>& failure) {
        EXPECT_EQ(failure, std::nullopt);
        saved = true;
    });
    ASSERT_TRUE(waitUntil([&saved] { return saved; }));
    EXPECT_NE(fileText(path).find("placement=bottomLeft"), std::string::npos) << fileText(path);

    remake(LinuxDesktop::Options{});  // read back from the file
    SettingsStore& reread = layer->desktop().settings;
    EXPECT_EQ(reread.string("placement"), "bottomLeft");
    EXPECT_EQ(reread.boolean("debugLoggingEnabled"), true);
    EXPECT_EQ(reread.data("bannerGeometry"), bytes);
    EXPECT_EQ(reread.string("note"), "@odd, \"quoted\" ; text");
    // A value read as another type is absent, as is a missing key.
    EXPECT_EQ(reread.boolean("placement"), std::nullopt);
    EXPECT_EQ(reread.data("placement"), std::nullopt);
    EXPECT_EQ(reread.string("debugLoggingEnabled"), std::nullopt);
    EXPECT_EQ(reread.string("bannerGeometry"), std::nullopt);
    EXPECT_EQ(reread.string("hasShownWelcomeNotification"), std::nullopt);
}

TEST_F(ServicesTest, SettingsThatCannotBeSavedLastForTheRunAndAreReportedOnce) {
    // A plain file in the place of a parent folder makes creating the path fail whatever the
    // user's permissions are.
    const auto blocker = fromEnvironment("XDG_CONFIG_HOME") / "blocker";
    std::ofstream(blocker) << "a file where a folder should be";
    LinuxDesktop::Options options;
    options.settingsFile = blocker / "Quillmoor" / "Quillmoor.conf";
    remake(options);
    SettingsStore& settings = layer->desktop().settings;
    settings.setString("placement", "center");
    settings.setBool("debugLoggingEnabled", false);
    // The value comes from memory, as no file could be written. Two settings were changed, yet
    // only one message is expected.
    EXPECT_EQ(settings.string("placement"), "center");
    EXPECT_EQ(diagnostics.size(), 1u);
}

std::filesystem::path autostartEntry() {
    return fromEnvironment("XDG_CONFIG_HOME") / "autostart" / "quillmoor.desktop";
}

TEST_F(ServicesTest, LaunchAtLoginIsAValidAutostartEntryThatStartsTheProgram) {
    LinuxDesktop::Options options;
    // The space makes quotes necessary on the Exec line. The test creates no program at this path,
    // so registering must not depend on its being there.
    options.executable = "/opt/Quill moor/bin/quillmoor";
    remake(options);
    LoginItems& login = layer->desktop().loginItems;
    const auto entry = autostartEntry();
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);

    ASSERT_TRUE(login.registerApp().ok());
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
    const std::string text = fileText(entry);
    // rfind() with position 0 can match only at the start, so the group header has to be the very
    // first line.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    // The line breaks on both sides pin the whole line, so nothing may stand before or after the
    // quoted path.
    EXPECT_NE(text.find("\nExec=\"/opt/Quill moor/bin/quillmoor\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=app.vellacott.Quillmoor\n"), std::string::npos);
    // The desktops' own checker finds nothing to say about it.
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entry)});
    ASSERT_TRUE(validate.waitForFinished(20000)) << "desktop-file-validate (desktop-file-utils)";
    EXPECT_EQ(validate.exitCode(), 0);
    // The output is checked beside the exit code, because a remark need not make the checker fail.
    EXPECT_EQ(validate.readAll().toStdString(), "");

    ASSERT_TRUE(login.unregisterApp().ok());
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(login.unregisterApp().ok()) << "no entry is no error";
}

// The desktops' session settings switch an entry off by writing into it, not by removing it.
TEST_F(ServicesTest, AnEntryTheDesktopSwitchedOffIsOffUntilSwitchedOnAgain) {
    LoginItems& login = layer->desktop().loginItems;
    const auto entry = autostartEntry();
    // Every case starts from an entry that would be on, so the line appended to it alone decides
    // the status.
    const std::string head = "[Desktop Entry]\nType=Application\nName=Quillmoor\nExec=quillmoor\n";
    struct Case {
        const char* name;
        std::string text;
        LoginItemStatus status;
    };
    // The switches count only in the main group and only with the exact value "true"; "True" is no
    // boolean here and leaves the entry on. Spaces around the equals sign make no difference, and
    // either key can switch the entry off.
    const std::vector<Case> cases = {
        {"plain", head, LoginItemStatus::enabled},
        {"Hidden=true", head + "Hidden=true\n", LoginItemStatus::notRegistered},
        {"GNOME's switch off", head + "X-GNOME-Autostart-enabled=false\n",
         LoginItemStatus::notRegistered},
        {"spaces around =", head + "Hidden = true\n", LoginItemStatus::notRegistered},
        {"GNOME's switch on", head + "X-GNOME-Autostart-enabled=true\n", LoginItemStatus::enabled},
        {"Hidden=false", head + "Hidden=false\n", LoginItemStatus::enabled},
        {"not a boolean", head + "Hidden=True\n", LoginItemStatus::enabled},
        {"in another group", head + "[Desktop Action x]\nHidden=true\n", LoginItemStatus::enabled},
        {"a comment", head + "# Hidden=true\n", LoginItemStatus::enabled},
    };
    std::filesystem::create_directories(entry.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the stream empties the file, so nothing of the previous case or of its
        // registration remains. The same LoginItems object answers for each text, so status() has
        // to look at the file anew.
        std::ofstream(entry) << c.text;
        EXPECT_EQ(login.status(), c.status);
        if (c.status == LoginItemStatus::enabled) {
            continue;
        }
        // Switching on through Quillmoor writes an entry that is on.
        ASSERT_TRUE(login.registerApp().ok());
        EXPECT_EQ(login.status(), LoginItemStatus::enabled);
        const std::string text = fileText(entry);
        // Neither key may survive in any form: registering writes a plain entry instead of setting
        // the old switch to another value.
        EXPECT_EQ(text.find("Hidden"), std::string::npos) << text;
        EXPECT_EQ(text.find("X-GNOME-Autostart-enabled"), std::string::npos) << text;
    }
}

// Launch at Login is on only for an entry that starts Quillmoor: someone else's entry of
// that name is not Quillmoor's.
TEST_F(ServicesTest, AnEntryIsOnOnlyWhenItStartsQuillmoor) {
    LoginItems& login = layer->desktop().loginItems;
    const auto entry = autostartEntry();
    std::filesystem::create_directories(entry.parent_path());
    // In the file, \s stands for a space, so that row is a program with two arguments. The row
    // with a dollar is undone twice: \\$ becomes \$ as a value and $ inside the quotes. The rows
    // that are off name another program first, as sh or env do, hold an unescaped special
    // character, leave a quote open, or have no command at all.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"quillmoor", true},
        {"/usr/bin/quillmoor", true},
        {"\"/opt/Quill moor/bin/quillmoor\"", true},
        {"\"/tmp/\\\\$x/quillmoor\"", true},
        {"quillmoor --placement center", true},
        {"quillmoor\\s--placement\\scenter", true},
        {"sh -c \"quillmoor\"", false},
        {"sh -c \"sleep 1; quillmoor\"", false},
        {"env A=1 quillmoor", false},
        {"quillmoor; rm x", false},
        {"quillmoor \"$(id)\"", false},
        {"/usr/bin/quillmoor-other", false},
        {"\"quillmoor", false},
        {"", false},
    };
    for (const auto& [exec, on] : cases) {
        SCOPED_TRACE(exec);
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=" << exec << "\n";
        EXPECT_EQ(login.status(), on ? LoginItemStatus::enabled : LoginItemStatus::notRegistered);
    }
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Quillmoor\n";
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered) << "no Exec";
}

// What is at the entry's path and is not a small file is never read: a FIFO would hold up
// start-up, a device or a huge file would fill the memory. It shows as off, is left as it is,
// and is reported.
TEST_F(ServicesTest, AnEntryThatIsNotASmallFileIsLeftAsItIsAndReported) {
    const auto entry = autostartEntry();
    std::filesystem::create_directories(entry.parent_path());
    // The first three are no regular files, and a link is judged by what it points to. The last is
    // regular but far over the limit of 65536 bytes.
    const struct {
        const char* name;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }, "is not a regular file"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", entry); },
         "is not a regular file"},
        {"a folder", [&] { std::filesystem::create_directories(entry); }, "is not a regular file"},
        {"a 1 GiB file",
         [&] {
             // The head is a good entry that would be on, so only the size can turn it off.
             // Growing the file with resize_file() writes no data: 1 << 30 gives the 1073741824
             // bytes named in the message.
             std::ofstream(entry) << "[Desktop Entry]\nExec=quillmoor\n";
             std::filesystem::resize_file(entry, 1ull << 30);
         },
         "holds 1073741824 bytes, more than the 65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away whatever the previous case left, be it a folder or a FIFO. A link is removed
        // itself, not what it points to.
        std::filesystem::remove_all(entry);
        c.make();
        diagnostics.clear();
        LoginItems& login = layer->desktop().loginItems;
        // The time is measured because reading the large file through would otherwise show only as
        // a slow test.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        // One status() call gives exactly one message; the list was cleared just before it.
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_NE(diagnostics[0].find(c.said), std::string::npos) << diagnostics[0];
        const LoginItemResult result = login.registerApp();
        // Registering over a FIFO, a device link or a folder must fail. For the large regular file
        // either outcome is accepted.
        EXPECT_FALSE(result.ok() && std::string(c.name) != "a 1 GiB file")
            << "wrote over " << c.name;
        if (std::string(c.name) != "a 1 GiB file") {
            // is_regular_file() follows links, so it would turn true if a written entry had taken
            // the place of any of the three.
            EXPECT_FALSE(std::filesystem::is_regular_file(entry)) << "not left as it was";
        }
    }
}

// The entry names an installed program the way PATH finds it, links and all.
TEST_F(ServicesTest, TheEntryStartsTheInstalledProgramByItsNameOnPath) {
    const auto root = fromEnvironment("HOME");
    const auto real = root / "opt" / "quillmoor";
    const auto bin = root / "bin";
    std::filesystem::create_directories(real.parent_path());
    std::filesystem::create_directories(bin);
    std::ofstream(real) << "#!/bin/sh\n";
    // A PATH search passes over files that may not be executed.
    std::filesystem::permissions(real, std::filesystem::perms::owner_all);
    // A copy with the same name and content, so that only the identity of the file can tell the
    // two apart.
    const auto other = root / "build" / "quillmoor";
    std::filesystem::create_directories(other.parent_path());
    std::filesystem::copy_file(real, other);

    // Kept as a copy, because setenv() may invalidate what getenv() returned. The checks below do
    // not stop the test when they fail, so PATH is put back in any case.
    const std::string oldPath = fromEnvironment("PATH");
    ::setenv("PATH", bin.c_str(), 1);
    // PATH now holds just one empty folder, so the program's own path is the answer.
    EXPECT_EQ(XdgAutostart::programToStart(real), real) << "not on PATH";
    std::filesystem::create_symlink(real, bin / "quillmoor");
    // The answer is the link's own path and not its target.
    EXPECT_EQ(XdgAutostart::programToStart(real), bin / "quillmoor");
    EXPECT_EQ(XdgAutostart::programToStart(other), other) << "another program than PATH's";
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(ServicesTest, AutostartFailuresCarryADescription) {
    const auto blocker = fromEnvironment("XDG_CONFIG_HOME") / "blocker";
    std::ofstream(blocker) << "a file where a folder should be";
    LinuxDesktop::Options options;
    // The entry's folder would have to be made below a plain file, so registering fails before
    // anything is written.
    options.autostartEntry = blocker / "autostart" / "quillmoor.desktop";
    remake(options);
    const LoginItemResult result = layer->desktop().loginItems.registerApp();
    ASSERT_FALSE(result.ok());
    // The description names the path that stood in the way, so a user can tell what to change.
    EXPECT_NE(result.errorDescription->find("blocker"), std::string::npos);
    EXPECT_EQ(layer->desktop().loginItems.status(), LoginItemStatus::notRegistered);
}

// A path is one argument of the Exec line whatever it holds: quoted, with the characters
// that mean something inside quotes escaped, and backslashes escaped once more for the
// value itself.
TEST(AutostartExec, PathsAreQuotedAndEscapedAsOneArgument) {
    // Two layers of escaping: a dollar becomes \$ inside the quotes and then \\$ in the value, and
    // one backslash becomes two and then four. A percent sign is doubled because it would
    // otherwise start a field code. An empty path or one with a line break has no Exec form, so
    // the result is empty.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/usr/bin/quillmoor", "\"/usr/bin/quillmoor\""},
        {"/home/a b/quillmoor", "\"/home/a b/quillmoor\""},
        {"/tmp/$(reboot)/q", "\"/tmp/\\\\$(reboot)/q\""},
        {"/tmp/`id`/q", "\"/tmp/\\\\`id\\\\`/q\""},
        {"/tmp/say \"hi\"/q", "\"/tmp/say \\\\\"hi\\\\\"/q\""},
        {"/tmp/back\\slash/q", "\"/tmp/back\\\\\\\\slash/q\""},
        {"/tmp/100%/q", "\"/tmp/100%%/q\""},
        {"/tmp/line\nbreak/q", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, exec] : cases) {
        EXPECT_EQ(XdgAutostart::execValue(path), exec) << path;
    }
}

TEST_F(ServicesTest, TheLogLivesInTheStateFolderWhichIsMadePrivateWhenMissing) {
    // Two levels are missing below the test's state folder, so a single mkdir would not be enough.
    const auto state = fromEnvironment("XDG_STATE_HOME") / "nested" / "state";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    UserFolders& folders = layer->desktop().folders;
    // Asking for the path is what creates the folder. The layer existed before the variable was
    // changed, so the environment is read when the question is asked.
    EXPECT_EQ(folders.logFile(), state / "Quillmoor.log");
    struct stat info {};
    ASSERT_EQ(::stat(state.c_str(), &info), 0);
    // The mask drops the file type bits; what remains gives the owner full access and others none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(state / "Quillmoor.log")) << "only the folder is made";

    // A relative value is ignored, as the XDG rules ask.
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    // The same object now gives another answer, so the earlier folder was not remembered. The
    // fallback is the default place below HOME.
    EXPECT_EQ(folders.logFile(), fromEnvironment("HOME") / ".local" / "state" / "Quillmoor.log");
    EXPECT_EQ(folders.homeFolder(), fromEnvironment("HOME"));
}

// done tells an answer of "not granted, no error" apart from no answer yet, which the other two
// fields alone cannot do.
struct Outcome {
    bool done = false;
    bool granted = false;
    std::optional<std::string> error;
};

TEST_F(ServicesTest, OwnNotificationsGoToTheDaemonWhenThereIsOne) {
    UserNotificationCenter& center = layer->desktop().notifications;
    Outcome noDaemon;
    center.requestAuthorization(notificationAuthorizationAlert, [&](bool granted, auto error) {
        noDaemon = Outcome{true, granted, error};
    });
    EXPECT_FALSE(noDaemon.done) << "completions never run inside the call";
    ASSERT_TRUE(waitUntil([&] { return noDaemon.done; }));
    // A missing daemon counts as a refusal and not as an error, the case that TestNotifier
    // mentions only in its debug log.
    EXPECT_FALSE(noDaemon.granted);
    EXPECT_EQ(noDaemon.error, std::nullopt);
    Outcome lost;
    center.add(NotificationRequest{"welcome-1", "Quillmoor", "nobody shows this"}, [&](auto error) {
        lost = Outcome{true, false, error};
    });
    ASSERT_TRUE(waitUntil([&] { return lost.done; }));
    // Posting without a daemon is an error, unlike asking for permission: the banner is lost and
    // the caller has to know.
    EXPECT_TRUE(lost.error.has_value());

    // Started while the same center is in use, so the center must notice a daemon that arrives
    // later.
    Daemon daemon("mate-notification-daemon");
    ASSERT_TRUE(daemon.start());
    Outcome authorization;
    center.requestAuthorization(notificationAuthorizationAlert, [&](bool granted, auto error) {
        authorization = Outcome{true, granted, error};
    });
    ASSERT_TRUE(waitUntil([&] { return authorization.done; }));
    EXPECT_TRUE(authorization.granted);
    Outcome posted;
    center.add(
        NotificationRequest{"welcome-2", "Quillmoor", "Here's where your notifications appear!"},
        [&](auto error) {
            posted = Outcome{true, false, error};
        });
    ASSERT_TRUE(waitUntil([&] { return posted.done; }));
    EXPECT_EQ(posted.error, std::nullopt);
    // Looks at the real windows and not at the center's word. Exactly one also shows that the
    // failed welcome-1 was not kept and posted later.
    EXPECT_TRUE(waitUntil([&] { return daemonWindowFrames(daemon.pid()).size() == 1; }));
}

// Clicks the middle of `box` (screen coordinates) with the first pointer button, through
// the X server's test extension.
bool clickAt(const AtspiRect& box) {
    // xcb_connect() returns an object even when it fails, so the error is asked for separately and
    // the connection is released either way.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) != 0) {
        xcb_disconnect(x);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // Integer halves: a box at 100 that is 51 wide is clicked at 125. The X protocol carries
    // coordinates as 16-bit numbers.
    const auto middleX = static_cast<std::int16_t>(box.x + box.width / 2);
    const auto middleY = static_cast<std::int16_t>(box.y + box.height / 2);
    // The pointer is moved first, since a button event takes effect wherever the pointer is and
    // its own coordinates are not used.
    xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, middleX, middleY, 0);
    xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // The server handles a connection's requests in order, so once this reply is here the click
    // has been processed and disconnecting cannot lose it. The reply has to be freed by the
    // caller.
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // all sent
    xcb_disconnect(x);
    return true;
}

// Presses the button labelled `label` in the windows of process `pid`, as a user does: found
// over the accessibility bus, clicked with the pointer. False when there is none.
bool pressButton(ProcessId pid, const char* label) {
    atspi_init();  // the layer itself connects only when it needs the accessibility bus
    AtspiAccessible* desktop = atspi_get_desktop(0);
    bool pressed = false;
    // A std::function, because the lambda has to call itself. It goes depth first, stops at the
    // first button pressed and goes no deeper than twelve levels, which also ends the walk on a
    // tree that loops.
    const std::function<void(AtspiAccessible*, int)> walk = [&](AtspiAccessible* node, int depth) {
        if (pressed || depth > 12) {
            return;
        }
        if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_PUSH_BUTTON) {
            gchar* name = atspi_accessible_get_name(node, nullptr);
            // The whole label has to match, so "Switch On" does not find "Switch It On" when both
            // banners are up.
            if (name != nullptr && std::string_view(name) == label) {
                if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
                    if (AtspiRect* box = atspi_component_get_extents(
                            component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
                        // A box without width cannot be hit and counts as not pressed, so a
                        // waiting caller tries again. True means that the click was sent, not that
                        // the action has run.
                        pressed = box->width > 0 && clickAt(*box);
                        g_free(box);
                    }
                    g_object_unref(component);
                }
            }
            g_free(name);
        }
        const gint count = atspi_accessible_get_child_count(node, nullptr);
        for (gint i = 0; i < count && !pressed; ++i) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
                walk(child, depth + 1);
                g_object_unref(child);
            }
        }
    };
    const gint apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < apps && !pressed; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        // The process id picks the daemon out of all applications on the accessibility bus; one
        // that has just left gives null and is skipped.
        if (app != nullptr && atspi_accessible_get_process_id(app, nullptr) == guint(pid)) {
            walk(app, 0);
        }
        if (app != nullptr) {
            g_object_unref(app);
        }
    }
    g_object_unref(desktop);
    return pressed;
}

TEST_F(ServicesTest, ANotificationsButtonRunsItsActionOnceAndOnlyItsOwn) {
    UserNotificationCenter& center = layer->desktop().notifications;
    Daemon daemon("mate-notification-daemon");
    ASSERT_TRUE(daemon.start());
    // Posts a banner whose button counts its presses in the caller's variable, and returns once
    // the center has reported the post. The variable is held by reference and must live as long as
    // the button can be pressed.
    const auto postWithButton = [&](const char* label, int& pressed) {
        bool posted = false;
        NotificationRequest request{"no-status-area", "Quillmoor has no icon on this desktop",
                                    "Quillmoor's Shell extension is off"};
        request.action = NotificationAction{label, [&pressed] { ++pressed; }};
        center.add(request, [&](auto error) {
            EXPECT_EQ(error, std::nullopt);
            posted = true;
        });
        return waitUntil([&] { return posted; });
    };
    // This button stays unpressed until the end, so that every press in between could wrongly set
    // it off.
    int first = 0;
    ASSERT_TRUE(postWithButton("Switch On", first));

    // Another program's notification with a button of the same key does nothing here.
    QDBusMessage other = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                        "/org/freedesktop/Notifications",
                                                        "org.freedesktop.Notifications", "Notify");
    // The arguments in Notify's order: program, id to replace (0 for a new one), icon, title,
    // body, actions as pairs of key and label, hints, and a timeout of -1 that leaves the time to
    // the daemon.
    other << QStringLiteral("other") << 0U << QString() << QStringLiteral("Other")
          << QStringLiteral("not ours") << QStringList{"quillmoor-action", "Press Me"}
          << QVariantMap() << -1;
    const QDBusMessage otherId = QDBusConnection::sessionBus().call(other);
    // A failed call also comes back as a message, so its type is what tells success.
    ASSERT_EQ(otherId.type(), QDBusMessage::ReplyMessage);
    // The banner takes a while to appear on the accessibility bus, so the search is repeated until
    // one press has been made.
    ASSERT_TRUE(waitUntil([&] { return pressButton(daemon.pid(), "Press Me"); }));
    // The daemon said ActionInvoked before it answers this, and signals keep their order.
    const QDBusMessage info = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "GetServerInformation"));
    ASSERT_EQ(info.type(), QDBusMessage::ReplyMessage);
    // Delivers the signals that arrived along with the reply. Without it the count below would be
    // zero whether or not the action was wrongly matched.
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 0) << "another program's button ran this program's action";

    // One of this program's own, pressed: its action runs, once.
    int second = 0;
    ASSERT_TRUE(postWithButton("Switch It On", second));
    ASSERT_TRUE(waitUntil([&] { return pressButton(daemon.pid(), "Switch It On"); }));
    EXPECT_TRUE(waitUntil([&] { return second == 1; }));
    // Both banners carry an action, so the daemon's id for the notification, and not just the key,
    // must decide which one runs.
    EXPECT_EQ(first, 0);

    // The daemon's signals tell of every program's banners: once no button of this
    // program's is left, they are no longer heard.
    const auto& dbusCenter = dynamic_cast<const DBusNotificationCenter&>(center);
    // The second button is done with, but the first is still waiting, so the center has to go on
    // listening.
    EXPECT_TRUE(dbusCenter.listening());
    ASSERT_TRUE(waitUntil([&] { return pressButton(daemon.pid(), "Switch On"); }));
    EXPECT_TRUE(waitUntil([&] { return first == 1; }));
    // The last waiting action has run, and with it the reason to hear the daemon's signals has
    // ended.
    EXPECT_FALSE(dbusCenter.listening());
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::testing
