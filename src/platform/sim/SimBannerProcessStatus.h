#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/BannerProcessStatus.h"
#include "platform/ChangeHandlers.h"

namespace quillmoor::sim {

// The notification centre's status texts, by default exactly as the engine's own description
// words them, and reasons against moving banners that tests set per process.
class SimBannerProcessStatus final : public BannerProcessStatus {
  public:
    std::string accessRequired = "Accessibility access required";
    std::string notRunning = "Notification Center is not running";
    std::string observerFailed = "Could not observe Notification Center";
    std::string watching = "Watching Notification Center";
    std::string name = "Notification Center";

    // Sets (or with none, clears) the reason for process `pid` and tells the observers at
    // once.
    void setImmovableReason(ProcessId pid, std::optional<std::string> reason);

    std::string processName(ProcessId) override { return name; }
    std::string accessRequiredText() override { return accessRequired; }
    std::string notRunningText() override { return notRunning; }
    std::string observerFailedText(ProcessId) override { return observerFailed; }
    std::string watchingText(ProcessId) override { return watching; }
    std::string ownPlacementText(std::optional<ProcessId>) override { return "System Default"; }
    std::optional<std::string> immovableReason(ProcessId pid) override;
    std::unique_ptr<SystemObserverToken> addReasonObserver(std::function<void()> handler) override {
        return observers_.add(std::move(handler));
    }

    int observerCount() const { return observers_.count(); }

  private:
    std::map<ProcessId, std::string> reasons_;
    ChangeHandlers observers_;
};

}  // namespace quillmoor::sim
