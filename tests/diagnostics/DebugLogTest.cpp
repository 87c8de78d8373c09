#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(DebugLogTest, UnwritableLogFolderLosesNothingAlreadyThere) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    { std::ofstream(home.logFile()) << "kept\n"; }
    std::filesystem::permissions(home.logFile(), std::filesystem::perms::owner_read);
    turnOnDebugLog();
    log.logDebug("dropped");
    EXPECT_EQ(logFileText(), "kept\n");
}

TEST_F(DebugLogTest, LogPathThatIsAFolderIsLeftAlone) {
    std::filesystem::create_directories(home.logFile());
    turnOnDebugLog();
    log.logDebug("dropped");
    EXPECT_TRUE(std::filesystem::is_directory(home.logFile()));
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
