#pragma once

#include <QFileSystemWatcher>
#include <filesystem>
#include <functional>

namespace quillmoor::linuxdesktop {

// Follows a daemon's config file, which may not be there yet: calls `changed` when it is
// written, replaced (an editor that saves by renaming), made or removed.
class ConfigFileWatch {
  public:
    explicit ConfigFileWatch(std::function<void()> changed);

    // Watches `path` from now on, also when it was already watched or is not there.
    void follow(const std::filesystem::path& path);

  private:
    QFileSystemWatcher watcher_;
    std::function<void()> changed_;
};

}  // namespace quillmoor::linuxdesktop
