#include "app/MyApp.h"

#include <QApplication>
#include <QMenu>
#include <QSessionManager>

#include "app/AccessibleViews.h"
#include "app/Artwork.h"
#include "platform/linux/session/ApplicationId.h"

namespace quillmoor::app {

MyApp::MyApp(const Desktop& desktop, QObject* parent)
    : QObject(parent),
      shared_(desktop),
      delegate_(shared_),
      windows_(desktop, [this] { terminate(); }),
      menu_(
          shared_, [this](const QString& identifier) { windows_.openWindow(identifier); },
          [this] { terminate(); }),
      statusItem_(menu_.menu()) {
    installAccessibleViews();
    // The program lives in the status area: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(applicationIcon());
    // Ties the program's windows to its desktop entry and the icon named there.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(
        linuxdesktop::applicationId.data(), qsizetype(linuxdesktop::applicationId.size())));

    // The icon's tooltip tells where banners go and how, without opening the menu.
    statusItem_.setToolTip(menu_.summary());
    connect(&menu_, &MenuBarContentView::summaryChanged, this,
            [this](const QString& summary) { statusItem_.setToolTip(summary); });
    connect(&signals_, &TerminationSignals::terminationRequested, this, [this] { terminate(); });
    // Every way the event loop ends passes here: Quit, a caught signal, and the session
    // manager's request to quit at the end of the desktop session. Its earlier request to
    // commit data is no reason to stop: it also comes at checkpoints of a session that goes
    // on, and may be followed by a cancelled logout.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { willTerminate(); });
    // Whether the program starts with the next session is the "Launch at Login" switch's
    // business; the session manager is not to bring it back on its own.
    connect(qApp, &QGuiApplication::saveStateRequest, this, [](QSessionManager& manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
    });

    // Launching has finished once the event loop runs.
    QMetaObject::invokeMethod(this, &MyApp::finishLaunching, Qt::QueuedConnection);
}

MyApp::~MyApp() {
    // An event loop that never ran to its end (or never started) still gets the orderly stop
    // of a mover that was started.
    if (launched_) {
        willTerminate();
    }
}

void MyApp::terminate() {
    QCoreApplication::quit();
}

void MyApp::finishLaunching() {
    if (launched_ || terminated_) {
        return;
    }
    // A signal that came while the program was starting ends it before the engine starts.
    if (signals_.deliverPending()) {
        return;
    }
    launched_ = true;
    delegate_.applicationDidFinishLaunching();
    Q_EMIT didFinishLaunching();
}

void MyApp::willTerminate() {
    if (terminated_) {
        return;
    }
    terminated_ = true;
    delegate_.applicationWillTerminate();
}

}  // namespace quillmoor::app
