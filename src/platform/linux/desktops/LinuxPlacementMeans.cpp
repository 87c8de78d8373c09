#include "platform/linux/desktops/LinuxPlacementMeans.h"

#include "platform/linux/daemons/DaemonProcess.h"

namespace quillmoor::linuxdesktop {

namespace {
// GNOME Shell's notification service, or the shell itself: the shell shows the banners.
bool isShellsOwnService(ProcessId pid) {
    const std::optional<std::string> name = processName(pid);
    return name && (*name == "gjs" || *name == "gnome-shell");
}
}  // namespace

LinuxPlacementMeans::LinuxPlacementMeans(const DiagnosticSink& diagnostics)
    : diagnostics_(diagnostics),
      gnomeShell_(std::make_unique<GnomeShellPlacement>(changed_, diagnostics)) {}

LinuxPlacementMeans::~LinuxPlacementMeans() = default;

DesktopPlacement* LinuxPlacementMeans::forDaemon(std::optional<ProcessId> daemon) {
    // Under GNOME Shell another daemon (dunst, say) may own the notifications name; its
    // banners are windows, moved as any other daemon's.
    if (gnomeShell_->shellPresent() && (!daemon || isShellsOwnService(*daemon))) {
        return gnomeShell_.get();
    }
    if (!daemon) {
        return nullptr;
    }
    const std::optional<std::string> name = processName(*daemon);
    if (name == "mako") {
        if (!mako_) {
            mako_ = std::make_unique<MakoPlacement>(changed_, diagnostics_);
        }
        mako_->setDaemon(*daemon);
        return mako_.get();
    }
    if (name == "swaync") {  // a Wayland client only
        if (!swaync_) {
            swaync_ = std::make_unique<SwayncPlacement>(changed_, diagnostics_);
        }
        swaync_->setDaemon(*daemon);
        return swaync_.get();
    }
    // On X11 Plasma's popups and dunst's banners are windows Quillmoor moves itself.
    if (!isWaylandClient(processEnvironment(*daemon), inWaylandSession())) {
        return nullptr;
    }
    if (name == "plasmashell") {
        if (!kwin_) {
            kwin_ = std::make_unique<KWinScriptPlacement>(changed_, diagnostics_);
        }
        return kwin_.get();
    }
    if (name == "dunst") {
        if (!dunst_) {
            dunst_ = std::make_unique<DunstPlacement>(diagnostics_);
        }
        dunst_->setDaemon(*daemon);
        return dunst_.get();
    }
    return nullptr;
}

}  // namespace quillmoor::linuxdesktop
