#pragma once

#include <filesystem>

class QMessageBox;

namespace quillmoor::app {

// Tells the user that nothing could show the log file and where the file is, in a message
// window of its own that blocks nothing and closes itself when dismissed.
QMessageBox* showLogFileNotShown(const std::filesystem::path& file);

}  // namespace quillmoor::app
