/*
 * Gives a test a real folder on disk to use as its home, owned by one object from construction to
 * destruction.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quillmoor::testing {

// A fresh home folder under the system's temporary folder, with "Library/Logs" made,
// removed again when the test ends.
class TempHome {
  public:
    explicit TempHome(bool makeLogFolder = true) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillmoor-test-XXXXXX").string();
        // Replaces the X's in place, so `path_` can be set only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        if (makeLogFolder) {
            std::filesystem::create_directories(path_ / "Library/Logs");
        }
    }
    ~TempHome() {
        std::error_code ignored;
        // A test may have taken away access to the home, which would block the removal. The error
        // codes keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path logFile() const { return path_ / "Library/Logs/Quillmoor.log"; }

  private:
    std::filesystem::path path_;
};

}  // namespace quillmoor::testing
