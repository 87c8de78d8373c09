// The settings file against pathological content: the program starts at once and loses
// nothing of the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QSettings>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MoverFixture.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/IniFile.h"
#include "platform/linux/xdg/IniSettingsStore.h"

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

    // A store of the file and a mover whose settings it is; how long making both took, in
    // milliseconds.
    long long startMover(std::unique_ptr<IniSettingsStore>& store) {
        const auto started = std::chrono::steady_clock::now();
        store = std::make_unique<IniSettingsStore>(file, sink, sim.scheduler);
        const Desktop& d = sim.desktop();
        const Desktop withFile{d.accessibility, d.workspace,     d.screens,   *store,
                               d.loginItems,    d.notifications, d.systemLog, d.bundle,
                               d.folders,       d.scheduler,     d.clock,     d.bannerProcess,
                               d.placementMeans};
        mover = NotificationMover::create(withFile, log);
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - started)
            .count();
    }
};

// The geometry may change with every banner of a stack: a burst of changes costs one write,
// made once the changes pause, at the latest 30 s after the first, with the user's next
// choice and when the store goes; nothing is lost.
TEST_F(SettingsFile, LearnedDataIsSavedOnceItsChangesPauseWithTheUsersChoiceAndWhenTheStoreGoes) {
    {
        IniSettingsStore store(file, sink, sim.scheduler);
        store.setData("bannerGeometry", {'1'});
        sim.scheduler.advanceBy(std::chrono::milliseconds(1500));
        store.setData("bannerGeometry", {'2'});
        sim.scheduler.advanceBy(std::chrono::milliseconds(1999));
        EXPECT_EQ(fileText().find("bannerGeometry"), std::string::npos) << fileText();
        sim.scheduler.advanceBy(std::chrono::milliseconds(1));
        EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(2)"), std::string::npos) << fileText();

        store.setData("bannerGeometry", {'3'});
        EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(2)"), std::string::npos);
        EXPECT_EQ(store.data("bannerGeometry"), (std::vector<std::uint8_t>{'3'}));
        // The user's choice goes within a moment, and what waited with it.
        store.setString("placement", "bottomLeft");
        sim.scheduler.advanceBy(IniSettingsStore::choiceDelay);
        EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(3)"), std::string::npos);
        EXPECT_NE(fileText().find("placement=bottomLeft"), std::string::npos);
        store.setData("bannerGeometry", {'4'});
        store.setString("placement", "center");
    }
    EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(4)"), std::string::npos) << fileText();
    EXPECT_NE(fileText().find("placement=center"), std::string::npos) << fileText();
    EXPECT_TRUE(reported.empty());
}

// Changes that never pause (a banner every second) are saved 30 s after the first all the
// same, and again 30 s after the first change after that save.
TEST_F(SettingsFile, LearnedDataThatNeverPausesIsSavedWithinThirtySeconds) {
    IniSettingsStore store(file, sink, sim.scheduler);
    std::uint8_t next = 0;
    const auto changeEverySecondFor = [&](std::chrono::milliseconds span) {
        for (std::chrono::milliseconds t{0}; t < span; t += std::chrono::seconds(1)) {
            store.setData("bannerGeometry", {static_cast<std::uint8_t>('a' + next++ % 26)});
            sim.scheduler.advanceBy(std::chrono::seconds(1));
        }
    };
    changeEverySecondFor(std::chrono::seconds(29));
    EXPECT_EQ(fileText().find("bannerGeometry"), std::string::npos) << "saved before 30 s";
    changeEverySecondFor(std::chrono::seconds(1));  // 30 s after the first change
    EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(d)"), std::string::npos) << fileText();
    changeEverySecondFor(std::chrono::seconds(30));
    EXPECT_NE(fileText().find("bannerGeometry=@ByteArray(h)"), std::string::npos) << fileText();
}

