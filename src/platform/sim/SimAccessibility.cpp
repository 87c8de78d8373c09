/*
 * Answers accessibility calls from in-memory trees of SimElement nodes, which this object owns and
 * the handles given out merely point to. A call turns its handle back into a node, checks that the
 * node is still live, lets faults set by a test answer first and only then uses the node's fields.
 * Observers keep their own registrations, and post walks the observers still alive to run the
 * matching callbacks. Along the way, counters and logs record what the caller asked for, failed
 * attempts included where noted.
 */
#include "platform/sim/SimAccessibility.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace quillmoor::sim {

namespace {
// Two handles are the same element when they point to the same node, so separately made handles
// compare equal. The hash comes from the same pointer and therefore agrees with sameElement.
class SimIdentity final : public AXElementIdentity {
  public:
    explicit SimIdentity(SimElement* node) : node_(node) {}
    bool sameElement(const AXElementIdentity& other) const override {
        const auto* sim = dynamic_cast<const SimIdentity*>(&other);
        return sim != nullptr && sim->node_ == node_;
    }
    std::size_t hashValue() const override { return std::hash<const void*>{}(node_); }
    SimElement* node() const { return node_; }

  private:
    SimElement* node_;
};

std::vector<AXUIElement> elementsOf(const SimAccessibility& ax,
                                    const std::vector<SimElement*>& nodes) {
    std::vector<AXUIElement> result;
    result.reserve(nodes.size());
    for (SimElement* n : nodes) {
        result.push_back(ax.element(*n));
    }
    return result;
}

// Moves everything below root by the given distance but not root itself, whose position the caller
// has already set. Only children are followed, not the windows list. Elements without a position
// stay without one, though their own children are still visited.
void shiftSubtree(SimElement& root, double dx, double dy) {
    // Each element moves once, even in a tree that lists an element as its own descendant.
    std::unordered_set<SimElement*> seen{&root};
    std::vector<SimElement*> pending(root.children.begin(), root.children.end());
    while (!pending.empty()) {
        SimElement* node = pending.back();
        pending.pop_back();
        if (!seen.insert(node).second) {
            continue;
        }
        if (node->position) {
            node->position->x += dx;
            node->position->y += dy;
        }
        pending.insert(pending.end(), node->children.begin(), node->children.end());
    }
}
}  // namespace

int SimElement::readCount() const {
    int total = 0;
    for (const auto& [name, count] : reads) {
        total += count;
    }
    return total;
}

// One client's registrations and its callback. It refers back to the service to log attempts and
// to make the handles it passes on, so the service must outlive it.
class SimAccessibility::Observer final : public AXObserver {
  public:
    Observer(SimAccessibility& owner, ProcessId pid, AXObserverCallback callback)
        : owner_(owner), pid_(pid), callback_(std::move(callback)) {}

    AXError addNotification(const AXUIElement& element, std::string_view notification,
                            void* context) override {
        SimElement* n = SimAccessibility::node(element);
        AXError result = ax::success;
        if (n == nullptr || n->destroyed) {
            // The order decides the answer: a dead element comes before a duplicate, and a
            // duplicate before any fault the test has set.
            result = ax::invalidUIElement;
        } else if (std::any_of(registrations_.begin(), registrations_.end(), [&](const Reg& r) {
                       return r.node == n && r.notification == notification;
                   })) {
            result = ax::notificationAlreadyRegistered;
        } else {
            result = owner_.registrationResult(*n, notification);
            if (result == ax::success) {
                // Only a successful registration is kept, so after a refused one the client can
                // try again without being told it is already registered.
                registrations_.push_back(Reg{n, std::string(notification), context});
            }
        }
        // Logged whatever the outcome, so tests can see refused and repeated attempts too.
        owner_.record(SimRegistration{element, std::string(notification), result});
        return result;
    }

    void addToMainRunLoop() override { onRunLoop_ = true; }
    void removeFromMainRunLoop() override { onRunLoop_ = false; }

    // Runs the callback once for each registration that matches both node and name. Nothing is
    // queued: a notification posted while the observer is off the run loop is lost. The destroyed
    // flag is not looked at, so a registration made earlier still hears about a removed window.
    void deliver(SimElement& registeredOn, std::string_view notification, SimElement& subject) {
        if (!onRunLoop_) {
            return;
        }
        // Copy: the callback may register more notifications.
        const auto regs = registrations_;
        for (const Reg& r : regs) {
            if (r.node == &registeredOn && r.notification == notification) {
                callback_(owner_.element(subject), r.notification, r.context);
            }
        }
    }

    ProcessId pid() const { return pid_; }

  private:
    struct Reg {
        SimElement* node;
        std::string notification;
        void* context;
    };
    SimAccessibility& owner_;
    ProcessId pid_;
    AXObserverCallback callback_;
    std::vector<Reg> registrations_;
    bool onRunLoop_ = false;
};

