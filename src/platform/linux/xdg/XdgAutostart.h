#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LoginItems.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// Launch at login as an XDG autostart entry, by default
// $XDG_CONFIG_HOME/autostart/quillmoor.desktop, that starts `executable`. The
// status is enabled while the entry is there, starts Quillmoor (startsQuillmoor) and the
// desktop has not switched it off: the session settings of the desktops switch an entry off
// with Hidden=true (all of them) or X-GNOME-Autostart-enabled=false (GNOME, Xfce, MATE,
// Cinnamon) instead of removing it. The entry is read only when it is a regular file of at
// most 64 KiB, without waiting on a FIFO; anything else there is left as it is, shows as off
// and is reported to `diagnostics`.
class XdgAutostart final : public LoginItems {
  public:
    static std::filesystem::path defaultEntryPath();

    XdgAutostart(std::filesystem::path entry, std::filesystem::path executable,
                 const DiagnosticSink& diagnostics = noDiagnostics());

    // Not registered when the entry is missing, unreadable, switched off or starts something
    // else.
    LoginItemStatus status() override;
    // Writes the entry afresh, switched on (atomically, making the folder when missing); fails
    // when something that is not a file is at its path.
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

    // Whether the Exec value `exec` starts Quillmoor: a program named "quillmoor" (by name or
    // path) or `executable` (what registerApp writes), with at most options and words of its
    // own as arguments, nothing for a shell.
    static bool startsQuillmoor(std::string_view exec, const std::filesystem::path& executable);

  private:
    static const DiagnosticSink& noDiagnostics();

    std::filesystem::path entry_;
    std::filesystem::path executable_;
    const DiagnosticSink& diagnostics_;
};

}  // namespace quillmoor::linuxdesktop
