#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Geometry.h"
#include "platform/StackAlignment.h"

namespace quillmoor {

using ProcessId = std::int32_t;

// Result codes of the accessibility service, with the platform's values.
using AXError = std::int32_t;
namespace ax {
inline constexpr AXError success = 0;
inline constexpr AXError failure = -25200;
inline constexpr AXError illegalArgument = -25201;
inline constexpr AXError invalidUIElement = -25202;
inline constexpr AXError cannotComplete = -25204;
inline constexpr AXError attributeUnsupported = -25205;
inline constexpr AXError notificationUnsupported = -25207;
inline constexpr AXError notificationAlreadyRegistered = -25209;
inline constexpr AXError apiDisabled = -25211;
inline constexpr AXError noValue = -25212;

// Attribute names the engine reads and writes.
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view subrole = "AXSubrole";
inline constexpr std::string_view identifier = "AXIdentifier";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view description = "AXDescription";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view windows = "AXWindows";

// Role value of windows.
inline constexpr std::string_view windowRole = "AXWindow";

// Notification names the engine registers for.
inline constexpr std::string_view windowCreated = "AXWindowCreated";
inline constexpr std::string_view created = "AXCreated";
inline constexpr std::string_view elementDestroyed = "AXUIElementDestroyed";
inline constexpr std::string_view childrenChanged = "AXChildrenChanged";
inline constexpr std::string_view moved = "AXMoved";
}  // namespace ax

// What identifies one element of another process. Each platform derives its own.
class AXElementIdentity {
  public:
    virtual ~AXElementIdentity() = default;
    // True when both name the same element of the same process.
    virtual bool sameElement(const AXElementIdentity& other) const = 0;
    virtual std::size_t hashValue() const = 0;
};

// An opaque reference to an accessibility element. Two references to the same element compare
// equal and hash alike, so elements can key maps and sets. A default-made reference is null.
class AXUIElement {
  public:
    AXUIElement() = default;
    explicit AXUIElement(std::shared_ptr<const AXElementIdentity> identity)
        : identity_(std::move(identity)) {}

    explicit operator bool() const { return identity_ != nullptr; }
    const AXElementIdentity* identity() const { return identity_.get(); }

    friend bool operator==(const AXUIElement& a, const AXUIElement& b) {
        if (a.identity_ == b.identity_) {
            return true;
        }
        if (!a.identity_ || !b.identity_) {
            return false;
        }
        return a.identity_->sameElement(*b.identity_);
    }

    std::size_t hashValue() const { return identity_ ? identity_->hashValue() : 0; }

  private:
    std::shared_ptr<const AXElementIdentity> identity_;
};

struct AXUIElementHash {
    std::size_t operator()(const AXUIElement& e) const { return e.hashValue(); }
};

// The two kinds of packed values the engine uses: a point (type 1) and a size (type 2).
enum class AXValueType { cgPoint = 1, cgSize = 2 };
using AXValue = std::variant<Point, Size>;

constexpr AXValueType axValueType(const AXValue& v) {
    return std::holds_alternative<Point>(v) ? AXValueType::cgPoint : AXValueType::cgSize;
}

// Any attribute value the service can hand back. Which alternative arrives for an attribute
// is up to the other process; readers treat an unexpected one as absent.
using AXAttributeValue =
    std::variant<std::monostate, std::string, bool, double, AXValue, std::vector<AXUIElement>>;

template <typename T>
struct [[nodiscard]] AXResult {
    AXError error = ax::failure;
    T value{};
    bool ok() const { return error == ax::success; }
};

// Called on the main thread for every registered notification while the observer is on the
// main run loop: the element it concerns, the notification name and the context given when
// the notification was registered (null when none was given).
using AXObserverCallback =
    std::function<void(const AXUIElement& element, const std::string& notification, void* context)>;

// An observer on one process. Dropping the last reference ends every registration made
// through it; no callback arrives afterwards.
class AXObserver {
  public:
    virtual ~AXObserver() = default;
    // 0 or ax::notificationAlreadyRegistered mean subscribed; anything else means not.
    [[nodiscard]] virtual AXError addNotification(const AXUIElement& element,
                                                  std::string_view notification, void* context) = 0;
    // Callbacks are delivered only between these two calls.
    virtual void addToMainRunLoop() = 0;
    virtual void removeFromMainRunLoop() = 0;
};

// The accessibility service. Every call may reach into another process; implementations keep
// each call short (a hung process answers ax::cannotComplete, not a frozen caller).
class Accessibility {
  public:
    virtual ~Accessibility() = default;

    // Whether this process may use the service. With `prompt` the system may ask the user to
    // grant it (at most once per call); the answer is the state at the time of the call.
    virtual bool isProcessTrusted(bool prompt) = 0;

    // The application element of a process; never fails (a dead process gives an element
    // whose reads fail).
    virtual AXUIElement createApplication(ProcessId pid) = 0;

    // 0 and an observer, or an error code and no observer.
    virtual AXResult<std::shared_ptr<AXObserver>> createObserver(ProcessId pid,
                                                                 AXObserverCallback callback) = 0;

    // 0 and the value, or an error code (the value is then meaningless).
    virtual AXResult<AXAttributeValue> copyAttributeValue(const AXUIElement& element,
                                                          std::string_view attribute) = 0;

    // 0 and whether the attribute can be written, or an error code.
    virtual AXResult<bool> isAttributeSettable(const AXUIElement& element,
                                               std::string_view attribute) = 0;

    // Packs a point as a value for setAttributeValue; none when it cannot be made.
    virtual std::optional<AXValue> createPointValue(Point point) = 0;

    // 0 when the attribute took the value, otherwise an error code.
    [[nodiscard]] virtual AXError setAttributeValue(const AXUIElement& element,
                                                    std::string_view attribute,
                                                    const AXValue& value) = 0;
    // Told by the engine, before it moves anything for a placement, how that placement
    // aligns banners. A service whose windows each hold one banner has no use for it; one that
    // presents several banners as one window keeps them aligned so as they change. Cannot
    // fail.
    virtual void setStackAlignment(const StackAlignment& alignment) { (void)alignment; }
    // Where process `pid` shows its banners on its own, as last seen (it stays known while no
    // banner shows); none until one was seen. Costs no call into the process. Cannot fail.
    virtual std::optional<StackCorner> ownStackCorner(ProcessId pid) {
        (void)pid;
        return std::nullopt;
    }
    // How the debug log names a role, subrole or event of this interface: as it is, or in the
    // desktop's own words. Cannot fail.
    virtual std::string displayName(std::string_view name) const { return std::string(name); }
    // Whether every change of process `pid`'s windows comes as an event the moment it
    // happens, so that nothing is learned by looking again a while after one. Costs no call
    // into the process. Cannot fail.
    virtual bool tellsEveryChange(ProcessId pid) {
        (void)pid;
        return false;
    }
};

}  // namespace quillmoor
