#pragma once

#include <QObject>
#include <functional>
#include <map>

#include "platform/UserNotificationCenter.h"

namespace quillmoor::linuxdesktop {

// This program's own notifications through org.freedesktop.Notifications on the session
// bus. Authorization is granted while a daemon owns the name or the bus can start one. Every
// call is asynchronous; completions run on the main thread from the event loop. The desktop
// shows banners whether or not the program is in front, so the presentation handler is kept
// but never asked.
//
// A notification's action is a button; the daemon's ActionInvoked signal for that
// notification runs it, and its NotificationClosed forgets it. Those signals are heard only
// while such a notification is up.
class DBusNotificationCenter final : public QObject, public UserNotificationCenter {
    Q_OBJECT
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

    // Whether it hears the daemon's signals now.
    bool listening() const { return listening_; }

  private Q_SLOTS:
    void onActionInvoked(uint id, const QString& key);
    void onClosed(uint id, uint reason);

  private:
    void listenForActions();
    void stopListeningWhenDone();

    std::function<unsigned()> presentationHandler_;
    // The actions of the notifications on screen, by the daemon's id of each.
    std::map<uint, std::function<void()>> actions_;
    bool listening_ = false;
    int awaitingIds_ = 0;  // notifications with a button whose id is still to come
};

}  // namespace quillmoor::linuxdesktop
