#pragma once

#include <memory>

#include "platform/ChangeHandlers.h"
#include "platform/DesktopPlacement.h"
#include "platform/linux/desktops/DunstPlacement.h"
#include "platform/linux/desktops/GnomeShellPlacement.h"
#include "platform/linux/desktops/KWinScriptPlacement.h"
#include "platform/linux/desktops/MakoPlacement.h"
#include "platform/linux/desktops/SwayncPlacement.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// How the banners of the session's daemon are placed: by GNOME Shell's extension where the
// shell shows them, by mako's modes for mako, by swaync's position keys for swaync, by a
// KWin script for KDE Plasma on Wayland, by dunst's own origin for dunst on Wayland, else by
// moving their windows.
class LinuxPlacementMeans final : public PlacementMeans {
  public:
    explicit LinuxPlacementMeans(const DiagnosticSink& diagnostics);
    ~LinuxPlacementMeans() override;

    DesktopPlacement* forDaemon(std::optional<ProcessId> daemon) override;
    std::unique_ptr<SystemObserverToken> addObserver(std::function<void()> handler) override {
        return changed_.add(std::move(handler));
    }

    GnomeShellPlacement& gnomeShell() { return *gnomeShell_; }

  private:
    ChangeHandlers changed_;
    const DiagnosticSink& diagnostics_;
    std::unique_ptr<GnomeShellPlacement> gnomeShell_;
    // Made when mako is first seen: it reads and follows mako's config.
    std::unique_ptr<MakoPlacement> mako_;
    std::unique_ptr<KWinScriptPlacement> kwin_;
    std::unique_ptr<DunstPlacement> dunst_;
    std::unique_ptr<SwayncPlacement> swaync_;
};

}  // namespace quillmoor::linuxdesktop
