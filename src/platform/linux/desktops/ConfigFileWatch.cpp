#include "platform/linux/desktops/ConfigFileWatch.h"

namespace quillmoor::linuxdesktop {

ConfigFileWatch::ConfigFileWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { changed_(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { changed_(); });
}

void ConfigFileWatch::follow(const std::filesystem::path& path) {
    // The file, and the nearest folder on its way that is there: a file written for the first
    // time shows up as a change of that folder, and a file saved by renaming as one of its own
    // folder.
    std::error_code error;
    std::filesystem::path folder = path.parent_path();
    while (!folder.empty() && folder != folder.root_path() &&
           !std::filesystem::is_directory(folder, error)) {
        folder = folder.parent_path();
    }
    for (const auto& watched : {path, folder}) {
        const QString name = QString::fromStdString(watched.string());
        if (std::filesystem::exists(watched, error) && !watcher_.files().contains(name) &&
            !watcher_.directories().contains(name)) {
            watcher_.addPath(name);
        }
    }
}

}  // namespace quillmoor::linuxdesktop