SimAccessibility::SimAccessibility() = default;
SimAccessibility::~SimAccessibility() = default;

SimElement& SimAccessibility::newElement(std::optional<std::string> role) {
    // Each element has its own allocation, so references and the plain pointers in trees stay
    // valid when this vector grows.
    elements_.push_back(std::make_unique<SimElement>());
    elements_.back()->role = std::move(role);
    return *elements_.back();
}

SimElement& SimAccessibility::addChild(SimElement& parent, std::optional<std::string> role) {
    SimElement& child = newElement(std::move(role));
    child.pid = parent.pid;
    parent.children.push_back(&child);
    return child;
}

SimElement& SimAccessibility::application(ProcessId pid) {
    auto it = applications_.find(pid);
    if (it != applications_.end()) {
        return *it->second;
    }
    SimElement& app = newElement(std::string("AXApplication"));
    app.pid = pid;
    // An application starts with an empty window list, which reads as a successful empty answer.
    // Without a list the read would give attributeUnsupported instead.
    app.windows.emplace();
    applications_.emplace(pid, &app);
    return app;
}

SimElement& SimAccessibility::addWindow(SimElement& app, const Rect& frame, WindowListing listing) {
    SimElement& window = newElement(std::string(ax::windowRole));
    window.pid = app.pid;
    window.setFrame(frame);
    // A childrenOnly window leaves the application's window list untouched, and a windowsOnly one
    // leaves its children untouched, so a test can make the two lists disagree.
    if (listing != WindowListing::childrenOnly) {
        if (!app.windows) {
            app.windows.emplace();
        }
        app.windows->push_back(&window);
    }
    if (listing != WindowListing::windowsOnly) {
        app.children.push_back(&window);
    }
    return window;
}

void SimAccessibility::removeWindow(SimElement& app, SimElement& window) {
    if (app.windows) {
        std::erase(*app.windows, &window);
    }
    std::erase(app.children, &window);
    // The node stays in elements_, so handles still held by a client point to valid memory and
    // answer invalidUIElement.
    window.destroyed = true;
}

AXUIElement SimAccessibility::element(SimElement& node) const {
    return AXUIElement(std::make_shared<SimIdentity>(&node));
}

SimElement* SimAccessibility::node(const AXUIElement& element) {
    const auto* identity = dynamic_cast<const SimIdentity*>(element.identity());
    return identity != nullptr ? identity->node() : nullptr;
}

void SimAccessibility::post(SimElement& registeredOn, std::string_view notification,
                            SimElement& subject) {
    // Copy: a callback may create or drop observers.
    const auto observers = observers_;
    for (const auto& weak : observers) {
        // The lock keeps the observer alive while its callbacks run, even if one of them drops the
        // last outside reference. An observer dropped before its turn is skipped, and one created
        // during the loop first hears the next post.
        if (auto observer = weak.lock()) {
            observer->deliver(registeredOn, notification, subject);
        }
    }
}

int SimAccessibility::readsOf(std::string_view attribute) const {
    const auto it = reads_.find(attribute);
    return it == reads_.end() ? 0 : it->second;
}

int SimAccessibility::totalReads() const {
    int total = 0;
    for (const auto& [name, count] : reads_) {
        total += count;
    }
    return total;
}

// Reads the log of attempts, so refused and repeated registrations are listed, while those made
// before the last resetCounters are not.
std::vector<std::string> SimAccessibility::registrationsOn(SimElement& element) const {
    std::vector<std::string> names;
    for (const auto& r : registrations_) {
        if (node(r.element) == &element) {
            names.push_back(r.notification);
        }
    }
    return names;
}

int SimAccessibility::liveObservers() const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(),
                                          [](const auto& w) { return !w.expired(); }));
}

// Clears only what was counted or logged. Trees, faults, trust and the observers' live
// registrations stay, so a test can set up first, reset, and then measure one step.
void SimAccessibility::resetCounters() {
    reads_.clear();
    for (auto& e : elements_) {
        e->reads.clear();
    }
    registrations_.clear();
    positionSets_.clear();
    stackAlignments_.clear();
    setAttempts_ = 0;
    observersCreated_ = 0;
    promptCount_ = 0;
    trustChecks_ = 0;
}

// The element's own setting wins over the service-wide one, even when it is success. A test can
// thus refuse a notification everywhere except on one element.
AXError SimAccessibility::registrationResult(SimElement& node,
                                             std::string_view notification) const {
    if (const auto it = node.registrationResults.find(notification);
        it != node.registrationResults.end()) {
        return it->second;
    }
    if (const auto it = registrationResults_.find(notification); it != registrationResults_.end()) {
        return it->second;
    }
    return ax::success;
}

