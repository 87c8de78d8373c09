// The workspace on a real session bus: the daemon as the running application, its start and
// end, wake from logind, links and the file viewer.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DesktopFixture.h"
#include "engine/NotificationMover.h"
#include "platform/linux/session/LinuxWorkspace.h"

namespace quillmoor::linuxdesktop::testing {
namespace {

class WorkspaceTest : public LinuxDesktopTest {
  protected:
    Workspace& workspace() { return layer->desktop().workspace; }

    // Counts each event from now on.
    void count(SystemEvent event, int& counter) {
        tokens.push_back(workspace().addObserver(event, [&counter] { ++counter; }));
    }

    std::vector<std::unique_ptr<SystemObserverToken>> tokens;
};

TEST_F(WorkspaceTest, TheDaemonIsTheRunningApplicationFromItsStartToItsEnd) {
    int launched = 0;
    int terminated = 0;
    count(SystemEvent::applicationLaunched, launched);
    count(SystemEvent::applicationTerminated, terminated);
    EXPECT_TRUE(workspace().runningApplications().empty());

    Daemon daemon("xfce4-notifyd");
    ASSERT_TRUE(daemon.start());
    ASSERT_TRUE(waitUntil([&] { return launched == 1; }));
    const auto running = workspace().runningApplications();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].processIdentifier, daemon.pid());
    EXPECT_EQ(terminated, 0);

    daemon.stop();
    ASSERT_TRUE(waitUntil([&] { return terminated == 1; }));
    EXPECT_TRUE(workspace().runningApplications().empty());
    EXPECT_EQ(launched, 1);

    // A dropped token ends the handler.
    tokens.clear();
    ASSERT_TRUE(daemon.start());
    pump(300ms);
    EXPECT_EQ(launched, 1);
}

// Only the owner of org.freedesktop.login1 on the system bus can wake Quillmoor.
TEST_F(WorkspaceTest, WakeComesFromLogindWakingUpOnly) {
    QDBusConnection logind =
        QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("fake-logind"));
    ASSERT_TRUE(logind.isConnected()) << "the test desktop has no system bus";
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection impostor =
        QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("impostor"));
    remake(LinuxDesktop::Options{});  // watches with logind present
    ASSERT_TRUE(layer->workspace().watchesSleep());
    int woke = 0;
    count(SystemEvent::didWake, woke);

    auto prepareForSleep = [](bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        return signal;
    };
    ASSERT_TRUE(impostor.send(prepareForSleep(false)));
    ASSERT_TRUE(logind.send(prepareForSleep(true)));
    pump(300ms);
    EXPECT_EQ(woke, 0);
    ASSERT_TRUE(logind.send(prepareForSleep(false)));
    EXPECT_TRUE(waitUntil([&] { return woke == 1; }));

    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

// Programs that stand in for the desktop's own, found first on PATH; each writes its
// arguments, one a line, to a file named after it, and ends with `exitStatus`.
class FakePrograms {
  public:
    FakePrograms() : oldPath_(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "") {}
    ~FakePrograms() { ::setenv("PATH", oldPath_.c_str(), 1); }

