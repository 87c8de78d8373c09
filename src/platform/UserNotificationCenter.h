#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quillmoor {

// Option values as the platform numbers them.
inline constexpr unsigned notificationAuthorizationAlert = 4;
inline constexpr unsigned notificationPresentationBanner = 16;

// A button on a notification, for what the user may do from it; `invoked` runs on the main
// thread when they do. Where the service shows no buttons, it never runs.
struct NotificationAction {
    std::string label;
    std::function<void()> invoked;
};

// A notification delivered at once (no trigger). Fields not listed are not set.
struct NotificationRequest {
    std::string identifier;
    std::string title;
    std::string body;
    std::optional<NotificationAction> action = std::nullopt;
};

// The desktop's notification service for this application's own notifications.
// Completions run later on the main thread, never inside the call that started them.
class UserNotificationCenter {
  public:
    virtual ~UserNotificationCenter() = default;

    // Answers whether notifications with `options` may be shown, or fails with an error
    // text (then `granted` is false).
    virtual void requestAuthorization(
        unsigned options,
        std::function<void(bool granted, std::optional<std::string> error)> completion) = 0;

    // Posts the request; completes with an error text, or none on success.
    virtual void add(const NotificationRequest& request,
                     std::function<void(std::optional<std::string> error)> completion) = 0;

    // Asked how to present this application's notifications while it is frontmost; answers
    // presentation option bits.
    virtual void setPresentationHandler(std::function<unsigned()> handler) = 0;
};

}  // namespace quillmoor
