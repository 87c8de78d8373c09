#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <functional>
#include <memory>
#include <optional>

#include "engine/NotificationMover.h"

namespace quillmoor::app {

// Quillmoor's interface on the session bus: the object bus::objectPath with the interface
// bus::interfaceName,
//
//   property Placement s  readwrite  where banners go, as a placement's name ("bottomRight");
//                                    a name of no placement is refused with
//                                    org.freedesktop.DBus.Error.InvalidArgs
//   property Status    s  read       the status line of the menu
//   method   Quit()                  quits the way the menu's Quit does
//   method   Activate()              shows the program to the user
//
// and org.freedesktop.DBus.Properties, whose PropertiesChanged follows every change of either
// property, whoever made it (the menu, a command line, the bus or the engine itself): the
// mover's listeners are the one source. The bus is the user's own session bus, which already
// decides who may call. Every call is answered at once; Quit and Activate do their work after
// the answer. Lives on the main thread, and must not outlive the mover.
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
    QDBusMessage answerProperties(const QDBusMessage& call);
    QDBusMessage setProperty(const QDBusMessage& call);
    void propertyChanged(NotificationMover::Property property);

    std::shared_ptr<NotificationMover> mover_;
    std::function<void()> quit_;
    std::function<void()> activate_;
    NotificationMover::ListenerId listener_ = 0;
    std::optional<QDBusConnection> bus_;
};

}  // namespace quillmoor::app
