#include "app/DesktopHost.h"

#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#include "app/SimulatedDesktopHost.h"

namespace quillmoor::app {

// Until the Linux desktop's services are in, the program runs on the simulated desktop,
// with its home folder in the user's runtime folder so that nothing of the user's is touched.
std::unique_ptr<DesktopHost> makeDesktopHost(const InfoDictionary& info) {
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    const std::filesystem::path home =
        runtime.filePath(QStringLiteral("quillmoor-simulated-home")).toStdString();
    std::error_code ignored;  // a missing folder only means no log file
    std::filesystem::create_directories(home / "Library/Logs", ignored);
    return makeSimulatedDesktopHost(home, info);
}

}  // namespace quillmoor::app
