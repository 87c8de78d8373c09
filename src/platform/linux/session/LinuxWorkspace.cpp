/*
 * Finds the notification daemon over the session bus, opens links and settings programs, and shows
 * files in a file manager. Showing files tries one asynchronous bus call first and falls back to
 * an xdg-open per file when the bus is not connected or the call fails. Calls and xdg-open
 * processes under way are children of pending_, while opening_ joins requests for a file that is
 * already being opened. Their outcomes come back through the event loop, so a completion may run
 * long after the request returned.
 */
#include "platform/linux/session/LinuxWorkspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <array>
#include <cstdlib>

namespace quillmoor::linuxdesktop {

namespace {
struct SettingsProgram {
    const char* desktop;  // as named in XDG_CURRENT_DESKTOP
    const char* program;
    const char* argument;  // none when empty
};

// The accessibility settings of the desktops that have them, each desktop's own first.
constexpr std::array<SettingsProgram, 7> accessibilitySettings = {{
    {"GNOME", "gnome-control-center", "universal-access"},
    {"KDE", "systemsettings", "kcm_access"},
    {"KDE", "systemsettings5", "kcm_access"},
    {"XFCE", "xfce4-accessibility-settings", ""},
    {"MATE", "mate-at-properties", ""},
    {"X-Cinnamon", "cinnamon-settings", "universal-access"},
    {"Budgie", "gnome-control-center", "universal-access"},
}};

// The variable may name several desktops: "ubuntu:GNOME" gives "ubuntu" and "GNOME", and the
// second matches a row of the table. Unset gives an empty list, which matches no row.
QStringList currentDesktops() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    if (value == nullptr) {
        return {};
    }
    return QString::fromUtf8(value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// True means the program was found and launched, not that its settings page appeared. A program
// that is not installed gives false, so the caller can go on to the next row.
bool startSettings(const SettingsProgram& entry) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(entry.program));
    if (program.isEmpty()) {
        return false;
    }
    QStringList arguments;
    if (entry.argument[0] != '\0') {
        arguments << QString::fromLatin1(entry.argument);
    }
    // An argument list, never a shell command line.
    return QProcess::startDetached(program, arguments);
}
}  // namespace

// The sink is held by reference, so a sink assigned to it later is the one used. watcher_ is the
// last member and so is destroyed first, which keeps handlers_ alive for as long as the watcher
// can post to it.
LinuxWorkspace::LinuxWorkspace(const DiagnosticSink& diagnostics)
    : diagnostics_(diagnostics),
      pending_(std::make_unique<QObject>()),
      watcher_(std::make_unique<BusWatcher>([this](SystemEvent event) { post(event); })) {}

LinuxWorkspace::~LinuxWorkspace() {
    // What is still under way ends here, silently: its handlers would report to diagnostics
    // and completions that may already be gone (the application's debug log goes first).
    for (QObject* child : pending_->children()) {
        // Disconnecting has to come before the wait below: waitForFinished can emit finished
        // itself, which would run the handlers while the workspace is being torn down.
        QObject::disconnect(child, nullptr, nullptr, nullptr);
        if (auto* process = qobject_cast<QProcess*>(child)) {
            process->kill();
            // The wait is per process and they are ended one after another, so the worst case
            // grows with the number still running.
            process->waitForFinished(processEndMs);
        }
    }
}

void LinuxWorkspace::post(SystemEvent event) {
    handlers_.post(event);
}

std::unique_ptr<SystemObserverToken> LinuxWorkspace::addObserver(SystemEvent event,
                                                                 std::function<void()> handler) {
    return handlers_.add(event, std::move(handler));
}

// Resolves the daemon in two steps, from well-known name to unique connection name and from that
// to process id. Both calls block, so with busTimeoutMs at 500 the caller may wait about a second.
// Each failure gives an empty list.
std::vector<RunningApplication> LinuxWorkspace::runningApplications() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return {};
    }
    const QString busService = QStringLiteral("org.freedesktop.DBus");
    const QString busPath = QStringLiteral("/org/freedesktop/DBus");
    QDBusMessage ownerCall = QDBusMessage::createMethodCall(busService, busPath, busService,
                                                            QStringLiteral("GetNameOwner"));
    ownerCall << QString::fromLatin1(BusWatcher::notificationsService);
    const QDBusMessage owner = bus.call(ownerCall, QDBus::Block, busTimeoutMs);
    if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty()) {
        return {};  // nobody owns the name: no daemon runs
    }
    QDBusMessage pidCall = QDBusMessage::createMethodCall(
        busService, busPath, busService, QStringLiteral("GetConnectionUnixProcessID"));
    // Asking with the unique name ties the answer to the owner just found, even if another daemon
    // takes over the well-known name in between.
    pidCall << owner.arguments().constFirst().toString();
    const QDBusMessage pid = bus.call(pidCall, QDBus::Block, busTimeoutMs);
    if (pid.type() != QDBusMessage::ReplyMessage || pid.arguments().isEmpty()) {
        if (diagnostics_) {
            diagnostics_(LogLevel::debug, "no process id for the notification daemon: " +
                                              pid.errorMessage().toStdString());
        }
        return {};
    }
    bool ok = false;
    const uint id = pid.arguments().constFirst().toUInt(&ok);
    // toUInt also gives 0 when the reply holds no number, and 0 is no usable process id.
    if (!ok || id == 0) {
        return {};
    }
    return {RunningApplication{std::string(notificationCenterBundleIdentifier),
                               static_cast<ProcessId>(id)}};
}

