#pragma once

#include <filesystem>
#include <string>

#include "platform/LoginItems.h"

namespace quillmoor::linuxdesktop {

// Launch at login as an XDG autostart entry, by default
// $XDG_CONFIG_HOME/autostart/quillmoor.desktop, that starts `executable`. The status is
// enabled while the file is there.
class XdgAutostart final : public LoginItems {
  public:
    static std::filesystem::path defaultEntryPath();

    XdgAutostart(std::filesystem::path entry, std::filesystem::path executable);

    LoginItemStatus status() override;
    // Writes the entry (atomically, making the folder when missing).
    LoginItemResult registerApp() override;
    // Removes the entry; no entry is no error.
    LoginItemResult unregisterApp() override;

    // The Exec value that starts `executable` with no arguments, quoted and escaped as the
    // desktop entry rules ask, or none when the path cannot be written there (a line break).
    static std::optional<std::string> execValue(const std::filesystem::path& executable);

  private:
    std::filesystem::path entry_;
    std::filesystem::path executable_;
};

}  // namespace quillmoor::linuxdesktop
