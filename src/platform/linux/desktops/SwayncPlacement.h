#pragma once

#include <QObject>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ChangeHandlers.h"
#include "platform/DesktopPlacement.h"
#include "platform/linux/desktops/ConfigFileWatch.h"
#include "platform/linux/desktops/SwayncPosition.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// swaync (sway and other wlroots compositors) places its banners by positionX and positionY in
// its config.json. Quillmoor sets the one that differs from the file in swaync's memory over
// its bus interface (ChangeConfigValue, never written to the file) and gives the file's back
// with ReloadConfig. swaync starts each such change again from the file, so a placement that
// differs from the file's on both axes, or in the middle row, cannot be given: the status says
// what to set in the config for it. Quillmoor follows the file, which the user may change.
class SwayncPlacement final : public QObject, public DesktopPlacement {
    Q_OBJECT
  public:
    static constexpr int callTimeoutMs = 2000;
    static constexpr int quitTimeoutMs = 500;

    SwayncPlacement(const ChangeHandlers& changed, const DiagnosticSink& diagnostics,
                    QObject* parent = nullptr);

    // The swaync process now running: a new one has read its file (which may be another),
    // with nothing of Quillmoor's in memory.
    void setDaemon(ProcessId pid);

    std::string status() override;
    std::string unreachableText(StackCorner where) override;
    StackCorner ownCorner() override { return own_; }
    std::string ownPlacementText() override { return "swaync's own"; }
    PlacementReach reach(StackCorner where) override;
    void place(std::optional<StackCorner> where) override;
    void restoreNow() override;
    std::optional<std::string> offer() override { return std::nullopt; }
    void acceptOffer() override {}

  private:
    // Which file the daemon reads (by its command line and environment, as it started).
    void chooseConfig(std::optional<ProcessId> pid);
    void readConfig(bool tell);
    // Hands swaync what wanted_ needs, unless it has that already.
    void apply();

    const ChangeHandlers& changed_;
    const DiagnosticSink& diagnostics_;
    ConfigFileWatch watch_;
    swaync::ConfigChoice config_;
    // The user's config.json, where a copy of the system's goes to be changed.
    std::filesystem::path userConfig_;
    StackCorner own_{Alignment::end, Alignment::start};
    std::optional<StackCorner> wanted_;
    // What swaync holds in memory of Quillmoor's: none when it holds its file's placement.
    std::optional<swaync::ConfigValue> applied_;
    std::optional<ProcessId> daemon_;
};

}  // namespace quillmoor::linuxdesktop
