#pragma once

#include "app/SharedEngine.h"
#include "app/StatusItem.h"
#include "platform/MainThreadScheduler.h"

namespace quillmoor::app {

// How Quillmoor shows itself where the desktop may have no status area for its icon (GNOME
// without one, a bare window manager).
//
// - Shortly after launch, with no status area in sight, it tells the user once per run, by a
//   notification, how to choose the placement from a command line.
// - Asked to show itself (a second start, or Activate on the bus), it opens its menu where the
//   icon is in a status area, and otherwise says by a notification that it is running and how
//   to reach it.
//
// Notifications go through the desktop's notification service; one that cannot be posted is
// logged as an error. Lives on the main thread; the status item and the shared instances must
// outlive it.
class TrayPresence {
  public:
    static constexpr Milliseconds trayGracePeriod{5000};

    static constexpr std::string_view noTrayTitle = "Quillmoor has no icon on this desktop";
    static constexpr std::string_view alreadyRunningTitle = "Quillmoor is already running";
    static constexpr std::string_view commandLineHint =
        "This desktop shows no status area for its menu. Choose where banners go from a "
        "terminal, for example: quillmoor --placement bottomRight (quillmoor --help lists "
        "every placement).";

    // Starts the wait for a status area.
    TrayPresence(StatusItem& statusItem, SharedEngine& shared);
    ~TrayPresence();
    TrayPresence(const TrayPresence&) = delete;
    TrayPresence& operator=(const TrayPresence&) = delete;

    void activate();

  private:
    void post(std::string_view identifier, std::string_view title);

    StatusItem& statusItem_;
    SharedEngine& shared_;
    MainThreadScheduler::TimerId graceTimer_ = 0;
};

}  // namespace quillmoor::app
