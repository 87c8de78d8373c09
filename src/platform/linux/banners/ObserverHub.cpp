/*
 * Queues notifications about a process's elements and hands them to that process's observers from
 * a zero-delay timer, so callbacks run from flush and not inside post. Observers are held weakly:
 * whoever called create keeps them alive. Each one filters by its own registrations, and gets
 * nothing until it is added to the run loop.
 */
#include "platform/linux/banners/ObserverHub.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/linux/banners/LinuxElement.h"

namespace quillmoor::linuxdesktop {

namespace {
constexpr std::array<std::string_view, 5> supportedNotifications = {
    ax::windowCreated, ax::created, ax::elementDestroyed, ax::childrenChanged, ax::moved};
}

class ObserverHub::Observer final : public AXObserver {
  public:
    Observer(ProcessId pid, AXObserverCallback callback)
        : pid_(pid), callback_(std::move(callback)) {}

    AXError addNotification(const AXUIElement& element, std::string_view notification,
                            void* context) override {
        if (std::find(supportedNotifications.begin(), supportedNotifications.end(), notification) ==
            supportedNotifications.end()) {
            return ax::notificationUnsupported;
        }
        const LinuxElement* identity = LinuxElement::of(element);
        if (identity == nullptr || identity->pid() != pid_) {
            return ax::illegalArgument;
        }
        // The context is not compared: registering the same pair again with another context is
        // refused and the first context stays.
        for (const Registration& r : registrations_) {
            if (r.element == element && r.notification == notification) {
                return ax::notificationAlreadyRegistered;
            }
        }
        registrations_.push_back(Registration{element, std::string(notification), context});
        return ax::success;
    }

    void addToMainRunLoop() override { delivering_ = true; }
    void removeFromMainRunLoop() override { delivering_ = false; }

    ProcessId pid() const { return pid_; }

    // The outer loop walks the chain, so the earliest registered element in it wins and an
    // observer is called at most once per notification. With a chain of A, B, C and registrations
    // on B and C, only B's context is used, while the callback still receives the subject.
    void deliver(const Notification& notification) {
        if (!delivering_) {
            return;
        }
        for (const AXUIElement& element : notification.chain) {
            for (const Registration& r : registrations_) {
                if (r.notification == notification.name && r.element == element) {
                    // Copies: the callback may register more, or drop this observer.
                    const AXObserverCallback callback = callback_;
                    void* const context = r.context;
                    callback(notification.subject, notification.name, context);
                    // Going on with the loop would be invalid here, as the callback may have grown
                    // the registrations or destroyed this observer.
                    return;
                }
            }
        }
    }

  private:
    struct Registration {
        AXUIElement element;
        std::string notification;
        void* context;
    };
    ProcessId pid_;
    AXObserverCallback callback_;
    std::vector<Registration> registrations_;
    bool delivering_ = false;
};

ObserverHub::ObserverHub(MainThreadScheduler& scheduler) : scheduler_(scheduler) {}

ObserverHub::~ObserverHub() {
    // The pending timer captures this hub, so it must not outlive it.
    if (timer_) {
        scheduler_.cancel(*timer_);
    }
}

std::shared_ptr<AXObserver> ObserverHub::create(ProcessId pid, AXObserverCallback callback) {
    auto observer = std::make_shared<Observer>(pid, std::move(callback));
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    observers_.push_back(observer);
    return observer;
}

bool ObserverHub::hasObservers(ProcessId pid) const {
    return std::any_of(observers_.begin(), observers_.end(), [pid](const auto& weak) {
        const auto observer = weak.lock();
        return observer && observer->pid() == pid;
    });
}

void ObserverHub::post(Notification notification) {
    // Dropped at once, not kept for an observer created later. An observer counts here even before
    // it has registrations or is delivering.
    if (!hasObservers(notification.pid)) {
        return;
    }
    pending_.push_back(std::move(notification));
    if (!timer_) {
        timer_ = scheduler_.runAfter(Milliseconds{0}, [this] { flush(); });
    }
}

void ObserverHub::flush() {
    // Cleared before any callback runs, so a post made from one arms a new timer. The swap puts
    // that post in the next batch and keeps the vector being walked unchanged.
    timer_.reset();
    std::vector<Notification> batch;
    batch.swap(pending_);
    for (const Notification& notification : batch) {
        // A snapshot: a callback may create or drop observers.
        const auto observers = observers_;
        for (const auto& weak : observers) {
            // The lock keeps the observer alive through its delivery, and skips one that an
            // earlier callback released.
            if (const auto observer = weak.lock();
                observer && observer->pid() == notification.pid) {
                observer->deliver(notification);
            }
        }
    }
}

}  // namespace quillmoor::linuxdesktop
