#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/DesktopPlacement.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// dunst as a Wayland client, whose banners no program may move: its own `origin` places them,
// read only when dunst starts. Quillmoor writes the placement into a drop-in of its own
// (dunstrc.d/90-quillmoor.conf), never into the user's dunstrc, and removes it at dunst's own
// placement and at quit. dunst reads drop-ins only when the user has a dunstrc, and a change
// applies at dunst's next start, which Quillmoor leaves to the user: the status says so.
class DunstPlacement final : public DesktopPlacement {
  public:
    explicit DunstPlacement(const DiagnosticSink& diagnostics);

    static std::filesystem::path userConfig();  // $XDG_CONFIG_HOME/dunst/dunstrc
    static std::filesystem::path dropInPath();

    // The dunst process now running: a new one has read the drop-in as it stands.
    void setDaemon(ProcessId pid);

    std::string status() override;
    std::string unreachableText(StackCorner) override;
    StackCorner ownCorner() override;
    std::string ownPlacementText() override { return "dunst's own"; }
    PlacementReach reach(StackCorner where) override;
    void place(std::optional<StackCorner> where) override;
    void restoreNow() override { place(std::nullopt); }
    std::optional<std::string> offer() override { return std::nullopt; }
    void acceptOffer() override {}

  private:
    const DiagnosticSink& diagnostics_;
    std::optional<ProcessId> daemon_;
    // The dunst that was running when the drop-in last changed: it shows the old placement
    // until it is restarted.
    std::optional<ProcessId> staleIn_;
    std::optional<std::string> failure_;
};

}  // namespace quillmoor::linuxdesktop
