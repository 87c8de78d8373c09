#pragma once

#include <filesystem>

namespace quillmoor {

// Where this user's files of the application live. Neither call touches the file system.
class UserFolders {
  public:
    virtual ~UserFolders() = default;
    virtual std::filesystem::path homeFolder() = 0;
    // The debug log file, an absolute path.
    virtual std::filesystem::path logFile() = 0;
};

}  // namespace quillmoor
