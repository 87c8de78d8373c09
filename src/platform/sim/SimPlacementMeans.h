#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChangeHandlers.h"
#include "platform/DesktopPlacement.h"

namespace quillmoor::sim {

// A desktop's own means of placing banners, steered by tests: it records every placement
// it is handed and answers with what the test set.
class SimDesktopPlacement final : public DesktopPlacement {
  public:
    std::string statusText = "Placing banners with the desktop's own means";
    StackCorner own{Alignment::middle, Alignment::start};
    // Corners it cannot give exactly; every other one is exact.
    std::map<std::pair<Alignment, Alignment>, PlacementReach> reaches;
    std::optional<std::string> offerTitle;
    int offersAccepted = 0;
    // Every call of place, in order.
    std::vector<std::optional<StackCorner>> placed;

    std::string status() override { return statusText; }
    std::string unreachableText(StackCorner) override { return "cannot place banners there"; }
    StackCorner ownCorner() override { return own; }
    std::string ownPlacementText() override { return "Desktop's own"; }
    PlacementReach reach(StackCorner where) override;
    void place(std::optional<StackCorner> where) override { placed.push_back(where); }
    void restoreNow() override { placed.push_back(std::nullopt); }
    std::optional<std::string> offer() override { return offerTitle; }
    void acceptOffer() override { ++offersAccepted; }
};

// By default no desktop means: the engine moves windows, as on the desktop the tests model.
class SimPlacementMeans final : public PlacementMeans {
  public:
    SimDesktopPlacement desktopMeans;
    // Whether desktopMeans places the banners: whatever the daemon, and (unless it needs a
    // daemon) with none.
    bool active = false;
    bool needsDaemon = false;

    // Tells the observers at once, as the platform does when something has changed.
    void changed() { observers_.post(); }

    DesktopPlacement* forDaemon(std::optional<ProcessId> daemon) override {
        return active && (daemon || !needsDaemon) ? &desktopMeans : nullptr;
    }
    std::unique_ptr<SystemObserverToken> addObserver(std::function<void()> handler) override {
        return observers_.add(std::move(handler));
    }

  private:
    ChangeHandlers observers_;
};

}  // namespace quillmoor::sim
