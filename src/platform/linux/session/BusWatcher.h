#pragma once

#include <QDBusServiceWatcher>
#include <QObject>
#include <functional>

#include "platform/Workspace.h"

namespace quillmoor::linuxdesktop {

// The bus signals behind the system events:
// - the owner of the session-bus name org.freedesktop.Notifications changing (the bus
//   daemon's own NameOwnerChanged) is the notification daemon quitting and starting;
// - logind's PrepareForSleep(false) on the system bus is the machine waking up.
// Qt passes on a signal only from the current owner of the name it was subscribed with, so
// another client of the bus cannot fake either one. Without a system bus there are simply no
// wake events.
class BusWatcher final : public QObject {
    Q_OBJECT
  public:
    using Notify = std::function<void(SystemEvent)>;

    static constexpr const char* notificationsService = "org.freedesktop.Notifications";

    explicit BusWatcher(Notify notify, QObject* parent = nullptr);

    bool watchesSleep() const { return watchesSleep_; }

  private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);

  private:
    Notify notify_;
    QDBusServiceWatcher notifications_;
    bool watchesSleep_ = false;
};

}  // namespace quillmoor::linuxdesktop
