#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/BannerProcessStatus.h"
#include "platform/ChangeHandlers.h"

namespace quillmoor::sim {

// The notification centre's status texts, exactly as the engine's own description words
// them, and reasons against moving banners that tests set per process.
class SimBannerProcessStatus final : public BannerProcessStatus {
  public:
    // Sets (or with none, clears) the reason for process `pid` and tells the observers at
    // once.
    void setImmovableReason(ProcessId pid, std::optional<std::string> reason);

    std::string accessRequiredText() override { return "Accessibility access required"; }
    std::string notRunningText() override { return "Notification Center is not running"; }
    std::string observerFailedText(ProcessId) override {
        return "Could not observe Notification Center";
    }
    std::string watchingText(ProcessId) override { return "Watching Notification Center"; }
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
