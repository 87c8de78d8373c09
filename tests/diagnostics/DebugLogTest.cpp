#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "DebugLogFixture.h"

namespace quillmoor {
namespace {

// Wall clock of the simulated desktop: 2026-01-01T00:00:00Z plus the virtual time.
constexpr const char* startStamp = "2026-01-01T00:00:00Z";

class DebugLogTest : public testing::DebugLogFixture {};

TEST_F(DebugLogTest, SwitchOffProducesNoDebugMessageAtAll) {
    bool built = false;
    log.logDebug([&] {
        built = true;
        return std::string("never");
    });
    EXPECT_FALSE(built);  // not even the text is made
    EXPECT_TRUE(sim.systemLog.entries.empty());
    EXPECT_FALSE(std::filesystem::exists(home.logFile()));
}

TEST_F(DebugLogTest, ErrorsAlwaysReachTheSystemLogButTheFileOnlyWhileOn) {
    log.logError("disk on fire");
    ASSERT_EQ(sim.systemLog.entries.size(), 1u);
    const auto& entry = sim.systemLog.entries[0];
    EXPECT_EQ(entry.level, LogLevel::error);
    EXPECT_EQ(entry.category, "mover");
    EXPECT_EQ(entry.subsystem, "com.vellacott.Quillmoor");
    EXPECT_EQ(entry.message, "disk on fire");
    EXPECT_FALSE(std::filesystem::exists(home.logFile()));

    turnOnDebugLog();
    log.logError("again");
    EXPECT_EQ(logFileText(), std::string(startStamp) + " ERROR again\n");
}

TEST_F(DebugLogTest, RecordFormat) {
    turnOnDebugLog();
    log.logDebug("first");
    sim.scheduler.advanceBy(std::chrono::hours{14} + std::chrono::minutes{5} +
                            std::chrono::milliseconds{9999});
    log.logDebug([] { return std::string("two\nlines"); });
    log.logError("bad");
    EXPECT_EQ(logFileText(),
              "2026-01-01T00:00:00Z first\n"
              "2026-01-01T14:05:09Z two\nlines\n"
              "2026-01-01T14:05:09Z ERROR bad\n");
    ASSERT_EQ(sim.systemLog.entries.size(), 3u);
    EXPECT_EQ(sim.systemLog.entries[1].level, LogLevel::debug);
    EXPECT_EQ(sim.systemLog.entries[1].message, "two\nlines");
}

TEST_F(DebugLogTest, DisabledSystemLogLevelStillWritesTheFile) {
    turnOnDebugLog();
    sim.systemLog.debugEnabled = false;
    log.logDebug("quiet");
    EXPECT_TRUE(sim.systemLog.entries.empty());
    EXPECT_EQ(logFileText(), std::string(startStamp) + " quiet\n");
}

TEST_F(DebugLogTest, AppendsToEarlierContentAndRecreatesADeletedFile) {
    { std::ofstream(home.logFile()) << "from an earlier run\n"; }
    turnOnDebugLog();
    log.logDebug("one");
    EXPECT_EQ(logFileText(), "from an earlier run\n" + std::string(startStamp) + " one\n");

    std::filesystem::remove(home.logFile());
    log.logDebug("two");
    EXPECT_EQ(logFileText(), std::string(startStamp) + " two\n");
}

TEST_F(DebugLogTest, MissingLogFolderDropsRecordsQuietly) {
    std::filesystem::remove_all(home.path() / "Library");
    turnOnDebugLog();
    log.logDebug("lost");
    log.logError("also lost from the file");
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Library"));  // folders are not made
    EXPECT_EQ(sim.systemLog.entries.size(), 2u);  // the system log still has them
    log.revealLogFile();
    ASSERT_EQ(sim.workspace.revealed.size(), 1u);  // the viewer is still asked
}

// Runs `work` as a user other than root in a child process when this one is root (whom
// permissions do not bind), else here; false when the child failed.
bool asAnotherUserWhenRoot(const std::function<void()>& work) {
    if (::geteuid() != 0) {
        work();
        return true;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t nogroup = 65534;
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nogroup, nogroup, nogroup) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0) {
            ::_exit(2);
        }
        work();
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A log in a folder its user cannot write, the file itself read-only: nothing of it is lost,
// also by a user who could make the file writable again.
TEST_F(DebugLogTest, UnwritableLogFolderLosesNothingAlreadyThere) {
    { std::ofstream(home.logFile()) << "kept\n"; }
    const std::filesystem::path folder = home.logFile().parent_path();
    if (::geteuid() == 0) {
        // The other user may pass through the folders and owns the file, not its folder.
        for (auto path = folder; path != home.path().parent_path(); path = path.parent_path()) {
            ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
        }
        ASSERT_EQ(::chown(home.logFile().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(home.logFile().c_str(), 0400), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_TRUE(asAnotherUserWhenRoot([this] {
        turnOnDebugLog();
        for (int i = 0; i < 3; ++i) {
            log.logDebug("dropped");
        }
    }));
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(logFileText(), "kept\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// A folder at the log's path keeps what it holds, nothing is made beside it, and it is said.
TEST_F(DebugLogTest, LogPathThatIsAFolderIsLeftAlone) {
    std::filesystem::create_directories(home.logFile());
    { std::ofstream(home.logFile() / "inside") << "theirs\n"; }
    turnOnDebugLog();
    log.logDebug("dropped");
    log.logDebug([] { return std::string(DebugLog::maxLogFileBytes, 'x'); });
    EXPECT_TRUE(std::filesystem::is_directory(home.logFile()));
    std::ifstream inside(home.logFile() / "inside");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(inside), {}), "theirs\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.logFile()), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.logFile().parent_path()), {}),
              1);
    const auto messages = systemLogMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "the debug log " + home.logFile().string() +
                             " is a folder; nothing is written to it"),
              1);
}

// A record that would take the file past its limit moves the file to "Quillmoor.log.1",
// replacing the one there, and starts a new one: the log takes at most twice the limit, also
// when it was far larger before.
TEST_F(DebugLogTest, AFullLogIsMovedAsideAndANewOneStarted) {
    const std::filesystem::path older = home.logFile().string() + ".1";
    { std::ofstream(older) << "the oldest\n"; }
    { std::ofstream(home.logFile()) << "earlier\n"; }
    std::filesystem::resize_file(home.logFile(), DebugLog::maxLogFileBytes - 30);
    turnOnDebugLog();
    log.logDebug("fits");  // 26 bytes with its time
    EXPECT_EQ(std::filesystem::file_size(home.logFile()), DebugLog::maxLogFileBytes - 4);
    log.logDebug("does not fit");
    EXPECT_EQ(logFileText(), std::string(startStamp) + " does not fit\n");
    EXPECT_EQ(std::filesystem::file_size(older), DebugLog::maxLogFileBytes - 4);

    // A log of a gibibyte from an earlier version stops growing at once.
    std::filesystem::resize_file(home.logFile(), 1ull << 30);
    for (int i = 0; i < 50000; ++i) {
        log.logDebug("a banner moved to the place the user chose, with its frame and its window");
    }
    EXPECT_LE(std::filesystem::file_size(home.logFile()), DebugLog::maxLogFileBytes);
    EXPECT_LE(std::filesystem::file_size(older), DebugLog::maxLogFileBytes);
    EXPECT_GT(std::filesystem::file_size(home.logFile()) + std::filesystem::file_size(older),
              DebugLog::maxLogFileBytes / 2);
    for (const std::string& message : systemLogMessages()) {
        EXPECT_EQ(message.find("the debug log"), std::string::npos) << message;
    }
}

// Moving aside never goes through a link, and a folder in the way keeps the full log where it
// is: records are then dropped, and that is said once.
TEST_F(DebugLogTest, MovingAsideFollowsNoLinkAndStopsAtAFolder) {
    const std::filesystem::path older = home.logFile().string() + ".1";
    const std::filesystem::path elsewhere = home.path() / "elsewhere.txt";
    { std::ofstream(elsewhere) << "not a log\n"; }
    std::filesystem::create_symlink(elsewhere, older);
    const auto fill = [this] {
        { std::ofstream(home.logFile()) << "full\n"; }
        std::filesystem::resize_file(home.logFile(), DebugLog::maxLogFileBytes);
    };
    fill();
    turnOnDebugLog();
    log.logDebug("one");
    EXPECT_FALSE(std::filesystem::is_symlink(older));
    EXPECT_EQ(std::filesystem::file_size(older), DebugLog::maxLogFileBytes);
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a log\n");

    std::filesystem::remove(older);
    std::filesystem::create_directories(older / "inside");
    fill();
    log.logDebug("two");
    log.logDebug("three");
    EXPECT_EQ(std::filesystem::file_size(home.logFile()), DebugLog::maxLogFileBytes);
    EXPECT_TRUE(std::filesystem::is_directory(older / "inside"));
    const auto messages = systemLogMessages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.find("is full") != m.npos; }),
              1);
}

