#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/ChangeHandlers.h"
#include "platform/Workspace.h"

namespace quillmoor {

// The handlers registered for system events, for a workspace to keep. Tokens unregister their
// handler when destroyed, and stay harmless when they outlive this object.
class SystemEventHandlers {
  public:
    SystemEventHandlers();
    ~SystemEventHandlers();
    SystemEventHandlers(const SystemEventHandlers&) = delete;
    SystemEventHandlers& operator=(const SystemEventHandlers&) = delete;

    std::unique_ptr<SystemObserverToken> add(SystemEvent event, std::function<void()> handler);

    // Calls every handler registered for `event`, in registration order. A handler may add or
    // drop handlers; those registered when the call began are the ones called.
    void post(SystemEvent event) const;

    int count(SystemEvent event) const;

  private:
    std::map<SystemEvent, ChangeHandlers> handlers_;
};

}  // namespace quillmoor
