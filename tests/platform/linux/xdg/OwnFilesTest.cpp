// The files the program writes, against what a user or another program may have put at their
// paths: a link there is never written through, nor what it names removed, and a save killed
// half-way leaves nothing behind for good.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

#include "QtEventLoop.h"
#include "TempHome.h"
#include "platform/ChangeHandlers.h"
#include "platform/linux/desktops/DunstPlacement.h"
#include "platform/linux/desktops/MakoModes.h"
#include "platform/linux/desktops/MakoPlacement.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/XdgAutostart.h"

namespace quillmoor::linuxdesktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads through links, so for a link this is the text of what it names. A path that can't be
// opened gives an empty string, the same as an empty file.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates what is there and, like any plain open, follows a link at the path. The stream is a
// temporary, closed at the end of the statement, so the text is in the file on return.
void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class OwnFiles : public ::testing::Test {
  protected:
    // Declared first because the initializer of userFile calls home.path(), and members are
    // initialized in order of declaration.
    quillmoor::testing::TempHome home{false};
    fs::path userFile = home.path() / "dotfiles" / "dunstrc";
    std::vector<std::string> reported;
    // Keeps each message whatever its level. It captures this, so an object given the sink must
    // not report through it once the fixture is gone.
    DiagnosticSink sink = [this](LogLevel, const std::string& message) {
        reported.push_back(message);
    };

    OwnFiles() {
        ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
        // top-right differs from the bottom-left corner the dunst test places, so the two texts
        // can't be mistaken for each other.
        put(userFile, "[global]\norigin = top-right\n# the user's own\n");
    }
    // The environment belongs to the whole process: left set, the variable would point later tests
    // at this fixture's folder.
    ~OwnFiles() override { ::unsetenv("XDG_CONFIG_HOME"); }
};

TEST_F(OwnFiles, ALinkAtAFileOfTheProgramsIsReplacedAndWhatItNamedIsLeftAsItWas) {
    const std::string before = contents(userFile);
    const fs::path own = home.path() / "state" / "Quillmoor" / "kwin-placement.js";
    // The lambdas capture nothing, which lets them convert to the plain function pointer in make.
    const struct {
        const char* what;
        void (*make)(const fs::path& at, const fs::path& user);
    } cases[] = {
        {"a link to the user's file",
         [](const fs::path& at, const fs::path& user) { fs::create_symlink(user, at); }},
        {"a link to /dev/null",
         [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/null", at); }},
        {"a link to nothing",
         [](const fs::path& at, const fs::path& user) {
             fs::create_symlink(user.parent_path() / "gone", at);
         }},
        {"a FIFO", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(own.parent_path());
        c.make(own, userFile);
        // An empty optional means success; a failure comes back as text.
        EXPECT_EQ(replaceFileAtomically(own, "// the script\n", LinkHandling::replaceLink),
                  std::nullopt);
        // symlink_status looks at the link itself. Plain status would follow it, and a surviving
        // link to the user's file would pass as a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(own)));
        EXPECT_EQ(contents(own), "// the script\n");
        EXPECT_EQ(contents(userFile), before);
        // A write that followed the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(userFile.parent_path() / "gone"));
        // Clears the path for the next case, since create_symlink and mkfifo fail where something
        // exists.
        fs::remove(own);
    }
    // A folder is not a file to replace: said, and left.
    fs::create_directories(own / "inside");
    EXPECT_NE(replaceFileAtomically(own, "x", LinkHandling::replaceLink), std::nullopt);
    EXPECT_TRUE(fs::is_directory(own / "inside"));
    // The one entry is the folder own itself; a temporary file beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(own.parent_path()), {}), 1)
        << "a temporary file was left";
}

TEST_F(OwnFiles, DunstsDropInNeverWritesThroughALinkNorRemovesWhatItNamed) {
    // The user's dunstrc, kept with the dotfiles and linked in.
    fs::create_directories(home.path() / "config" / "dunst");
    fs::create_symlink(userFile, home.path() / "config" / "dunst" / "dunstrc");
    const fs::path dropIn = DunstPlacement::dropInPath();
    fs::create_directories(dropIn.parent_path());
    // Both dunst paths now lead to the same user file, so a write through either would show in its
    // contents.
    fs::create_symlink(userFile, dropIn);
    const std::string before = contents(userFile);

    DunstPlacement dunst(sink);
    dunst.place(StackCorner{Alignment::start, Alignment::end});
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dropIn)));
    EXPECT_NE(contents(dropIn).find("bottom-left"), std::string::npos) << contents(dropIn);
    EXPECT_EQ(contents(userFile), before);
    dunst.place(std::nullopt);  // given back
    // Asks about the path itself: a plain exists would follow a dangling link and call it absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dropIn)));
    EXPECT_EQ(contents(userFile), before);
    EXPECT_TRUE(reported.empty());
}

