#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/NotificationMover.h"

namespace quillmoor::app {

// Quillmoor's interface on the session bus: the object bus::objectPath with the interface
// bus::interfaceName,
//
//   property Placement s  readwrite  where banners go, as a placement's name ("bottomRight");
//                                    a name of no placement, or a value that is not
//                                    a string, is refused with
//                                    org.freedesktop.DBus.Error.InvalidArgs; the
//                                    answer comes once the choice is saved, and is
//                                    org.freedesktop.DBus.Error.Failed when it
//                                    could not be (the choice then lasts for this run)
//   property Status    s  read       the status line of the menu
//   method   Quit()                  quits the way the menu's Quit does
//   method   Activate()              shows the program to the user
//
// and org.freedesktop.DBus.Properties, whose PropertiesChanged follows every change of either
// property, whoever made it (the menu, a command line, the bus or the engine itself): the
// mover's listeners are the one source. The bus is the user's own session bus, which already
// decides who may call. Every call but a Set of Placement is answered at once; Quit and
// Activate do their work after the answer. Lives on the main thread, and must not outlive the
// mover.
class ControlInterface final : public QDBusVirtualObject {
    Q_OBJECT
  public:
    ControlInterface(std::shared_ptr<NotificationMover> mover, std::function<void()> quit,
                     std::function<void()> activate, QObject* parent = nullptr);
    ~ControlInterface() override;

    // Serves the object on `bus`. False when the path is served already.
    bool publish(const QDBusConnection& bus);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    // The answer to a call, or none (InvalidMessage) when it is sent later.
    QDBusMessage answerProperties(const QDBusMessage& call, const QDBusConnection& connection);
    QDBusMessage setProperty(const QDBusMessage& call, const QDBusConnection& connection);
    void propertyChanged(NotificationMover::Property property);
    // Makes the last placement set over the bus the mover's, and has the calls that set it
    // answered once it is saved.
    void applyPendingPlacement();

    std::shared_ptr<NotificationMover> mover_;
    std::function<void()> quit_;
    std::function<void()> activate_;
    NotificationMover::ListenerId listener_ = 0;
    std::optional<QDBusConnection> bus_;
    std::optional<Placement> pendingPlacement_;
    std::vector<std::pair<QDBusMessage, QDBusConnection>> waitingForSave_;
};

}  // namespace quillmoor::app