// Only a regular file of this user is written to; anything else at the path is refused and
// said once, in the system log.
TEST_F(DebugLogTest, LogPathThatIsNotARegularFileOfThisUserIsRefusedAndSaidOnce) {
    const std::filesystem::path elsewhere = home.path() / "elsewhere.txt";
    const std::filesystem::path path = home.logFile();
    const struct {
        const char* name;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"a link to a file", [&] { std::filesystem::create_symlink(elsewhere, path); },
         "is a symbolic link"},
        {"a link to nowhere yet",
         [&] { std::filesystem::create_symlink(home.path() / "created-through-the-link", path); },
         "is a symbolic link"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is a FIFO"},
        {"a folder", [&] { std::filesystem::create_directories(path); }, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(elsewhere) << "not a log\n"; }
        std::filesystem::remove_all(path);
        c.make();
        sim.systemLog.entries.clear();
        DebugLog fresh{sim.systemLog, sim.folders, sim.workspace, sim.scheduler, sim.bundle};
        fresh.setDebugLogActive(true);
        fresh.logDebug("first");
        fresh.logError("second");
        fresh.revealLogFile();
        std::ifstream in(elsewhere);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a log\n");
        EXPECT_FALSE(std::filesystem::exists(home.path() / "created-through-the-link"));
        std::vector<std::string> refusals;
        for (const auto& e : sim.systemLog.entries) {
            if (e.message.starts_with("the debug log")) {
                EXPECT_EQ(e.level, LogLevel::error);
                refusals.push_back(e.message);
            }
        }
        EXPECT_EQ(refusals, std::vector<std::string>{"the debug log " + path.string() + " " +
                                                     c.said + "; nothing is written to it"});
    }
}

