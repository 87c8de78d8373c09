// The settings file against pathological content: the program starts at once and loses
// nothing of the file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MoverFixture.h"
#include "platform/linux/IniSettingsStore.h"

namespace quillmoor::linuxdesktop {
namespace {

class SettingsFile : public quillmoor::testing::MoverFixture {
  protected:
    std::filesystem::path file = home.path() / "Quillmoor.conf";
    std::vector<std::string> reported;
    DiagnosticSink sink = [this](LogLevel level, const std::string& message) {
        EXPECT_EQ(level, LogLevel::error);
        reported.push_back(message);
    };

    // A file as Quillmoor writes it, with a geometry of `brackets` unterminated brackets.
    void writeFile(std::size_t brackets) {
        std::ofstream out(file, std::ios::binary);
        out << "[General]\nplacement=center\nbannerGeometry=@ByteArray("
            << std::string(brackets, '[') << ")\n";
    }

    std::string fileText() const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A mover whose settings are the file; how long making it took, in milliseconds.
    long long startMover(IniSettingsStore& store) {
        const Desktop& d = sim.desktop();
        const Desktop withFile{d.accessibility, d.workspace,     d.screens,   store,
                               d.loginItems,    d.notifications, d.systemLog, d.bundle,
                               d.folders,       d.scheduler,     d.clock,     d.bannerProcess};
        const auto started = std::chrono::steady_clock::now();
        mover = NotificationMover::create(withFile, log);
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - started)
            .count();
    }
};

// The geometry may change with every banner of a stack: a burst of changes costs one write,
// and nothing is lost.
TEST_F(SettingsFile, LearnedDataIsSavedOnceItsChangesPauseWithTheUsersChoiceAndWhenTheStoreGoes) {
    int argc = 1;
    char name[] = "linux_settings_file_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);  // for the save's timer
    {
        IniSettingsStore store(file, sink);
        store.setData("bannerGeometry", {'1'});
        store.setData("bannerGeometry", {'2'});
        EXPECT_EQ(fileText().find("bannerGeometry"), std::string::npos) << fileText();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fileText().find("bannerGeometry=@ByteArray(2)") == std::string::npos &&
               std::chrono::steady_clock::now() < limit) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(2)"), std::string::npos) << fileText();
        store.setData("bannerGeometry", {'3'});
        EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(2)"), std::string::npos);
        EXPECT_EQ(store.data("bannerGeometry"), (std::vector<std::uint8_t>{'3'}));
        // The user's choice goes at once, and what waited with it.
        store.setString("placement", "bottomLeft");
        EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(3)"), std::string::npos);
        store.setData("bannerGeometry", {'4'});
    }
    EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(4)"), std::string::npos) << fileText();
    EXPECT_NE(fileText().find("placement=bottomLeft"), std::string::npos);
    EXPECT_TRUE(reported.empty());
}

TEST_F(SettingsFile, TenMegabyteGeometryIsRefusedWithTheFileReportedAndKept) {
    writeFile(10 * 1024 * 1024);
    const std::string before = fileText();
    IniSettingsStore store(file, sink);
    const long long ms = startMover(store);
    std::printf("[ figure ] a mover on a 10 MB settings file was made in %lld ms\n", ms);
    EXPECT_FALSE(mover->cachedGeometry());
    EXPECT_EQ(mover->placement(), Placement::topCenter);  // nothing of the file is read
    EXPECT_EQ(reported, std::vector<std::string>{
                            "the settings file " + file.string() +
                            " holds 10485815 bytes, more than the 1048576 a settings file of "
                            "Quillmoor can take; it is left as it is, unread, and settings last "
                            "until Quillmoor quits"});
    // Settings made meanwhile last for this run, and the file is never written.
    mover->setPlacement(Placement::bottomLeft);
    EXPECT_EQ(store.string("placement"), "bottomLeft");
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(fileText() == before);
}

TEST_F(SettingsFile, OversizedGeometryInAFileOfLegalSizeIsIgnoredAndLogged) {
    writeFile(512 * 1024);
    IniSettingsStore store(file, sink);
    const long long ms = startMover(store);
    std::printf("[ figure ] a mover on a 512 KB geometry was made in %lld ms\n", ms);
    EXPECT_FALSE(mover->cachedGeometry());
    EXPECT_EQ(mover->placement(), Placement::center);
    EXPECT_TRUE(reported.empty());
    ASSERT_EQ(sim.systemLog.entries.size(), 1u);
    EXPECT_EQ(sim.systemLog.entries[0].message,
              "ignored the stored bannerGeometry: 524288 bytes, more than the 4096 a geometry "
              "could take; it is corrupt");
}

TEST_F(SettingsFile, SomethingOtherThanAFileIsNeverOpened) {
    // QSettings would wait for a writer on a FIFO.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    IniSettingsStore store(file, sink);
    EXPECT_FALSE(store.string("placement"));
    store.setString("placement", "center");
    EXPECT_EQ(store.string("placement"), "center");
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
