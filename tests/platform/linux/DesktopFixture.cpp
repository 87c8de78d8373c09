/*
 * Gives the desktop tests real notification daemons, banners to look at and a fresh platform layer
 * for each test. Nearly all waiting goes through waitUntil(), which keeps the event loop turning
 * while it polls a condition. A Daemon runs as a child process and counts as started or stopped by
 * who owns the notification name on the session bus, not by the process alone. Banner windows are
 * read over the accessibility bus, apart from the layer under test.
 */
#include "DesktopFixture.h"

#include <atspi/atspi.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QThread>
#include <fstream>

namespace quillmoor::linuxdesktop::testing {

// The condition is asked before the time is looked at, so one that already holds returns without
// running the loop. Past the limit it is asked once more, since the last round of events may have
// fulfilled it.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() returns at once when nothing is pending; the short sleep keeps the wait
        // from using a whole processor.
        QThread::msleep(2);
    }
    return true;
}

void pump(std::chrono::milliseconds duration) {
    // The condition never holds, so the wait always uses up its limit.
    waitUntil([] { return false; }, duration);
}

std::vector<std::string> suiteDaemons() {
    std::vector<std::string> names;
    std::ifstream list(QUILLMOOR_SUITE_DAEMONS);
    for (std::string line; std::getline(list, line);) {
        // Only lines that begin with a lower-case letter are names, which leaves out blank,
        // indented and "#" lines.
        if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') {
            names.push_back(line);
        }
    }
    if (names.empty()) {
        names.push_back("unreadable_daemon_list");
    }
    return names;
}

bool nameHasOwner(const QString& name) {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

bool Daemon::start() {
    // scripts/desktop-lib.sh knows where each daemon is and what it needs to run here.
    const QString library = qEnvironmentVariable("QUILLMOOR_DESKTOP_LIB");
    if (library.isEmpty()) {
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    // After -c and the script, bash puts the next arguments in $0 and $1, so the path and the name
    // need no quoting of their own. The signals and pid() use this process's id, so
    // dut_exec_daemon has to replace the shell rather than start a child.
    process_->start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), QStringLiteral(R"(source "$0" && dut_exec_daemon "$1")"),
                     library, QString::fromStdString(name_)});
    if (!process_->waitForStarted(5000)) {
        return false;
    }
    // A started process may not be serving yet; owning the name is what lets a banner reach it.
    return waitUntil([] { return nameHasOwner(QStringLiteral("org.freedesktop.Notifications")); },
                     10s);
}

void Daemon::stop() {
    // Makes a second call harmless, as when a test stops the daemon and the destructor does so
    // again.
    if (!process_ || process_->state() == QProcess::NotRunning) {
        return;
    }
    // A process held by SIGSTOP does not act on SIGTERM until it is continued.
    resume();
    process_->terminate();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
    // Waits for the name to be free as well, or the next daemon's start() could take the old owner
    // for its own.
    waitUntil([] { return !nameHasOwner(QStringLiteral("org.freedesktop.Notifications")); }, 3s);
}

void Daemon::pause() {
    if (!process_) {
        return;
    }
    ::kill(static_cast<pid_t>(process_->processId()), SIGSTOP);
    // The signal lands a moment later; wait until the process is seen stopped.
    const std::string stat = "/proc/" + std::to_string(process_->processId()) + "/stat";
    waitUntil([&] {
        std::ifstream in(stat);
        std::string line;
        std::getline(in, line);
        // The line reads "pid (name) state ...", and the name may itself hold spaces or
        // parentheses, so the search is for the last ")". In "42 (a b) T 1" that is index 7, and
        // the state letter is two further on, at 9.
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
    });
}

void Daemon::resume() {
    if (process_) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
    }
}

ProcessId Daemon::pid() const {
    return process_ ? static_cast<ProcessId>(process_->processId()) : 0;
}

void postBanner(const std::string& title, const std::string& body, int expireMs) {
    QProcess::execute(QStringLiteral("notify-send"),
                      {QStringLiteral("-t"), QString::number(expireMs),
                       QString::fromStdString(title), QString::fromStdString(body)});
}

std::vector<Rect> daemonWindowFrames(ProcessId pid) {
    atspi_init();
    std::vector<Rect> frames;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (int i = 0; i < apps; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        // An application can leave between the count and this call, which then gives null.
        if (app == nullptr) {
            continue;
        }
        if (atspi_accessible_get_process_id(app, nullptr) == static_cast<guint>(pid)) {
            const int windows = atspi_accessible_get_child_count(app, nullptr);
            for (int w = 0; w < windows; ++w) {
                AtspiAccessible* window = atspi_accessible_get_child_at_index(app, w, nullptr);
                if (window == nullptr) {
                    continue;
                }
                AtspiStateSet* states = atspi_accessible_get_state_set(window);
                const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
                // Each object these calls return is a reference owned here and has to be released,
                // also for windows that are not counted.
                g_object_unref(states);
                AtspiComponent* component = atspi_accessible_get_component_iface(window);
                if (showing && component != nullptr) {
                    AtspiRect* r =
                        atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
                    // Windows of a single pixel or less in either direction are not taken for
                    // banners.
                    if (r != nullptr && r->width > 1 && r->height > 1) {
                        frames.push_back(Rect::make(r->x, r->y, r->width, r->height));
                    }
                    if (r != nullptr) {
                        g_boxed_free(atspi_rect_get_type(), r);
                    }
                }
                if (component != nullptr) {
                    g_object_unref(component);
                }
                g_object_unref(window);
            }
        }
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return frames;
}

LinuxDesktopTest::LinuxDesktopTest() {
    remake(LinuxDesktop::Options{});
}

void LinuxDesktopTest::remake(LinuxDesktop::Options options) {
    // The old layer is gone before the new one is built; assigning alone would have both alive for
    // a moment. Messages collected so far stay in diagnostics.
    layer.reset();
    layer = std::make_unique<LinuxDesktop>(std::move(options));
    layer->setDiagnostics(
        [this](LogLevel, const std::string& message) { diagnostics.push_back(message); });
}

LinuxDesktopTest::~LinuxDesktopTest() {
    // Done here and not left to the members: diagnostics is declared after the layer and would be
    // destroyed first, while the layer's callback can still append to it.
    layer.reset();
    // Whatever the layer left for the event loop runs now, while the test's objects exist.
    QCoreApplication::processEvents();
}

}  // namespace quillmoor::linuxdesktop::testing
