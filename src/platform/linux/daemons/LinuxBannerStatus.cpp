/*
 * Works out what keeps a daemon's banners from being moved and turns that into texts for the user.
 * Names and environments are asked of the probes anew when needed; what is remembered of a daemon
 * is whether its moves were refused. A change of that schedules a posting to the observers, which
 * can then ask for the reason again. The scheduler and the diagnostic sink are held by reference,
 * so both must outlive this object.
 */
#include "platform/linux/daemons/LinuxBannerStatus.h"

#include "platform/linux/daemons/KnownDaemons.h"

namespace quillmoor::linuxdesktop {

namespace {
BannerObstacle obstacleOfKnown(DaemonBanners banners) {
    switch (banners) {
        case DaemonBanners::movable:
            break;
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
    // The scheduled callback captures this object, so it must not run once the object is gone.
    if (pendingPost_) {
        scheduler_.cancel(*pendingPost_);
    }
}

void LinuxBannerStatus::setMovability(ProcessId pid, BannerMovability movability) {
    // Unknown and movable count alike: only a refusal is stored, so going from one of these two to
    // the other tells no observer.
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
    // This program's own platform is judged before the daemon, since it holds for every daemon
    // alike. The prefix also takes in names such as "wayland-egl".
    if (probes_.qtPlatform.starts_with("wayland")) {
        return BannerObstacle::wayland;
    }
    if (probes_.qtPlatform != "xcb") {
        return BannerObstacle::notX11;
    }
    if (isWaylandClient(probes_.environment(pid), probes_.waylandSession)) {
        return BannerObstacle::wayland;
    }
    const KnownDaemon* known = knownDaemon(executableName(pid));
    if (known != nullptr && known->banners != DaemonBanners::movable) {
        return obstacleOfKnown(known->banners);
    }
    if (refused_.contains(pid)) {
        return BannerObstacle::refusesMoves;
    }
    return BannerObstacle::none;
}

void LinuxBannerStatus::changed() {
    // A posting already waiting covers this change too, so several changes in a row give one call.
    if (pendingPost_) {
        return;
    }
    pendingPost_ = scheduler_.runAfter(Milliseconds{0}, [this] {
        // Cleared before posting, so that a change made by a handler can schedule the next
        // posting.
        pendingPost_.reset();
        observers_.post();
    });
}

std::string LinuxBannerStatus::executableName(ProcessId pid) {
    return probes_.name(pid).value_or(std::string(unnamedDaemon));
}

std::string LinuxBannerStatus::processName(ProcessId pid) {
    std::string name = executableName(pid);
    const KnownDaemon* known = knownDaemon(name);
    return known != nullptr && !known->shownAs.empty() ? std::string(known->shownAs) : name;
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
