#include "platform/linux/daemons/LinuxBannerStatus.h"

#include "platform/linux/daemons/KnownDaemons.h"

namespace quillmoor::linuxdesktop {

namespace {
BannerObstacle obstacleOfKnown(DaemonBanners banners) {
    switch (banners) {
        case DaemonBanners::movable:
            break;
        case DaemonBanners::notOnAccessibilityBus:
            return BannerObstacle::notOnAccessibilityBus;
        case DaemonBanners::refuseMoves:
            return BannerObstacle::refusesMoves;
        case DaemonBanners::drawnInShell:
            return BannerObstacle::drawnInShell;
    }
    return BannerObstacle::none;
}
}  // namespace

LinuxBannerStatus::LinuxBannerStatus(MainThreadScheduler& scheduler, Probes probes,
                                     const DiagnosticSink& diagnostics)
    : scheduler_(scheduler), probes_(std::move(probes)), diagnostics_(diagnostics) {}

LinuxBannerStatus::~LinuxBannerStatus() {
    for (const auto& [pid, check] : busChecks_) {
        if (check.timer) {
            scheduler_.cancel(*check.timer);
        }
    }
    if (pendingPost_) {
        scheduler_.cancel(*pendingPost_);
    }
}

void LinuxBannerStatus::setMovability(ProcessId pid, BannerMovability movability) {
    const bool refused = movability == BannerMovability::refused;
    if (refused == refused_.contains(pid)) {
        return;
    }
    if (refused) {
        refused_.insert(pid);
    } else {
        refused_.erase(pid);
    }
    changed();
}

BannerObstacle LinuxBannerStatus::obstacle(ProcessId pid) {
    if (probes_.qtPlatform.starts_with("wayland")) {
        return BannerObstacle::wayland;
    }
    if (probes_.qtPlatform != "xcb") {
        return BannerObstacle::notX11;
    }
    if (isWaylandClient(probes_.environment(pid), probes_.waylandSession)) {
        return BannerObstacle::wayland;
    }
    const KnownDaemon* known = knownDaemon(processName(pid));
    if (known != nullptr && known->banners != DaemonBanners::movable) {
        return obstacleOfKnown(known->banners);
    }
    if (refused_.contains(pid)) {
        return BannerObstacle::refusesMoves;
    }
    auto check = busChecks_.find(pid);
    if (check == busChecks_.end()) {
        if (known != nullptr) {
            // A known daemon is on the accessibility bus from its start, unless its
            // environment keeps it off (NO_AT_BRIDGE=1, no accessibility adaptor): looked for
            // at once, so that it is not said to be watched while nothing of it can be seen.
            // Missing, it is looked for again as any other daemon, in case it came late.
            const bool onBus = isOnAccessibilityBus(pid);
            busChecks_.emplace(pid, BusCheck{onBus, std::nullopt});
            if (!onBus) {
                checkBus(pid, busGrace);
            }
            return onBus ? BannerObstacle::none : BannerObstacle::notOnAccessibilityBus;
        }
        busChecks_.emplace(pid, BusCheck{});
        checkBus(pid, busGrace);
        return BannerObstacle::none;
    }
    return check->second.onBus ? BannerObstacle::none : BannerObstacle::notOnAccessibilityBus;
}

bool LinuxBannerStatus::isOnAccessibilityBus(ProcessId pid) const {
    return probes_.onAccessibilityBus && probes_.onAccessibilityBus(pid);
}

void LinuxBannerStatus::checkBus(ProcessId pid, Milliseconds delay) {
    busChecks_[pid].timer = scheduler_.runAfter(delay, [this, pid] {
        BusCheck& check = busChecks_[pid];
        check.timer.reset();
        if (processIsGone(pid)) {
            busChecks_.erase(pid);
            return;
        }
        const bool onBus = isOnAccessibilityBus(pid);
        if (onBus != check.onBus) {
            check.onBus = onBus;
            changed();
        }
        if (!onBus) {
            checkBus(pid, busRecheck);
        }
    });
}

void LinuxBannerStatus::changed() {
    if (pendingPost_) {
        return;
    }
    pendingPost_ = scheduler_.runAfter(Milliseconds{0}, [this] {
        pendingPost_.reset();
        observers_.post();
    });
}

std::string LinuxBannerStatus::processName(ProcessId pid) {
    return probes_.name(pid).value_or(std::string(unnamedDaemon));
}

std::string LinuxBannerStatus::accessRequiredText() {
    if (!reportedNoBus_ && diagnostics_) {
        diagnostics_(LogLevel::error,
                     "no accessibility bus answers, so no notification daemon can be seen; "
                     "install at-spi2-core");
    }
    reportedNoBus_ = true;
    return wording::accessRequired();
}

std::string LinuxBannerStatus::notRunningText() {
    return wording::notRunning();
}

std::string LinuxBannerStatus::observerFailedText(ProcessId pid) {
    return wording::observerFailed(processName(pid));
}

std::string LinuxBannerStatus::watchingText(ProcessId pid) {
    return wording::watching(processName(pid));
}

std::string LinuxBannerStatus::ownPlacementText(std::optional<ProcessId> pid) {
    return pid ? wording::own(processName(*pid)) : wording::own({});
}

std::optional<std::string> LinuxBannerStatus::immovableReason(ProcessId pid) {
    return wording::immovable(processName(pid), obstacle(pid), probes_.qtPlatform);
}

std::unique_ptr<SystemObserverToken> LinuxBannerStatus::addReasonObserver(
    std::function<void()> handler) {
    return observers_.add(std::move(handler));
}

}  // namespace quillmoor::linuxdesktop