// The first pass keeps to the desktops named in the environment, in table order: on KDE,
// systemsettings is tried before systemsettings5. The second pass takes any installed program,
// which serves desktops that are not in the table.
bool LinuxWorkspace::openAccessibilitySettings() {
    const QStringList desktops = currentDesktops();
    for (const auto& entry : accessibilitySettings) {
        if (desktops.contains(QString::fromLatin1(entry.desktop), Qt::CaseInsensitive) &&
            startSettings(entry)) {
            return true;
        }
    }
    for (const auto& entry : accessibilitySettings) {
        if (startSettings(entry)) {
            return true;
        }
    }
    return false;
}

bool LinuxWorkspace::openURL(const std::string& url) {
    // Text without a scheme, such as "example.org/page", is refused here and does not reach the
    // desktop's handler.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) {
        return false;
    }
    // The engine's link to the privacy list for accessibility, in the macOS form.
    if (parsed.scheme() == QLatin1String("x-apple.systempreferences")) {
        if (parsed.toString().contains(QLatin1String("Accessibility"))) {
            return openAccessibilitySettings();
        }
        return false;
    }
    return QDesktopServices::openUrl(parsed);
}

void LinuxWorkspace::activateFileViewerSelecting(const std::vector<std::filesystem::path>& files,
                                                 FileViewerCompletion done) {
    if (!done) {
        done = [](bool) {};
    }
    // openFiles reports when its last file ends, so with no files it would never call done; the
    // empty request is answered here.
    if (files.empty()) {
        done(false);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFiles(files, std::move(done));
        return;
    }
    QStringList uris;
    for (const auto& file : files) {
        uris << QUrl::fromLocalFile(QString::fromStdString(file.string()))
                    .toString(QUrl::FullyEncoded);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // Asynchronous: a file manager started for this call may take a while.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), pending_.get());
    // The watcher is also the context object, so the handler cannot outlive it. It is running
    // inside the watcher's own signal, hence deleteLater and not delete.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, files, done = std::move(done)](QDBusPendingCallWatcher* self) {
                         self->deleteLater();
                         if (!self->isError()) {
                             done(true);
                             return;
                         }
                         if (diagnostics_) {
                             diagnostics_(LogLevel::debug,
                                          "no file manager shows files: " +
                                              self->error().message().toStdString());
                         }
                         // Any error leads here, including no reply within the 10000 ms given
                         // above.
                         openFiles(files, done);
                     });
}

void LinuxWorkspace::openFiles(const std::vector<std::filesystem::path>& files,
                               FileViewerCompletion done) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (diagnostics_) {
            diagnostics_(LogLevel::error, "cannot show files: no file manager and no xdg-open");
        }
        done(false);
        return;
    }
    // Each file gets its own xdg-open; the outcome is known once all have ended. xdg-open
    // may wait for the program it started, so nothing here waits for it. A file whose xdg-open
    // is still running is not opened again (a user clicking again and again): the request
    // waits for that one's outcome.
    struct Outcome {
        std::size_t running = 0;
        bool shown = false;
        FileViewerCompletion done;
    };
    // Shared by the waiters of this request. With three files of which one opens, running goes 3,
    // 2, 1, 0, shown ends true and done is called once with true. A file listed twice counts twice
    // and adds two waiters.
    auto outcome = std::make_shared<Outcome>(Outcome{files.size(), false, std::move(done)});
    for (const auto& file : files) {
        // An entry with waiters means an xdg-open runs for that file; operator[] makes an empty
        // one for a file not seen yet. The waiter is added before the process starts, so even an
        // immediate failure reaches it.
        std::vector<std::function<void(bool)>>& waiting = opening_[file.string()];
        const bool started = !waiting.empty();
        waiting.push_back([outcome](bool ok) {
            outcome->shown = outcome->shown || ok;
            if (--outcome->running == 0) {
                outcome->done(outcome->shown);
            }
        });
        if (started) {
            continue;
        }
        auto* process = new QProcess(pending_.get());
        auto ended = [this, process, file](bool ok) {
            process->deleteLater();
            if (!ok && diagnostics_) {
                diagnostics_(LogLevel::error, "xdg-open could not open " + file.string());
            }
            // The entry is taken out before the waiters are told. A completion that asks for the
            // same file again then starts a new xdg-open and does not change the list being
            // walked.
            const auto waiters = opening_.extract(file.string());
            for (const auto& told : waiters.mapped()) {
                told(ok);
            }
        };
        QObject::connect(process, &QProcess::finished, process,
                         [ended](int code, QProcess::ExitStatus status) {
                             ended(status == QProcess::NormalExit && code == 0);
                         });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [ended](QProcess::ProcessError error) {
                             // A process that fails to start emits no finished signal, so it is
                             // ended here. Other errors are left to finished; a crash emits both
                             // signals, and ending twice would find no entry in opening_.
                             if (error == QProcess::FailedToStart) {
                                 ended(false);
                             }
                         });
        // xdg-open's output goes to this program's own output streams, as nothing here reads it.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(opener, {QString::fromStdString(file.string())});
    }
}

}  // namespace quillmoor::linuxdesktop
