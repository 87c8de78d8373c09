#include "platform/linux/BannerHosts.h"

#include <algorithm>
#include <climits>
#include <set>

namespace quillmoor::linuxdesktop {

namespace {
using Clock = BannerHostsCore::Clock;
using Outcome = BannerHostsCore::Outcome;

// The order of concern among outcomes of moves carried out together.
int weight(Outcome outcome) {
    switch (outcome) {
        case Outcome::applied:
        case Outcome::gone:
            return 0;
        case Outcome::refused:
            return 1;
        case Outcome::unresponsive:
            return 2;
    }
    return 0;
}
}  // namespace

BannerHosts::BannerHosts(AtspiClient& client, ProcessId pid, const DiagnosticSink& diagnostics,
                         X11Windows* x11)
    : client_(client), pid_(pid), diagnostics_(diagnostics), x11_(x11) {}

AtspiRef BannerHosts::windowOf(const std::string& key) const {
    const auto it = windows_.find(key);
    return it == windows_.end() ? AtspiRef() : it->second;
}

Outcome BannerHosts::moveOne(const BannerHostsCore::Move& move) {
    const Banner* banner = core_.banner(move.banner);
    const AtspiRef window = windowOf(move.banner);
    if (banner == nullptr || !window) {
        return Outcome::gone;
    }
    const auto moved = client_.setPosition(window.get(), move.to, pid_);
    if (moved.outcome == CallOutcome::unresponsive) {
        // A banner going back to the daemon's own place goes back also while the daemon
        // is stopped: Quillmoor may be quitting.
        if (move.puttingBack && x11_ != nullptr &&
            x11_->move(pid_, Rect{banner->current, banner->size}, move.to)) {
            return Outcome::applied;
        }
        return Outcome::unresponsive;
    }
    if (!moved.ok()) {
        return Outcome::gone;  // the daemon closed it meanwhile
    }
    return moved.value ? Outcome::applied : Outcome::refused;
}

Outcome BannerHosts::carryOut(const std::vector<BannerHostsCore::Move>& moves, Changes& changes) {
    Outcome worst = Outcome::applied;
    for (const auto& move : moves) {
        const Outcome outcome = moveOne(move);
        core_.settle(move, outcome, Clock::now(), changes);
        if (weight(outcome) > weight(worst)) {
            worst = outcome;
        }
        if (outcome == Outcome::gone) {
            windows_.erase(move.banner);
        }
    }
    return worst;
}

BannerHosts::Changes BannerHosts::setLayout(const ScreenLayout& layout) {
    auto plan = core_.setLayout(layout);
    // A daemon that does not answer is tried again by the next refresh.
    (void)carryOut(plan.moves, plan.changes);
    return plan.changes;
}

bool BannerHosts::isBannerWindow(AtspiAccessible* window, const std::string& key) {
    if (const auto known = windowKinds_.find(key); known != windowKinds_.end()) {
        return known->second;
    }
    const auto role = client_.role(window, pid_);
    if (!role.ok()) {
        return false;  // asked again next time
    }
    bool banner = false;
    switch (role.value) {
        case ATSPI_ROLE_ALERT:
        case ATSPI_ROLE_NOTIFICATION:
        case ATSPI_ROLE_FRAME:
        case ATSPI_ROLE_WINDOW:
        // Qt shows a top-level window without a role of its own as a filler.
        case ATSPI_ROLE_FILLER: {
            // GTK names the window's type hint; a daemon's other windows (settings, a log
            // viewer) are not notifications. Toolkits without the attribute pass on the role.
            const auto type = client_.attribute(window, "window-type", pid_);
            if (!type.ok()) {
                return false;
            }
            banner = !type.value || *type.value == "notification";
            break;
        }
        default:
            break;
    }
    windowKinds_.emplace(key, banner);
    return banner;
}

std::optional<std::vector<BannerHostsCore::Window>> BannerHosts::readWindows() {
    const auto count = client_.childCount(app_.get(), pid_);
    if (!count.ok()) {
        if (count.outcome == CallOutcome::failed) {
            app_ = AtspiRef();  // gone from the bus; found again by the next refresh
            return std::vector<BannerHostsCore::Window>{};
        }
        return std::nullopt;
    }
    int limit = count.value;
    if (limit > maxWindows) {
        if (!reportedOverflow_ && diagnostics_) {
            diagnostics_(LogLevel::error,
                         "the notification daemon lists " + std::to_string(count.value) +
                             " windows; reading only the first " + std::to_string(maxWindows));
        }
        reportedOverflow_ = true;
        limit = maxWindows;
    }
    std::vector<BannerHostsCore::Window> windows;
    std::map<std::string, AtspiRef> accessibles;
    std::set<std::string> seen;
    for (int i = 0; i < limit; ++i) {
        auto child = client_.childAt(app_.get(), i, pid_);
        if (child.outcome == CallOutcome::unresponsive) {
            return std::nullopt;
        }
        if (!child.ok()) {
            continue;
        }
        std::string key = busNameOf(child.value.get()) + objectPathOf(child.value.get());
        seen.insert(key);
        if (!isBannerWindow(child.value.get(), key)) {
            continue;
        }
        const auto showing = client_.isShowing(child.value.get(), pid_);
        if (showing.outcome == CallOutcome::unresponsive) {
            return std::nullopt;
        }
        if (!showing.value) {
            continue;
        }
        const auto frame = client_.extents(child.value.get(), pid_);
        if (frame.outcome == CallOutcome::unresponsive) {
            return std::nullopt;
        }
        // Windows that are not on screen report INT_MIN and a size of 1 by 1.
        if (!frame.ok() || frame.value.width() <= 1 || frame.value.height() <= 1 ||
            frame.value.minX() <= INT_MIN) {
            continue;
        }
        windows.push_back(BannerHostsCore::Window{key, frame.value});
        accessibles.emplace(std::move(key), std::move(child.value));
    }
    std::erase_if(windowKinds_, [&](const auto& entry) { return !seen.contains(entry.first); });
    windows_ = std::move(accessibles);
    return windows;
}

std::optional<BannerHosts::Changes> BannerHosts::refresh() {
    if (!app_) {
        app_ = client_.applicationForProcess(pid_);
        busName_ = app_ ? busNameOf(app_.get()) : std::string();
    }
    std::vector<BannerHostsCore::Window> windows;
    if (app_) {
        auto read = readWindows();
        if (!read) {
            return std::nullopt;
        }
        windows = std::move(*read);
    } else {
        windows_.clear();
    }
    auto plan = core_.observe(windows, Clock::now());
    (void)carryOut(plan.moves, plan.changes);
    return plan.changes;
}

AXError BannerHosts::moveHost(const std::string& key, Point offset, Changes& changes) {
    const Host* target = core_.host(key);
    if (target == nullptr) {
        return ax::invalidUIElement;
    }
    const Point previous = target->offset;
    BannerHostsCore::Plan plan;
    switch (core_.moveHost(key, offset, plan)) {
        case BannerHostsCore::HostMove::unknownHost:
            return ax::invalidUIElement;
        case BannerHostsCore::HostMove::refused:
            return ax::failure;
        case BannerHostsCore::HostMove::planned:
            break;
    }
    const Outcome worst = carryOut(plan.moves, plan.changes);
    changes.append(std::move(plan.changes));
    if (worst == Outcome::refused) {
        return ax::failure;  // the core put the hosts back at the daemon's own place
    }
    if (worst == Outcome::unresponsive) {
        // Banners already moved go back by the next refresh; the engine tries again.
        core_.setOffset(key, previous);
        return ax::cannotComplete;
    }
    return ax::success;
}

}  // namespace quillmoor::linuxdesktop