TEST_F(DebugLogTest, LogFileOfAnotherUserIsRefused) {
    { std::ofstream(home.logFile()) << "theirs\n"; }
    const uid_t other = ::geteuid() == 0 ? 65534 : 0;
    if (::chown(home.logFile().c_str(), other, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    turnOnDebugLog();
    log.logDebug("mine");
    log.logDebug("mine again");
    EXPECT_EQ(logFileText(), "theirs\n");
    ASSERT_EQ(sim.systemLog.entries.size(), 3u);
    EXPECT_EQ(sim.systemLog.entries[1].message,
              "the debug log " + home.logFile().string() +
                  " is owned by another user; nothing is written to it");
}

TEST_F(DebugLogTest, RevealMakesAnEmptyFileAndShowsIt) {
    log.revealLogFile();
    EXPECT_TRUE(std::filesystem::exists(home.logFile()));
    EXPECT_EQ(std::filesystem::file_size(home.logFile()), 0u);
    ASSERT_EQ(sim.workspace.revealed.size(), 1u);
    EXPECT_EQ(sim.workspace.revealed[0], std::vector<std::filesystem::path>{home.logFile()});

    { std::ofstream(home.logFile()) << "content\n"; }
    log.ensureLogFile();
    EXPECT_EQ(logFileText(), "content\n");  // an existing file is never truncated
}

TEST_F(DebugLogTest, SubsystemFallsBackWhenTheBundleHasNoIdentifier) {
    sim.bundle.identifier.reset();
    log.logError("x");
    ASSERT_EQ(sim.systemLog.entries.size(), 1u);
    EXPECT_EQ(sim.systemLog.entries[0].subsystem, "Quillmoor");
    EXPECT_EQ(sim.systemLog.entries[0].category, "mover");
}

TEST(Iso8601Timestamp, WholeSecondsInUtc) {
    using namespace std::chrono;
    const auto t =
        sys_days{year{2025} / 1 / 31} + hours{14} + minutes{5} + seconds{9} + milliseconds{999};
    EXPECT_EQ(iso8601Timestamp(t), "2025-01-31T14:05:09Z");
}

}  // namespace
}  // namespace quillmoor
