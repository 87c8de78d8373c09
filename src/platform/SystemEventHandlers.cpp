/*
 * Keeps one handler list per system event, created by the first registration for that event;
 * posting and counting only look a list up, so an event that nobody registered for gets no entry
 * and counts as 0.
 */
#include "platform/SystemEventHandlers.h"

namespace quillmoor {

SystemEventHandlers::SystemEventHandlers() = default;
SystemEventHandlers::~SystemEventHandlers() = default;

std::unique_ptr<SystemObserverToken> SystemEventHandlers::add(SystemEvent event,
                                                              std::function<void()> handler) {
    return handlers_[event].add(std::move(handler));
}

void SystemEventHandlers::post(SystemEvent event) const {
    if (const auto it = handlers_.find(event); it != handlers_.end()) {
        it->second.post();
    }
}

int SystemEventHandlers::count(SystemEvent event) const {
    const auto it = handlers_.find(event);
    return it == handlers_.end() ? 0 : it->second.count();
}

}  // namespace quillmoor
