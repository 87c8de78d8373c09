#pragma once

#include <QDBusMessage>
#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/ChangeHandlers.h"
#include "platform/DesktopPlacement.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// KDE Plasma on Wayland, where no program may move another's windows: KWin itself places
// Plasma's popups, by Quillmoor's script (kwin-placement.js) loaded over
// org.kde.kwin.Scripting. Each placement replaces the script. Plasma's own placement is the
// script unloaded, and the script run once for Plasma's own corner: the popups on screen go
// there (12 pixels from the work area's edges, near Plasma's own spacing), and new ones come
// where Plasma puts them.
class KWinScriptPlacement final : public QObject, public DesktopPlacement {
    Q_OBJECT
  public:
    // The script that places and follows the popups, and the one run once to put them at
    // Plasma's own corner; each is a file of this name in Quillmoor's state folder.
    static constexpr const char* placingScript = "quillmoor-placement";
    static constexpr const char* puttingBackScript = "quillmoor-put-back";
    static constexpr int callTimeoutMs = 2000;
    // For each of the calls a quitting program waits for.
    static constexpr int quitTimeoutMs = 300;
    // How often, and how far apart, KWin is asked whether an unloaded script is gone.
    static constexpr int unloadTries = 50;
    static constexpr int unloadPollMs = 10;
    // From the work area's edges, as Quillmoor's window moves keep.
    static constexpr int margin = 12;

    KWinScriptPlacement(const ChangeHandlers& changed, const DiagnosticSink& diagnostics,
                        QObject* parent = nullptr);

    static std::filesystem::path scriptPath(const char* name);

    std::string status() override;
    std::string unreachableText(StackCorner) override;
    StackCorner ownCorner() override;
    std::string ownPlacementText() override { return "Plasma's own"; }
    PlacementReach reach(StackCorner where) override;
    void place(std::optional<StackCorner> where) override;
    void restoreNow() override;
    std::optional<std::string> offer() override { return std::nullopt; }
    void acceptOffer() override {}

  private:
    // Unloads the script, then loads it for wanted_ when there is a placement; one change
    // at a time, the last wish counting.
    void apply();
    // Writes, loads and runs script `name` for `where`, then calls `then`; a failure ends
    // the change.
    void run(const char* name, StackCorner where, bool following, std::function<void()> then);
    // Runs loaded script `id` and calls `then` once it has run (at KWin 6's path of the
    // script's object when `kwin6`, else KWin 5's, then KWin 6's).
    void runLoaded(int id, bool kwin6, std::function<void()> then);
    std::optional<std::string> writeScript(const char* name, StackCorner where, bool following);
    static QDBusMessage loadCall(const char* name);
    static QDBusMessage unloadCall(const char* name);
    static QDBusMessage loadedCall(const char* name);
    // Unloads script `name` and calls `then` once KWin has removed it (it does so a moment
    // after it answers; a script loaded meanwhile may be given the going one's object), or
    // with why it could not be unloaded.
    void unload(const char* name, std::function<void(std::optional<std::string>)> then);
    void waitUntilGone(const char* name, int triesLeft,
                       std::function<void(std::optional<std::string>)> then);
    void finished(std::optional<std::string> failure);

    const ChangeHandlers& changed_;
    const DiagnosticSink& diagnostics_;
    std::optional<StackCorner> wanted_;
    std::optional<std::optional<StackCorner>> applied_;
    bool busy_ = false;
    std::optional<std::string> failure_;
    std::optional<StackCorner> failedFor_;  // the wish that failed
};

}  // namespace quillmoor::linuxdesktop
