#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChangeHandlers.h"
#include "platform/DesktopPlacement.h"
#include "platform/linux/desktops/ConfigFileWatch.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// mako (sway and other wlroots compositors, where no program may move another's windows)
// places its banners by its anchor option; Quillmoor switches on one of nine modes of its
// own over mako's bus interface (fr.emersion.Mako: ListModes, SetModes), keeping the user's
// other modes. The modes are sections the user adds to mako's config once: Quillmoor never
// writes that file, it shows the lines to add and follows the file until they are there.
class MakoPlacement final : public QObject, public DesktopPlacement {
    Q_OBJECT
  public:
    static constexpr int callTimeoutMs = 2000;
    // For the calls a quitting program waits for.
    static constexpr int quitTimeoutMs = 500;
    // How long after the config changed the modes are set again.
    static constexpr int afterEditMs = 1000;

    MakoPlacement(const ChangeHandlers& changed, const DiagnosticSink& diagnostics,
                  QObject* parent = nullptr);

    // mako's config file: the first of $XDG_CONFIG_HOME/mako/config and ~/.mako/config that
    // is there, else the first.
    static std::filesystem::path configPath();
    // Where the lines to add are written for the user to see.
    static std::filesystem::path snippetPath();

    // The mako process now running: a new one has none of Quillmoor's modes on.
    void setDaemon(ProcessId pid);

    std::string status() override;
    std::string unreachableText(StackCorner) override;
    StackCorner ownCorner() override;
    std::string ownPlacementText() override { return "mako's own"; }
    PlacementReach reach(StackCorner where) override;
    void place(std::optional<StackCorner> where) override;
    void restoreNow() override;
    std::optional<std::string> offer() override;
    void acceptOffer() override;

  private:
    // Reads the config again; tells the observers when what it says changed.
    void readConfig(bool tell);
    void sendModes();

    const ChangeHandlers& changed_;
    const DiagnosticSink& diagnostics_;
    ConfigFileWatch watch_;
    QTimer afterEdit_;
    // Why the config was last not read, told once; empty while it reads.
    std::string refusal_;
    std::filesystem::path config_;
    bool hasModes_ = false;
    StackCorner own_{Alignment::end, Alignment::start};
    std::optional<StackCorner> wanted_;
    bool placing_ = false;  // whether a placement was handed over since the last reset
    std::optional<ProcessId> daemon_;
};

}  // namespace quillmoor::linuxdesktop
