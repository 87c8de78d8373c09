#pragma once

#include <QObject>
#include <functional>

#include "platform/UserNotificationCenter.h"

namespace quillmoor::linuxdesktop {

// This program's own notifications through org.freedesktop.Notifications on the session
// bus. Authorization is granted while a daemon owns the name or the bus can start one. Every
// call is asynchronous; completions run on the main thread from the event loop. The desktop
// shows banners whether or not the program is in front, so the presentation handler is kept
// but never asked.
class DBusNotificationCenter final : public QObject, public UserNotificationCenter {
  public:
    static constexpr int callTimeoutMs = 5000;

    explicit DBusNotificationCenter(QObject* parent = nullptr);

    void requestAuthorization(
        unsigned options,
        std::function<void(bool granted, std::optional<std::string> error)> completion) override;
    void add(const NotificationRequest& request,
             std::function<void(std::optional<std::string> error)> completion) override;
    void setPresentationHandler(std::function<unsigned()> handler) override {
        presentationHandler_ = std::move(handler);
    }

  private:
    std::function<unsigned()> presentationHandler_;
};

}  // namespace quillmoor::linuxdesktop
