#include "platform/linux/BannerHosts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <sstream>

namespace quillmoor::linuxdesktop {

namespace {
using Clock = std::chrono::steady_clock;

bool samePlace(Point a, Point b) {
    return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1;
}

std::string hostKeyOf(const RootScreen& screen) {
    std::ostringstream key;
    key << screen.name << '@' << screen.geometry.minX() << ',' << screen.geometry.minY() << ','
        << screen.geometry.width() << 'x' << screen.geometry.height();
    return key.str();
}

void addOnce(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

Point plus(Point a, Point b) {
    return Point{a.x + b.x, a.y + b.y};
}
}  // namespace

bool BannerHosts::Changes::empty() const {
    return hostsAdded.empty() && hostsRemoved.empty() && hostsChanged.empty() &&
           hostsShown.empty() && bannersRemoved.empty() && bannersMoved.empty();
}

void BannerHosts::Changes::append(Changes other) {
    for (auto& key : other.hostsAdded)
        addOnce(hostsAdded, key);
    for (auto& key : other.hostsRemoved)
        addOnce(hostsRemoved, key);
    for (auto& key : other.hostsChanged)
        addOnce(hostsChanged, key);
    for (auto& key : other.hostsShown)
        addOnce(hostsShown, key);
    for (auto& window : other.bannersRemoved)
        bannersRemoved.push_back(std::move(window));
    for (auto& window : other.bannersMoved)
        bannersMoved.push_back(std::move(window));
}

BannerHosts::BannerHosts(AtspiClient& client, ProcessId pid, const DiagnosticSink& diagnostics)
    : client_(client), pid_(pid), diagnostics_(diagnostics) {}

const BannerHosts::Host* BannerHosts::host(const std::string& key) const {
    const auto it =
        std::find_if(hosts_.begin(), hosts_.end(), [&](const Host& h) { return h.key == key; });
    return it == hosts_.end() ? nullptr : &*it;
}

BannerHosts::Host* BannerHosts::findHost(const std::string& key) {
    return const_cast<Host*>(std::as_const(*this).host(key));
}

std::vector<const BannerHosts::Banner*> BannerHosts::bannersOf(const std::string& hostKey) const {
    std::vector<const Banner*> result;
    for (const Banner& banner : banners_) {
        if (banner.host == hostKey) {
            result.push_back(&banner);
        }
    }
    return result;
}

const BannerHosts::Banner* BannerHosts::banner(const std::string& key) const {
    const auto it = std::find_if(banners_.begin(), banners_.end(),
                                 [&](const Banner& b) { return b.key == key; });
    return it == banners_.end() ? nullptr : &*it;
}

std::size_t BannerHosts::bannerCount(const std::string& hostKey) const {
    return static_cast<std::size_t>(std::count_if(
        banners_.begin(), banners_.end(), [&](const Banner& b) { return b.host == hostKey; }));
}

std::string BannerHosts::hostFor(const Rect& rect) const {
    const auto index = layout_.screenFor(rect);
    return index ? hosts_[*index].key : std::string();
}

bool BannerHosts::place(Banner& banner) {
    const Host* owner = host(banner.host);
    const Point target = owner != nullptr ? plus(banner.natural, owner->offset) : banner.natural;
    if (samePlace(target, banner.current)) {
        return true;
    }
    const auto moved = client_.setPosition(banner.window.get(), target, pid_);
    if (!moved.ok()) {
        return false;
    }
    banner.movedFrom = banner.current;
    banner.movedAt = Clock::now();
    banner.current = target;
    return true;
}

BannerHosts::Changes BannerHosts::setLayout(const ScreenLayout& layout) {
    Changes changes;
    std::vector<Host> next;
    for (const RootScreen& screen : layout.screens()) {
        const std::string key = hostKeyOf(screen);
        if (const Host* old = host(key)) {
            next.push_back(Host{screen, key, old->offset});
        } else {
            next.push_back(Host{screen, key, Point{}});
            changes.hostsAdded.push_back(key);
        }
    }
    for (const Host& old : hosts_) {
        if (std::none_of(next.begin(), next.end(),
                         [&](const Host& h) { return h.key == old.key; })) {
            changes.hostsRemoved.push_back(old.key);
        }
    }
    layout_ = layout;
    hosts_ = std::move(next);
    for (Banner& banner : banners_) {
        const std::string owner = hostFor(Rect{banner.natural, banner.size});
        if (owner != banner.host) {
            banner.host = owner;
            addOnce(changes.hostsChanged, owner);
        }
        if (!place(banner)) {
            continue;  // a daemon that does not answer is tried again by the next refresh
        }
    }
    return changes;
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
        case ATSPI_ROLE_WINDOW: {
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

std::optional<std::vector<BannerHosts::Window>> BannerHosts::readWindows() {
    const auto count = client_.childCount(app_.get(), pid_);
    if (!count.ok()) {
        if (count.outcome == CallOutcome::failed) {
            app_ = AtspiRef();  // gone from the bus; found again by the next refresh
            return std::vector<Window>{};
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
    std::vector<Window> windows;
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
        windows.push_back(Window{std::move(child.value), std::move(key), frame.value});
    }
    std::erase_if(windowKinds_, [&](const auto& entry) { return !seen.contains(entry.first); });
    return windows;
}

void BannerHosts::add(const Window& window, Changes& changes) {
    Banner banner{window.accessible, window.key,    window.frame.origin, window.frame.origin,
                  window.frame.size, std::string(), std::nullopt,        Clock::time_point{}};
    banner.host = hostFor(window.frame);
    if (!banner.host.empty()) {
        if (bannerCount(banner.host) == 0) {
            addOnce(changes.hostsShown, banner.host);
        }
        addOnce(changes.hostsChanged, banner.host);
    }
    banners_.push_back(std::move(banner));
    place(banners_.back());
}

void BannerHosts::update(Banner& banner, const Rect& live, Changes& changes) {
    bool changed = false;
    if (live.size != banner.size) {
        banner.size = live.size;
        changed = true;
    }
    const Point at = live.origin;
    const bool settling = banner.movedFrom && samePlace(at, *banner.movedFrom) &&
                          Clock::now() - banner.movedAt < moveSettleTime;
    if (!samePlace(at, banner.current) && !settling) {
        // The daemon moved it: that is its new place.
        banner.natural = at;
        banner.current = at;
        banner.movedFrom.reset();
        const std::string owner = hostFor(live);
        if (owner != banner.host) {
            banner.host = owner;
            addOnce(changes.hostsChanged, owner);
        }
        place(banner);
        changed = true;
    }
    if (changed) {
        changes.bannersMoved.push_back(banner.key);
    }
}

BannerHosts::Changes BannerHosts::refresh() {
    Changes changes;
    if (!app_) {
        app_ = client_.applicationForProcess(pid_);
        busName_ = app_ ? busNameOf(app_.get()) : std::string();
    }
    std::vector<Window> windows;
    if (app_) {
        auto read = readWindows();
        if (!read) {
            return changes;
        }
        windows = std::move(*read);
    }
    for (auto it = banners_.begin(); it != banners_.end();) {
        const bool present = std::any_of(windows.begin(), windows.end(),
                                         [&](const Window& w) { return w.key == it->key; });
        if (present) {
            ++it;
            continue;
        }
        changes.bannersRemoved.push_back(it->key);
        if (!it->host.empty()) {
            addOnce(changes.hostsChanged, it->host);
        }
        it = banners_.erase(it);
    }
    for (const Window& window : windows) {
        const auto known = std::find_if(banners_.begin(), banners_.end(),
                                        [&](const Banner& b) { return b.key == window.key; });
        if (known == banners_.end()) {
            add(window, changes);
        } else {
            update(*known, window.frame, changes);
        }
    }
    return changes;
}

AXError BannerHosts::moveHost(const std::string& key, Point offset, Changes& changes) {
    Host* target = findHost(key);
    if (target == nullptr) {
        return ax::invalidUIElement;
    }
    const Point previous = target->offset;
    target->offset = offset;
    for (auto it = banners_.begin(); it != banners_.end();) {
        if (it->host != key) {
            ++it;
            continue;
        }
        const Point destination = plus(it->natural, offset);
        if (samePlace(destination, it->current)) {
            ++it;
            continue;
        }
        const auto moved = client_.setPosition(it->window.get(), destination, pid_);
        if (moved.outcome == CallOutcome::unresponsive) {
            // Banners already moved stay where they are; the engine tries the host again.
            findHost(key)->offset = previous;
            return ax::cannotComplete;
        }
        if (!moved.ok()) {
            // The daemon closed this banner meanwhile.
            changes.bannersRemoved.push_back(it->key);
            it = banners_.erase(it);
            continue;
        }
        it->movedFrom = it->current;
        it->movedAt = Clock::now();
        it->current = destination;
        ++it;
    }
    return ax::success;
}

}  // namespace quillmoor::linuxdesktop
