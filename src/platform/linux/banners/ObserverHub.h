#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/MainThreadScheduler.h"

namespace quillmoor::linuxdesktop {

// One notification for the observers of a process: the element it concerns, and the
// elements a registration may sit on for it to be delivered (the element itself, then its
// ancestors up to the application), as with the platform's observers, where a notification
// registered on a window also tells of the elements inside it.
struct Notification {
    ProcessId pid = 0;
    std::string name;
    AXUIElement subject;
    std::vector<AXUIElement> chain;
};

// The observers handed to the engine, and the delivery of notifications to them. Delivery
// never happens inside the call that posted the notification: notifications wait for the
// current work on the main thread to finish, so the engine is never called back from inside
// one of its own accessibility calls.
class ObserverHub {
  public:
    explicit ObserverHub(MainThreadScheduler& scheduler);
    ~ObserverHub();
    ObserverHub(const ObserverHub&) = delete;
    ObserverHub& operator=(const ObserverHub&) = delete;

    std::shared_ptr<AXObserver> create(ProcessId pid, AXObserverCallback callback);
    void post(Notification notification);
    bool hasObservers(ProcessId pid) const;

  private:
    class Observer;
    void flush();

    MainThreadScheduler& scheduler_;
    std::vector<std::weak_ptr<Observer>> observers_;
    std::vector<Notification> pending_;
    std::optional<MainThreadScheduler::TimerId> timer_;
};

}  // namespace quillmoor::linuxdesktop
