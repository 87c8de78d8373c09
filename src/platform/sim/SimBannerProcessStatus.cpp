/*
 * Keeps one reason text per process, where a missing entry means there is no reason.
 */
#include "platform/sim/SimBannerProcessStatus.h"

namespace quillmoor::sim {

void SimBannerProcessStatus::setImmovableReason(ProcessId pid, std::optional<std::string> reason) {
    if (reason) {
        reasons_[pid] = std::move(*reason);
    } else {
        reasons_.erase(pid);
    }
    // Comes after the map changes, so a handler that asks again gets the new answer.
    observers_.post();
}

std::optional<std::string> SimBannerProcessStatus::immovableReason(ProcessId pid) {
    const auto it = reasons_.find(pid);
    if (it == reasons_.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace quillmoor::sim
