#pragma once

#include <filesystem>
#include <string>

#include "platform/LoginItems.h"

namespace quillmoor::linuxdesktop {

// Launch at login as an XDG autostart entry, by default
// $XDG_CONFIG_HOME/autostart/quillmoor.desktop, that starts `executable`. The
// status is enabled while the entry is there and the desktop has not switched it off: the
// session settings of the desktops switch an entry off with Hidden=true (all of them) or
// X-GNOME-Autostart-enabled=false (GNOME, Xfce, MATE, Cinnamon) instead of removing it.
class XdgAutostart final : public LoginItems {
  public:
    static std::filesystem::path defaultEntryPath();

    XdgAutostart(std::filesystem::path entry, std::filesystem::path executable);

    // Not registered when the entry is missing, unreadable or switched off.
    LoginItemStatus status() override;
    // Writes the entry afresh, switched on (atomically, making the folder when missing).
    LoginItemResult registerApp() override;
    // Removes the entry; no entry is no error.
    LoginItemResult unregisterApp() override;

    // The Exec value that starts `executable` with no arguments, quoted and escaped as the
    // desktop entry rules ask, or none when the path cannot be written there (a line break).
    static std::optional<std::string> execValue(const std::filesystem::path& executable);

    // The program an entry should start for the running program `running`: the "quillmoor"
    // found on PATH when that is the same file (an installed program, named the way it was
    // installed, links kept), else `running` itself.
    static std::filesystem::path programToStart(const std::filesystem::path& running);

  private:
    std::filesystem::path entry_;
    std::filesystem::path executable_;
};

}  // namespace quillmoor::linuxdesktop