// A value set to what it has writes nothing, and a burst of choices costs one write.
TEST_F(SettingsFile, UnchangedValuesWriteNothingAndABurstOfChoicesIsOneWrite) {
    { std::ofstream(file) << "[General]\nplacement=center\ndebugLoggingEnabled=true\n"; }
    const auto identity = [this] {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        return std::pair{info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1000000000};
    };
    const auto before = identity();
    IniSettingsStore store(file, sink, sim.scheduler);
    for (int i = 0; i < 50; ++i) {
        store.setString("placement", "center");
        store.setBool("debugLoggingEnabled", true);
        sim.scheduler.advanceBy(IniSettingsStore::choiceDelay);
    }
    EXPECT_EQ(identity(), before) << "the file was rewritten";

    for (int i = 0; i < 1000; ++i) {
        store.setString("placement", i % 2 == 0 ? "topLeft" : "bottomRight");
    }
    EXPECT_EQ(identity(), before) << "written before the burst was over";
    sim.scheduler.advanceBy(IniSettingsStore::choiceDelay);
    const auto after = identity();
    EXPECT_NE(after, before);
    EXPECT_NE(fileText().find("placement=bottomRight"), std::string::npos) << fileText();
    sim.scheduler.advanceBy(std::chrono::seconds(60));
    EXPECT_EQ(identity(), after) << "written again with nothing new";
}

// The user's text stays: comments of either kind, blank lines, the order of keys, keys and
// groups Quillmoor does not know. Only the changed value's line changes; a new key goes at
// the end of [General].
TEST_F(SettingsFile, SavingChangesOnlyTheValuesThatChanged) {
    const std::string before =
        "# my settings\n"
        "[General]\n"
        "; where banners go\n"
        "placement=center\n"
        "\n"
        "  # kept for later\n"
        "someoneElses=\"a, b\"\n"
        "debugLoggingEnabled=false\n"
        "\n"
        "[Other]\n"
        "placement=left alone\n";
    { std::ofstream(file) << before; }
    {
        IniSettingsStore store(file, sink, sim.scheduler);
        EXPECT_EQ(store.string("placement"), "center");
        store.setString("placement", "bottomLeft");
        store.setData("bannerGeometry", {'{', '"', 'a', '"', ':', '1', ',', '}'});
    }
    std::string expected = before;
    expected.replace(expected.find("placement=center"), 16, "placement=bottomLeft");
    expected.replace(expected.find("debugLoggingEnabled=false\n") + 26, 0,
                     "bannerGeometry=\"@ByteArray({\\\"a\\\":1,})\"\n");
    EXPECT_EQ(fileText(), expected);
    EXPECT_TRUE(reported.empty());
}

// Whatever the user's last line, a save keeps every byte of it and adds its keys on lines of
// their own, in the file's own line ends.
TEST_F(SettingsFile, ASaveKeepsTheUsersTextWhateverItsLastLine) {
    const struct {
        const char* what;
        const char* before;
        const char* after;
    } cases[] = {
        {"no line break at the end",
         "[General]\nhasShownWelcomeNotification=true\nplacement=bottomLeft",
         "[General]\nhasShownWelcomeNotification=true\nplacement=bottomLeft\nbannerGeometry=G\n"},
        {"a header last, without a line break", "[General]", "[General]\nbannerGeometry=G\n"},
        {"keys of no header, no line break", "placement=bottomLeft",
         "placement=bottomLeft\nbannerGeometry=G\n"},
        {"Windows line ends", "[General]\r\nplacement=bottomLeft\r\n",
         "[General]\r\nplacement=bottomLeft\r\nbannerGeometry=G\r\n"},
        {"Windows line ends, none at the end", "[General]\r\nplacement=bottomLeft",
         "[General]\r\nplacement=bottomLeft\r\nbannerGeometry=G\r\n"},
        {"a comment last", "[General]\nplacement=bottomLeft\n# mine",
         "[General]\nplacement=bottomLeft\nbannerGeometry=G\n# mine"},
        {"another group last", "[General]\nplacement=bottomLeft\n[Other]\nkey=1",
         "[General]\nplacement=bottomLeft\nbannerGeometry=G\n[Other]\nkey=1"},
        {"only another group", "[Other]\nkey=1", "[Other]\nkey=1\n\n[General]\nbannerGeometry=G\n"},
        {"empty", "", "[General]\nbannerGeometry=G\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(file, std::ios::binary) << c.before; }
        {
            IniSettingsStore store(file, sink, sim.scheduler);
            store.setString("bannerGeometry", "G");
        }
        EXPECT_EQ(fileText(), c.after);
        IniSettingsStore reread(file, sink, sim.scheduler);
        EXPECT_EQ(reread.string("bannerGeometry"), "G");
    }
    EXPECT_TRUE(reported.empty());
}

// A user's edit that lands while a save is under way is read and kept, not overwritten.
TEST_F(SettingsFile, AnEditMadeWhileSavingIsKept) {
    { std::ofstream(file) << "[General]\nplacement=center\n"; }
    std::size_t edits = 0;
    const std::optional<std::string> failure = rewriteFile(
        file, IniSettingsStore::maxFileBytes, "a test file", [&](const std::string& text) {
            if (edits < 2) {
                // The user saves again between the read and the replacement.
                ++edits;
                std::ofstream(file, std::ios::app) << "mine" << edits << "=1\n";
            }
            return withGeneralTexts(text, {{"placement", "bottomLeft"}});
        });
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(fileText(), "[General]\nplacement=bottomLeft\nmine1=1\nmine2=1\n");
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << "left behind: " << entry.path();
    }
}

