// The engine on the real desktop without the tray shell: what the end-to-end tests drive until
// they can drive the application itself. Prints every status change on a line of its own
// ("status: ...") and quits on SIGTERM or SIGINT, after stopping the engine (which puts every
// moved banner back).
#include <unistd.h>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "diagnostics/DebugLog.h"
#include "engine/NotificationMover.h"
#include "platform/linux/LinuxDesktop.h"

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (::pipe(signalPipe) != 0) {
        return 1;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    quillmoor::linuxdesktop::LinuxDesktop linux;
    const quillmoor::Desktop& desktop = linux.desktop();
    quillmoor::DebugLog log(desktop.systemLog, desktop.folders, desktop.workspace, desktop.clock,
                            desktop.bundle);
    linux.setDiagnostics([&log](quillmoor::LogLevel level, const std::string& message) {
        if (level == quillmoor::LogLevel::error) {
            log.logError(message);
        } else {
            log.logDebug([&message] { return message; });
        }
    });
    auto mover = quillmoor::NotificationMover::create(desktop, log);
    mover->addListener([&mover](quillmoor::NotificationMover::Property property) {
        if (property == quillmoor::NotificationMover::Property::status) {
            std::printf("status: %s\n", mover->status().c_str());
            std::fflush(stdout);
        }
    });

    QSocketNotifier quit(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &application, [&] {
        mover->stop();
        std::printf("stopped\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    mover->start();
    const int result = QCoreApplication::exec();
    mover.reset();
    return result;
}
