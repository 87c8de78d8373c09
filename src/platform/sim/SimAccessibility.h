#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/MainThreadScheduler.h"

namespace quillmoor::sim {

// One element of a simulated process's accessibility tree. Tests build trees by setting the
// fields; every field that is none reads as missing. Children are plain pointers into the
// owning SimAccessibility, so a tree may list an element as its own descendant.
struct SimElement {
    ProcessId pid = 0;
    std::optional<std::string> role;
    std::optional<std::string> subrole;
    std::optional<std::string> identifier;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<Point> position;
    std::optional<Size> size;
    std::vector<SimElement*> children;                // "AXChildren"
    std::optional<std::vector<SimElement*>> windows;  // "AXWindows"; none reads as missing

    // Faults. A read override answers in place of the field: an error code, or a value of
    // any type (a mistyped value), or ax::noValue for a missing one.
    std::map<std::string, AXResult<AXAttributeValue>, std::less<>> readOverrides;
    std::optional<AXResult<bool>> settableOverride;  // answer of isAttributeSettable
    AXError setPositionResult = ax::success;         // a non-zero code refuses the move
    std::map<std::string, AXError, std::less<>> registrationResults;  // per notification
    bool destroyed = false;  // every call on a destroyed element fails

    // Reads this element has answered, per attribute.
    std::map<std::string, int, std::less<>> reads;

    SimElement& setFrame(const Rect& frame) {
        position = frame.origin;
        size = frame.size;
        return *this;
    }
    void failRead(std::string_view attribute, AXError code = ax::cannotComplete) {
        readOverrides[std::string(attribute)] = {code, {}};
    }
    void answerRead(std::string_view attribute, AXAttributeValue value) {
        readOverrides[std::string(attribute)] = {ax::success, std::move(value)};
    }
    int readCount() const;
};

// Where a window of a simulated application is listed.
enum class WindowListing { windowsAndChildren, windowsOnly, childrenOnly };

struct SimRegistration {
    AXUIElement element;
    std::string notification;
    AXError result;
};

// The accessibility service over in-memory trees, with fault injection, notification
// delivery and call counters.
class SimAccessibility final : public Accessibility {
  public:
    SimAccessibility();
    ~SimAccessibility() override;

    // -- Building trees. Elements live as long as this object.
    SimElement& newElement(std::optional<std::string> role = std::string("AXGroup"));
    // A child of `parent`, appended to its "AXChildren".
    SimElement& addChild(SimElement& parent,
                         std::optional<std::string> role = std::string("AXGroup"));
    // The application element of a process, made on first use.
    SimElement& application(ProcessId pid);
    // A window of `app` with role "AXWindow" and the given frame.
    SimElement& addWindow(SimElement& app, const Rect& frame,
                          WindowListing listing = WindowListing::windowsAndChildren);
    // Takes a window off its application's lists and marks it destroyed.
    void removeWindow(SimElement& app, SimElement& window);

    AXUIElement element(SimElement& node) const;
    // The node behind an element of this service, or null.
    static SimElement* node(const AXUIElement& element);

    // -- Trust.
    void setTrusted(bool trusted) { trusted_ = trusted; }
    int promptCount() const { return promptCount_; }
    int trustChecks() const { return trustChecks_; }

    // -- Faults of the service itself.
    void failObserverCreation(AXError code) { observerCreateResult_ = code; }
    void failPointValues(bool fail) { failPointValues_ = fail; }
    // Every registration of this notification answers `code` (unless the element says
    // otherwise).
    void setRegistrationResult(std::string_view notification, AXError code) {
        registrationResults_[std::string(notification)] = code;
    }
    // Deliver "AXMoved" on a window after every successful position set, as the real service
    // does: through the scheduler, as delay-0 work, never inside the set. Off by default so
    // that tests see only the events they post.
    void setPostMovedOnSet(bool post) { postMovedOnSet_ = post; }
    void setScheduler(MainThreadScheduler* scheduler) { scheduler_ = scheduler; }

    // -- Delivering notifications. Calls, at once, every observer on the main run loop that
    // registered `notification` on `registeredOn`, passing `subject` (the element the
    // notification is about; for application notifications a window).
    void post(SimElement& registeredOn, std::string_view notification, SimElement& subject);
    void post(SimElement& element, std::string_view notification) {
        post(element, notification, element);
    }

    // -- Counters.
    int readsOf(std::string_view attribute) const;
    int totalReads() const;
    int observersCreated() const { return observersCreated_; }
    // Every registration attempt, in order, with its answer.
    const std::vector<SimRegistration>& registrations() const { return registrations_; }
    std::vector<std::string> registrationsOn(SimElement& element) const;
    // Every successful position set, in order.
    struct PositionSet {
        AXUIElement element;
        Point position;
    };
    const std::vector<PositionSet>& positionSets() const { return positionSets_; }
    int setAttempts() const { return setAttempts_; }
    // Every alignment the engine told, in order.
    const std::vector<StackAlignment>& stackAlignments() const { return stackAlignments_; }
    int liveObservers() const;
    void resetCounters();

    // -- Accessibility.
    bool isProcessTrusted(bool prompt) override;
    AXUIElement createApplication(ProcessId pid) override;
    AXResult<std::shared_ptr<AXObserver>> createObserver(ProcessId pid,
                                                         AXObserverCallback callback) override;
    AXResult<AXAttributeValue> copyAttributeValue(const AXUIElement& element,
                                                  std::string_view attribute) override;
    AXResult<bool> isAttributeSettable(const AXUIElement& element,
                                       std::string_view attribute) override;
    std::optional<AXValue> createPointValue(Point point) override;
    AXError setAttributeValue(const AXUIElement& element, std::string_view attribute,
                              const AXValue& value) override;
    void setStackAlignment(const StackAlignment& alignment) override {
        stackAlignments_.push_back(alignment);
    }
    std::optional<StackCorner> ownStackCorner(ProcessId pid) override {
        (void)pid;
        return ownStackCorner_;
    }
    // Where the notification centre is seen to show banners on its own from now on.
    void setOwnStackCorner(std::optional<StackCorner> corner) { ownStackCorner_ = corner; }
    bool tellsEveryChange(ProcessId pid) override {
        (void)pid;
        return tellsEveryChange_;
    }
    // Whether the service says its events tell of every change from now on.
    void setTellsEveryChange(bool tells) { tellsEveryChange_ = tells; }

  private:
    class Observer;
    friend class Observer;
    AXError registrationResult(SimElement& node, std::string_view notification) const;
    void record(SimRegistration registration) { registrations_.push_back(std::move(registration)); }

    std::vector<std::unique_ptr<SimElement>> elements_;
    std::unordered_map<ProcessId, SimElement*> applications_;
    std::vector<std::weak_ptr<Observer>> observers_;
    std::map<std::string, AXError, std::less<>> registrationResults_;
    std::map<std::string, int, std::less<>> reads_;
    std::vector<SimRegistration> registrations_;
    std::vector<PositionSet> positionSets_;
    std::vector<StackAlignment> stackAlignments_;
    std::optional<StackCorner> ownStackCorner_;
    bool tellsEveryChange_ = false;
    bool trusted_ = true;
    int promptCount_ = 0;
    int trustChecks_ = 0;
    AXError observerCreateResult_ = ax::success;
    bool failPointValues_ = false;
    bool postMovedOnSet_ = false;
    MainThreadScheduler* scheduler_ = nullptr;
    int observersCreated_ = 0;
    int setAttempts_ = 0;
};

}  // namespace quillmoor::sim