    void add(const QString& name, int exitStatus = 0) {
        const QString script = dir_.filePath(name);
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written aside and renamed (by full path: PATH may hold only the fakes), so that a
        // reader never sees the file before its lines.
        file.write(
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\"\n/bin/mv \"$0.part\" "
            "\"$0.called\"\nexit " +
            QByteArray::number(exitStatus) + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A program that counts its starts, one line each, and runs until its input closes (as
    // xdg-open waiting for the program it started).
    void addWaiting(const QString& name) {
        const QString script = dir_.filePath(name);
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho started >> \"$0.starts\"\nread line\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    int starts(const QString& name) const {
        QFile file(dir_.filePath(name + QStringLiteral(".starts")));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    // Only the fakes, or the fakes before everything else.
    void usePath(bool fakesOnly) {
        const std::string path =
            fakesOnly ? dir_.path().toStdString() : dir_.path().toStdString() + ":" + oldPath_;
        ::setenv("PATH", path.c_str(), 1);
    }
    // The arguments the program was started with, once it was.
    std::optional<QStringList> calls(const QString& name) const {
        QFile file(dir_.filePath(name + QStringLiteral(".called")));
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

  private:
    QTemporaryDir dir_;
    std::string oldPath_;
};

TEST_F(WorkspaceTest, TheAccessibilityLinkOpensTheDesktopsAccessibilitySettings) {
    FakePrograms fakes;
    fakes.add(QStringLiteral("gnome-control-center"));
    fakes.add(QStringLiteral("xfce4-accessibility-settings"));
    fakes.usePath(true);
    const std::string link(accessibilitySettingsLink);

    ::setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    EXPECT_TRUE(workspace().openURL(link));
    EXPECT_TRUE(waitUntil([&] { return fakes.calls("xfce4-accessibility-settings").has_value(); }));
    EXPECT_FALSE(fakes.calls("gnome-control-center"));

    ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    EXPECT_TRUE(workspace().openURL(link));
    EXPECT_TRUE(waitUntil([&] { return fakes.calls("gnome-control-center").has_value(); }));
    EXPECT_EQ(fakes.calls("gnome-control-center"), QStringList{"universal-access"});
    ::unsetenv("XDG_CURRENT_DESKTOP");
}

TEST_F(WorkspaceTest, LinksThatCannotBeOpenedSayFalse) {
    FakePrograms fakes;
    fakes.usePath(true);  // no settings program, no xdg-open
    EXPECT_FALSE(workspace().openURL(std::string(accessibilitySettingsLink)));
    EXPECT_FALSE(workspace().openURL("not a link"));
    EXPECT_FALSE(workspace().openURL(""));
    EXPECT_FALSE(workspace().openURL("x-apple.systempreferences:com.apple.preference.general"));
}

// A file manager on the session bus that records what it was asked to show.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
  public:
    QStringList shown;
  public Q_SLOTS:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString&) { shown = uris; }
};

TEST_F(WorkspaceTest, TheFileViewerSelectsTheFileElseOpensItElseSaysNothingShowedIt) {
    QTemporaryDir folder;
    const std::filesystem::path file =
        folder.filePath(QStringLiteral("a log #1.log")).toStdString();
    const QString fileUri =
        QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded);
    auto show = [&] {
        std::optional<bool> shown;
        workspace().activateFileViewerSelecting({file}, [&shown](bool ok) { shown = ok; });
        EXPECT_TRUE(waitUntil([&] { return shown.has_value(); }, 15s));
        return shown;
    };

    // A file manager answers: it selects the file.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-fm"));
    FakeFileManager manager;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    EXPECT_EQ(show(), true);
    EXPECT_EQ(manager.shown, QStringList{fileUri});
    ASSERT_TRUE(bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(waitUntil([] {
        return !QDBusConnection::sessionBus()
                    .interface()
                    ->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1"))
                    .value();
    }));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-fm"));

    struct Case {
        const char* name;
        std::optional<int> opener;  // xdg-open's exit status; none when it is missing
        bool shown;
    };
    for (const Case& c :
         {Case{"xdg-open opens the file itself", 0, true},
          Case{"no program for the file", 3, false}, Case{"no xdg-open", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        FakePrograms fakes;
        if (c.opener) {
            fakes.add(QStringLiteral("xdg-open"), *c.opener);
        }
        fakes.usePath(true);
        EXPECT_EQ(show(), c.shown);
        if (c.opener) {
            EXPECT_EQ(fakes.calls("xdg-open"),
                      QStringList{QString::fromStdString(file.string())});  // not its folder
        }
    }
}

// "Show Log File" chosen again and again while xdg-open still runs starts no second one; and
// a workspace that goes while it runs (Quillmoor quitting) ends it without a word to the
// debug log, which is gone by then.
TEST_F(WorkspaceTest, OneXdgOpenAFileAtATimeAndNoneOutlivesTheWorkspaceOrTalksAfterIt) {
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath(QStringLiteral("log.txt")).toStdString();
    FakePrograms fakes;
    fakes.addWaiting(QStringLiteral("xdg-open"));
    fakes.usePath(true);
    auto log = std::make_unique<std::vector<std::string>>();
    const DiagnosticSink sink = [&log](LogLevel, const std::string& message) {
        log->push_back(message);  // after the reset below, a crash
    };
    int told = 0;
    {
        LinuxWorkspace workspace(sink);
        for (int i = 0; i < 5; ++i) {
            workspace.activateFileViewerSelecting({file}, [&told](bool) { ++told; });
        }
        // Each request has heard that no file manager answers.
        ASSERT_TRUE(waitUntil([&] { return log->size() == 5; }, 15s));
        ASSERT_TRUE(waitUntil([&] { return fakes.starts(QStringLiteral("xdg-open")) == 1; }, 15s));
        log.reset();
    }
    EXPECT_EQ(fakes.starts(QStringLiteral("xdg-open")), 1);
    EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::testing

#include "WorkspaceTest.moc"