// Files every version wrote read alike: what QSettings writes for each kind of value is what
// the store writes, and the store reads QSettings' files and the plain form written by hand.
TEST_F(SettingsFile, ValuesReadAndWriteAsQSettingsDoes) {
    const std::vector<std::uint8_t> geometry = {
        '{', '"', 'i', 'n', 's', 'e',  't',  '"',  ':', '6', ',', '"', 'x',  '"',  ':', '[',
        '1', ',', '2', ']', '}', 0x01, 0x7f, 0xe9, '5', ' ', ';', '=', '\\', 0x00, '7', ' '};
    const std::vector<std::pair<std::string, IniValue>> values = {
        {"placement", std::string("topCenter")},
        {"debugLoggingEnabled", true},
        {"off", false},
        {"bannerGeometry", geometry},
        {"odd", std::string("@a, b;c=d \"q\" \\ \xc3\xa9\t")},
        {"spaced", std::string(" lead")},
    };
    const std::filesystem::path theirs = home.path() / "qsettings.conf";
    {
        QSettings settings(QString::fromStdString(theirs.string()), QSettings::IniFormat);
        IniSettingsStore store(file, sink, sim.scheduler);
        for (const auto& [key, value] : values) {
            const QString name = QString::fromStdString(key);
            if (const auto* text = std::get_if<std::string>(&value)) {
                settings.setValue(name, QString::fromStdString(*text));
                store.setString(key, *text);
            } else if (const bool* flag = std::get_if<bool>(&value)) {
                settings.setValue(name, *flag);
                store.setBool(key, *flag);
            } else {
                const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
                settings.setValue(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                   qsizetype(bytes.size())));
                store.setData(key, bytes);
            }
        }
    }
    std::ifstream in(theirs, std::ios::binary);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        EXPECT_NE(fileText().find("\n" + line + "\n"), std::string::npos)
            << "QSettings wrote " << line << "\nthe store wrote\n"
            << fileText();
    }
    IniSettingsStore reread(theirs, sink, sim.scheduler);
    EXPECT_EQ(reread.string("placement"), "topCenter");
    EXPECT_EQ(reread.boolean("debugLoggingEnabled"), true);
    EXPECT_EQ(reread.boolean("off"), false);
    EXPECT_EQ(reread.data("bannerGeometry"), geometry);
    EXPECT_EQ(reread.string("odd"), "@a, b;c=d \"q\" \\ \xc3\xa9\t");
    EXPECT_EQ(reread.string("spaced"), " lead");

    { std::ofstream(file) << "[General]\nbannerGeometry=@ByteArray({\"a\":1,\"b\":2})\n"; }
    IniSettingsStore plain(file, sink, sim.scheduler);
    const std::string json = "{\"a\":1,\"b\":2}";
    EXPECT_EQ(plain.data("bannerGeometry"), std::vector<std::uint8_t>(json.begin(), json.end()));
    EXPECT_TRUE(reported.empty());
}