bool SimAccessibility::isProcessTrusted(bool prompt) {
    ++trustChecks_;
    // Counts a prompt only when one was asked for and trust is missing, whereas trustChecks_
    // counts each call.
    if (prompt && !trusted_) {
        ++promptCount_;
    }
    return trusted_;
}

AXUIElement SimAccessibility::createApplication(ProcessId pid) {
    return element(application(pid));
}

AXResult<std::shared_ptr<AXObserver>> SimAccessibility::createObserver(
    ProcessId pid, AXObserverCallback callback) {
    if (observerCreateResult_ != ax::success) {
        return {observerCreateResult_, nullptr};
    }
    auto observer = std::make_shared<Observer>(*this, pid, std::move(callback));
    // The service holds observers weakly, so the caller's pointer decides how long one lives.
    // Expired entries are dropped here to keep the list from growing with each new observer.
    std::erase_if(observers_, [](const auto& w) { return w.expired(); });
    observers_.push_back(observer);
    ++observersCreated_;
    return {ax::success, observer};
}

AXResult<AXAttributeValue> SimAccessibility::copyAttributeValue(const AXUIElement& element,
                                                                std::string_view attribute) {
    // Counted before the element is checked, so reads of dead or foreign elements show up in the
    // service's total but not in any element's own count.
    ++reads_[std::string(attribute)];
    SimElement* n = node(element);
    if (n == nullptr || n->destroyed) {
        return {ax::invalidUIElement, {}};
    }
    ++n->reads[std::string(attribute)];
    // Comes after both counts and before the fields, so a faulted read is still counted and may
    // answer even for attributes this service does not know.
    if (const auto it = n->readOverrides.find(attribute); it != n->readOverrides.end()) {
        return it->second;
    }
    auto string = [](const std::optional<std::string>& s) -> AXResult<AXAttributeValue> {
        if (!s) {
            return {ax::noValue, {}};
        }
        return {ax::success, *s};
    };
    if (attribute == ax::role)
        return string(n->role);
    if (attribute == ax::subrole)
        return string(n->subrole);
    if (attribute == ax::identifier)
        return string(n->identifier);
    if (attribute == ax::title)
        return string(n->title);
    if (attribute == ax::description)
        return string(n->description);
    if (attribute == ax::position) {
        if (!n->position)
            return {ax::noValue, {}};
        return {ax::success, AXValue{*n->position}};
    }
    if (attribute == ax::size) {
        if (!n->size)
            return {ax::noValue, {}};
        return {ax::success, AXValue{*n->size}};
    }
    if (attribute == ax::children) {
        return {ax::success, elementsOf(*this, n->children)};
    }
    if (attribute == ax::windows) {
        if (!n->windows)
            return {ax::attributeUnsupported, {}};
        return {ax::success, elementsOf(*this, *n->windows)};
    }
    return {ax::attributeUnsupported, {}};
}

AXResult<bool> SimAccessibility::isAttributeSettable(const AXUIElement& element,
                                                     std::string_view attribute) {
    SimElement* n = node(element);
    if (n == nullptr || n->destroyed) {
        return {ax::invalidUIElement, false};
    }
    if (n->settableOverride) {
        return *n->settableOverride;
    }
    // Without an override, only the position of an element that has one can be set.
    return {ax::success, attribute == ax::position && n->position.has_value()};
}

std::optional<AXValue> SimAccessibility::createPointValue(Point point) {
    if (failPointValues_) {
        return std::nullopt;
    }
    return AXValue{point};
}

AXError SimAccessibility::setAttributeValue(const AXUIElement& element, std::string_view attribute,
                                            const AXValue& value) {
    // Counts refused attempts as well; positionSets_ gets only the successful ones.
    ++setAttempts_;
    SimElement* n = node(element);
    if (n == nullptr || n->destroyed) {
        return ax::invalidUIElement;
    }
    if (attribute != ax::position || !std::holds_alternative<Point>(value) || !n->position) {
        return ax::attributeUnsupported;
    }
    if (n->setPositionResult != ax::success) {
        return n->setPositionResult;
    }
    const Point target = std::get<Point>(value);
    // The distance must be taken before the position is overwritten. Moving an element from (100,
    // 50) to (130, 40) gives dx 30 and dy -10, so a child at (110, 60) ends at (140, 50).
    const double dx = target.x - n->position->x;
    const double dy = target.y - n->position->y;
    n->position = target;
    shiftSubtree(*n, dx, dy);
    positionSets_.push_back(PositionSet{element, target});
    if (postMovedOnSet_ && scheduler_ != nullptr) {
        // The work holds bare pointers to this service and its node, so the service must still
        // exist when the scheduler runs it.
        scheduler_->runAfter(Milliseconds{0}, [this, n] { post(*n, ax::moved); });
    }
    return ax::success;
}

}  // namespace quillmoor::sim
