#pragma once

#include <optional>
#include <string>

namespace quillmoor {

enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

// Outcome of a change of the login-item registration: success, or an error with a text
// for people.
struct [[nodiscard]] LoginItemResult {
    std::optional<std::string> errorDescription;  // none on success
    bool ok() const { return !errorDescription.has_value(); }
};

// Launch at login for this application.
class LoginItems {
  public:
    virtual ~LoginItems() = default;
    virtual LoginItemStatus status() = 0;
    virtual LoginItemResult registerApp() = 0;
    virtual LoginItemResult unregisterApp() = 0;
};

}  // namespace quillmoor
