#pragma once

#include <string>
#include <string_view>

#include <QtGlobal>

#include "app/SharedEngine.h"
#include "app/StatusItem.h"
#include "platform/MainThreadScheduler.h"

namespace quillmoor::app {

// How Quillmoor shows itself where the desktop may have no status area for its icon (GNOME
// without one, a bare window manager).
//
// - Shortly after launch, with no status area in sight, it tells the user once per run, by a
//   notification, how to choose the placement from a command line.
// - Asked to show itself (a second start, or Activate on the bus), it opens its menu at the
//   icon where the status area tells where that is, and otherwise says by a notification
//   that it is running and where its menu is, or without an icon how to reach it.
//
// The welcome banner says where the icon is, or how to choose without it. Without an icon,
// what the desktop's means asks of the user (switching on Quillmoor's Shell extension) comes
// as a button on these banners, since there is no menu to offer it.
//
// Notifications go through the desktop's notification service; one that cannot be posted is
// logged as an error. Lives on the main thread; the status item and the shared instances must
// outlive it.
class TrayPresence {
  public:
    static constexpr Milliseconds trayGracePeriod{5000};

    static constexpr std::string_view noTrayTitle =
        QT_TRANSLATE_NOOP("Banner", "Quillmoor has no icon on this desktop");
    static constexpr std::string_view alreadyRunningTitle =
        QT_TRANSLATE_NOOP("Banner", "Quillmoor is already running");
    // The commands stand on lines of their own, which fit a banner's width: the daemon
    // wraps a long line at its spaces, and a command broken across lines is hard to type.
    static constexpr std::string_view commandLineHint = QT_TRANSLATE_NOOP(
        "Banner",
        "This desktop shows no status area for Quillmoor's icon. Choose where banners go in a "
        "terminal:\nquillmoor --placement bottomRight\n(quillmoor --help lists every placement)");
    static constexpr std::string_view welcomeLead = QT_TRANSLATE_NOOP(
        "Banner", "Quillmoor puts your notification banners where you choose, as it did this one.");
    static constexpr std::string_view welcomeInTray =
        QT_TRANSLATE_NOOP("Banner", "Choose the place from its bell in the panel's status area.");
    static constexpr std::string_view iconHint =
        QT_TRANSLATE_NOOP("Banner", "Its menu opens from its bell in the panel's status area.");

    // The texts above, written in English, shown in the user's language.
    static std::string shown(std::string_view text);

    // What the welcome banner says: where the icon is, or without one how to choose.
    static std::string welcomeText(bool inTray);

    // Starts the wait for a status area.
    TrayPresence(StatusItem& statusItem, SharedEngine& shared);
    ~TrayPresence();
    TrayPresence(const TrayPresence&) = delete;
    TrayPresence& operator=(const TrayPresence&) = delete;

    void activate();

  private:
    void post(std::string_view identifier, std::string_view title, std::string_view body);

    StatusItem& statusItem_;
    SharedEngine& shared_;
    MainThreadScheduler::TimerId graceTimer_ = 0;
};

}  // namespace quillmoor::app