// The bound is one mebibyte: a file of exactly that is read, one byte more is refused.
TEST_F(SettingsFile, AFileIsReadUpToOneMebibyte) {
    const std::string head = "[General]\nplacement=center\n#";
    for (const std::size_t size : {std::size_t{1024 * 1024}, std::size_t{1024 * 1024 + 1}}) {
        SCOPED_TRACE(size);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << head << std::string(size - head.size() - 1, 'x') << '\n';
        }
        ASSERT_EQ(std::filesystem::file_size(file), size);
        reported.clear();
        IniSettingsStore store(file, sink, sim.scheduler);
        const bool read = size == 1024 * 1024;
        EXPECT_EQ(store.string("placement"),
                  read ? std::optional<std::string>("center") : std::nullopt);
        EXPECT_EQ(reported.size(), read ? 0u : 1u);
        if (!read) {
            EXPECT_NE(reported.at(0).find("holds 1048577 bytes, more than the 1048576"),
                      std::string::npos)
                << reported.at(0);
        }
    }
}

// A save that fails keeps the value for this run, is said once in the log and to whoever
// waits for it, and is tried again with the next change.
TEST_F(SettingsFile, ASaveThatFailsIsToldToWhoWaitsAndTriedAgain) {
    const std::filesystem::path folder = home.path() / "config";
    const std::filesystem::path blocked = folder / "Quillmoor.conf";
    std::filesystem::create_directories(folder);
    { std::ofstream(blocked) << "[General]\nplacement=center\n"; }
    IniSettingsStore store(blocked, sink, sim.scheduler);
    // A file where the folder was: nothing can be written there.
    std::filesystem::rename(folder, home.path() / "away");
    { std::ofstream(folder) << "a file where the folder should be"; }
    std::vector<std::optional<std::string>> outcomes;
    const auto record = [&outcomes](const std::optional<std::string>& failure) {
        outcomes.push_back(failure);
    };
    store.whenSaved(record);
    EXPECT_EQ(outcomes, std::vector<std::optional<std::string>>{std::nullopt}) << "nothing waits";
    store.setString("placement", "bottomLeft");
    store.whenSaved(record);
    store.setString("placement", "topLeft");
    store.whenSaved(record);
    EXPECT_EQ(outcomes.size(), 1u) << "told before the save";
    sim.scheduler.advanceBy(IniSettingsStore::choiceDelay);
    ASSERT_EQ(outcomes.size(), 3u);
    ASSERT_TRUE(outcomes[1] && outcomes[2]);
    EXPECT_NE(outcomes[1]->find(folder.string()), std::string::npos) << *outcomes[1];
    EXPECT_EQ(store.string("placement"), "topLeft");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("could not save the settings"), std::string::npos);

    std::filesystem::remove(folder);
    std::filesystem::rename(home.path() / "away", folder);
    store.setBool("debugLoggingEnabled", true);
    store.whenSaved(record);
    sim.scheduler.advanceBy(IniSettingsStore::choiceDelay);
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[3], std::nullopt);
    IniSettingsStore reread(blocked, sink, sim.scheduler);
    EXPECT_EQ(reread.string("placement"), "topLeft") << "the earlier change, saved with this one";
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(SettingsFile, TenMegabyteGeometryIsRefusedWithTheFileReportedAndKept) {
    writeFile(10 * 1024 * 1024);
    const std::string before = fileText();
    std::unique_ptr<IniSettingsStore> store;
    // Refused without being read: far below the second it would take to read it.
    EXPECT_LT(startMover(store), 500);
    EXPECT_FALSE(mover->cachedGeometry());
    EXPECT_EQ(mover->placement(), Placement::topCenter);  // nothing of the file is read
    EXPECT_EQ(reported, std::vector<std::string>{
                            "the settings file " + file.string() +
                            " holds 10485815 bytes, more than the 1048576 a settings file of "
                            "Quillmoor can take; it is left as it is, unread, and settings last "
                            "until Quillmoor quits"});
    // Settings made meanwhile last for this run, and the file is never written.
    mover->setPlacement(Placement::bottomLeft);
    EXPECT_EQ(store->string("placement"), "bottomLeft");
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(fileText() == before);
}

TEST_F(SettingsFile, OversizedGeometryInAFileOfLegalSizeIsIgnoredAndLogged) {
    writeFile(512 * 1024);
    std::unique_ptr<IniSettingsStore> store;
    EXPECT_LT(startMover(store), 500);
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
    IniSettingsStore store(file, sink, sim.scheduler);
    EXPECT_FALSE(store.string("placement"));
    store.setString("placement", "center");
    EXPECT_EQ(store.string("placement"), "center");
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