TEST_F(OwnFiles, TheAutostartEntryReplacesALinkThere) {
    const fs::path entry = home.path() / "config" / "autostart" / "quillmoor.desktop";
    fs::create_directories(entry.parent_path());
    fs::create_symlink(userFile, entry);
    const std::string before = contents(userFile);
    XdgAutostart autostart(entry, "/usr/bin/quillmoor", sink);
    EXPECT_TRUE(autostart.registerApp().ok());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
    EXPECT_EQ(contents(userFile), before);
    EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
}

TEST_F(OwnFiles, ATemporaryFileOfASaveThatWasKilledIsRemovedAtTheNextSave) {
    const fs::path file = home.path() / "config" / "Quillmoor" / "Quillmoor.conf";
    // The child ends at once and is reaped below, which yields a process id that no longer runs.
    // It leaves with _exit so that it runs none of the exit handlers inherited from the test.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    // The writer's process id stands after .tmp-: for child 4321 the name is
    // Quillmoor.conf.tmp-4321-3.
    const fs::path dead = file.string() + ".tmp-" + std::to_string(child) + "-3";
    const fs::path running = file.string() + ".tmp-1-0";  // pid 1 runs
    // Same folder and same ending, but the name before .tmp- is another file's, so it must stay.
    const fs::path someoneElses = file.parent_path() / "notes.tmp-7-1";
    for (const fs::path& left : {dead, running, someoneElses}) {
        put(left, "placement=cent");
    }
    EXPECT_EQ(replaceFileAtomically(file, "placement=center\n"), std::nullopt);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(someoneElses));
    EXPECT_EQ(contents(file), "placement=center\n");
    // The saved file, running and someoneElses; a temporary file left by this save would be a
    // fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 3);
}

// mako's config that is no file, such as a link to /dev/null (which "changes" whenever anything
// writes there), is reported once, not at every change.
TEST_F(OwnFiles, AMakoConfigThatIsNoFileIsReportedOnce) {
    // QCoreApplication keeps references to argc and argv, so both must outlive it.
    int argc = 1;
    char name[] = "own_files_test";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    const fs::path config = home.path() / "config" / "mako" / "config";
    fs::create_directories(config.parent_path());
    fs::create_symlink("/dev/null", config);
    ChangeHandlers changed;
    int changes = 0;
    const auto token = changed.add([&changes] { ++changes; });
    // Counts afresh at each call, and only messages that begin this way, so other reports don't
    // disturb the count.
    const auto aboutTheConfig = [this] {
        return std::count_if(reported.begin(), reported.end(), [](const std::string& message) {
            return message.starts_with("mako's config");
        });
    };

    MakoPlacement mako(changed, sink);
    EXPECT_EQ(aboutTheConfig(), 1);
    // Each write reaches the config's watch while the link is still there; what must not
    // happen is a report of each.
    for (int i = 0; i < 20; ++i) {
        std::ofstream("/dev/null") << "anything";
        quillmoor::testing::runEventLoopFor(10ms);
    }
    // Then a config mako reads, with Quillmoor's modes: seen after the writes before it.
    fs::remove(config);
    // The link had to go first: put would have written through it into /dev/null and left no
    // regular file here.
    put(config, mako::modesSnippet());
    // Stops the test on a timeout, as the count below proves nothing until the change has been
    // seen.
    ASSERT_TRUE(quillmoor::testing::runEventLoopUntil([&changes] { return changes > 0; }, 10s));
    EXPECT_EQ(aboutTheConfig(), 1) << reported.back();
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
