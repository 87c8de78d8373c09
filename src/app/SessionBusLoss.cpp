#include "app/SessionBusLoss.h"

namespace quillmoor::app {

namespace {
// libdbus's own signal on a connection that has closed; it never comes from the bus.
constexpr QLatin1StringView localPath("/org/freedesktop/DBus/Local");
constexpr QLatin1StringView localInterface("org.freedesktop.DBus.Local");
constexpr QLatin1StringView disconnectedMember("Disconnected");
}  // namespace

SessionBusLoss::SessionBusLoss(QDBusConnection bus, std::function<void()> lost, QObject* parent)
    : QObject(parent), lost_(std::move(lost)) {
    watching_ = bus.isConnected() && bus.connect(QString(), localPath, localInterface,
                                                 disconnectedMember, this, SLOT(disconnected()));
}

void SessionBusLoss::disconnected() {
    if (!lost_) {
        return;
    }
    // Once: the connection cannot close twice, but a caller's handler need not know that.
    const auto lost = std::move(lost_);
    lost_ = nullptr;
    lost();
}

}  // namespace quillmoor::app
