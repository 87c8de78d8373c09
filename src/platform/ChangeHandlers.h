#pragma once

#include <functional>
#include <memory>

#include "platform/Workspace.h"

namespace quillmoor {

// Handlers to call when something changes, for the object that reports the change to keep.
// Tokens unregister their handler when destroyed, and stay harmless when they outlive this
// object.
class ChangeHandlers {
  public:
    ChangeHandlers();
    ~ChangeHandlers();
    ChangeHandlers(const ChangeHandlers&) = delete;
    ChangeHandlers& operator=(const ChangeHandlers&) = delete;

    std::unique_ptr<SystemObserverToken> add(std::function<void()> handler);

    // Calls every handler, in registration order. A handler may add or drop handlers; those
    // registered when the call began are the ones called.
    void post() const;

    int count() const;

  private:
    struct Entries;
    class Token;
    std::shared_ptr<Entries> entries_;
};

}  // namespace quillmoor
