#include <QApplication>

#include "app/DesktopHost.h"
#include "app/MyApp.h"
#include "app/VersionText.h"

// Quillmoor takes no command-line options of its own; the arguments go to Qt only.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMOOR_VERSION_SHORT));

    const auto host = quillmoor::app::makeDesktopHost(quillmoor::app::buildInfoDictionary());
    quillmoor::app::MyApp shell(host->desktop());
    host->useLog(shell.shared().log());
    QApplication::exec();
    return 0;
}
