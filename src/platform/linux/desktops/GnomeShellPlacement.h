#pragma once

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QVariantMap>
#include <optional>
#include <string>

#include "platform/ChangeHandlers.h"
#include "platform/DesktopPlacement.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// GNOME Shell draws its banners inside the shell, where no program may move them; Quillmoor's
// Shell extension places them for it. The extension offers one object on the shell's own bus
// connection (interface below) and gives the shell's placement back when it is switched off
// and when the program that placed the banners leaves the bus.
//
// The shell counts as present while it owns org.gnome.Shell on the session bus; what the
// extension's state is comes from the shell's org.gnome.Shell.Extensions, asked without
// waiting and followed by its ExtensionStateChanged signal.
class GnomeShellPlacement final : public QObject, public DesktopPlacement {
    Q_OBJECT
  public:
    static constexpr const char* extensionUuid = "quillmoor@vellacott.app";
    static constexpr const char* shellService = "org.gnome.Shell";
    static constexpr const char* objectPath = "/app/vellacott/Quillmoor/ShellBanners";
    static constexpr const char* interfaceName = "app.vellacott.Quillmoor.ShellBanners";
    static constexpr int callTimeoutMs = 2000;
    // For the calls a quitting program waits for.
    static constexpr int quitTimeoutMs = 500;

    // What the shell says of the extension.
    enum class ExtensionState {
        asking,   // no answer yet
        unknown,  // the shell has not read it: not installed, or installed since login
        off,      // installed and switched off
        on,       // running
        failed,   // the shell could not run it (error, out of date)
    };

    GnomeShellPlacement(const ChangeHandlers& changed, const DiagnosticSink& diagnostics,
                        QObject* parent = nullptr);

    // Whether GNOME Shell runs on this session bus.
    bool shellPresent() const { return present_; }
    ExtensionState extensionState() const { return state_; }

    std::string status() override;
    std::string unreachableText(StackCorner where) override;
    StackCorner ownCorner() override { return {Alignment::middle, Alignment::start}; }
    std::string ownPlacementText() override { return "GNOME Shell's own"; }
    PlacementReach reach(StackCorner where) override;
    void place(std::optional<StackCorner> where) override;
    void restoreNow() override;
    std::optional<std::string> offer() override;
    void acceptOffer() override;

  private Q_SLOTS:
    void onExtensionStateChanged(const QString& uuid, const QVariantMap& info);

  private:
    void shellAppeared();
    void shellVanished();
    void askExtensionState();
    void takeState(ExtensionState state);
    // Hands the extension what the engine asked for last, if it runs.
    void sendPlacement();

    const ChangeHandlers& changed_;
    const DiagnosticSink& diagnostics_;
    QDBusServiceWatcher watcher_;
    bool present_ = false;
    ExtensionState state_ = ExtensionState::asking;
    std::optional<StackCorner> wanted_;
    // What the extension was last told, so that the same placement is not sent again.
    std::optional<std::optional<StackCorner>> sent_;
};

// The extension's state from the `state` entry of GetExtensionInfo's answer (GNOME Shell's
// numbers: 1 enabled, 2 disabled, 3 error, 4 out of date, 6 initialized, 99 uninstalled); an
// empty answer is a shell that does not know the extension.
GnomeShellPlacement::ExtensionState extensionStateFrom(const QVariantMap& info);

}  // namespace quillmoor::linuxdesktop
