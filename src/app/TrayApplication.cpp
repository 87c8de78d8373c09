#include "app/TrayApplication.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QIcon>
#include <QScopeGuard>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/CommandLine.h"
#include "app/ControlInterface.h"
#include "app/DesktopPalette.h"
#include "app/DisplayLoss.h"
#include "app/InstanceName.h"
#include "app/MyApp.h"
#include "app/RootCrossings.h"
#include "app/SessionBusLoss.h"
#include "app/StartupChecks.h"
#include "app/StartupFailure.h"
#include "app/TerminationSignals.h"
#include "app/Translations.h"
#include "app/TrayPresence.h"
#include "app/VersionText.h"
#include "engine/NotificationMover.h"
#include "engine/Placement.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/theme/DesktopColourScheme.h"

namespace quillmoor::app {

namespace {
QtMessageHandler previousHandler = nullptr;
// The platform's first complaint while Qt starts, which names what it could not open.
QString firstWarning;

// Qt ends the process (abort) when its platform cannot open the display it was given; while
// the application is made, that becomes the program's own clear failure instead.
void failOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        const bool fromPlatform =
            context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa");
        if (fromPlatform && type != QtDebugMsg && type != QtInfoMsg && firstWarning.isEmpty()) {
            firstWarning = message;
        }
        previousHandler(type, context, message);
        return;
    }
    const QString reason = firstWarning.isEmpty() ? message : firstWarning;
    reportStartupFailure("cannot open a display: " +
                         reason.section(QLatin1Char('\n'), 0, 0).toStdString());
    std::_Exit(exitFailure);
}

// The platform's own troubles, in the program's debug log (errors also in the journal).
linuxdesktop::DiagnosticSink diagnosticsTo(DebugLog& log) {
    return [&log](LogLevel level, const std::string& message) {
        if (level == LogLevel::error) {
            log.logError(message);
        } else {
            log.logDebug([&message] { return message; });
        }
    };
}

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    previousHandler = qInstallMessageHandler(failOnFatal);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    return application;
}
}  // namespace

int runTrayApplication(int& argc, char** argv) {
    TerminationSignals::catchFromNow();
    if (const auto missing = missingDisplay()) {
        reportStartupFailure(*missing);
        return exitFailure;
    }
    const auto address = settleSessionBusAddress();
    if (!address) {
        reportStartupFailure(noSessionBusText());
        return exitFailure;
    }

    const auto application = makeApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMOOR_VERSION_SHORT));
    installTranslations(*application);
    // Where the desktop's icon theme is not installed (Xfce names Tango, which a system may
    // lack), icons are looked up in hicolor, as the icon theme rules say, not in the fallback
    // Qt's GTK theme names ("gnome"), which may be missing as well: the panel then gets the
    // themed icon's name, not only its picture.
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    // Qt asks again for each screen it adds.
    stopHearingRootCrossings();
    QObject::connect(application.get(), &QGuiApplication::screenAdded, application.get(),
                     [] { stopHearingRootCrossings(); });

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        reportStartupFailure("the session bus at " + *address +
                             " does not answer: " + bus.lastError().message().toStdString());
        return exitFailure;
    }
    const InstanceClaim claim = claimInstanceName(bus);
    if (claim.outcome == InstanceClaim::Outcome::failed) {
        reportStartupFailure(claim.error);
        return exitFailure;
    }
    if (claim.outcome == InstanceClaim::Outcome::heldByAnother) {
        if (const auto error = activateRunningInstance(bus)) {
            std::fprintf(stderr,
                         "quillmoor: Quillmoor is already running, but did not answer: %s\n",
                         error->c_str());
        } else {
            std::fprintf(
                stderr,
                "quillmoor: Quillmoor is already running in this session; it was asked to show "
                "itself\n");
        }
        return exitSuccess;
    }

    linuxdesktop::LinuxDesktop::Options options;
    options.info = buildInfoDictionary();
    linuxdesktop::LinuxDesktop desktop(std::move(options));
    // The desktop outlives the shell and its debug log: once the shell is gone, what the
    // desktop still reports on its way out (a last save of the settings) goes to the journal.
    const auto diagnosticsBack = qScopeGuard([&desktop] { desktop.setDiagnostics(nullptr); });
    MyApp shell(desktop.desktop());
    DesktopPalette palette;
    const linuxdesktop::DesktopColourScheme colourScheme(
        [&palette](linuxdesktop::ColourScheme scheme) { palette.follow(scheme); });
    desktop.setDiagnostics(diagnosticsTo(shell.shared().log()));
    TrayPresence presence(shell.statusItem(), shell.shared());
    ControlInterface control(
        shell.shared().mover(), [&shell] { shell.terminate(); },
        [&presence] { presence.activate(); });
    if (!control.publish(bus)) {
        shell.shared().log().logError(
            "could not serve the bus interface; --status, --placement "
            "and --quit will not reach this Quillmoor");
    }
    // Without the session bus nothing reaches this Quillmoor any more: it ends the orderly
    // way, putting banners back and saving its settings, and says why.
    int status = exitSuccess;
    const SessionBusLoss busLoss(bus, [&shell, &status, address = *address] {
        reportRunningFailure(shell.shared().log(),
                             "the session bus at " + address +
                                 " is gone; nothing can reach Quillmoor without it, so it quits");
        status = exitFailure;
        shell.terminate();
    });
    // Without its X server there is nothing left to put back; what it learned is saved.
    const DisplayLoss displayLoss([&shell, &desktop](const std::string& reason) {
        reportRunningFailure(shell.shared().log(), reason);
        desktop.saveSettings();
    });
    QApplication::exec();
    return status;
}

}  // namespace quillmoor::app
