#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

namespace quillmoor::app {

// Tells when the session bus closes this program's connection: its bus daemon ended, or
// dropped the program. Without the bus nothing reaches Quillmoor any more (its name, its
// menu in the status area, --status and --quit), so the program is to end rather than live
// on unreachable. The connection itself announces its end (the local Disconnected signal),
// so nothing is polled.
//
// `lost` is called once, on the main thread, from the event loop. A connection that was not
// connected to begin with is not watched (isWatching() false); nothing else can fail.
class SessionBusLoss final : public QObject {
    Q_OBJECT
  public:
    SessionBusLoss(QDBusConnection bus, std::function<void()> lost, QObject* parent = nullptr);

    bool isWatching() const { return watching_; }

  private Q_SLOTS:
    void disconnected();

  private:
    std::function<void()> lost_;
    bool watching_ = false;
};

}  // namespace quillmoor::app
