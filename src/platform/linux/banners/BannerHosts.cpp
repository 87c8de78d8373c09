#include "platform/linux/banners/BannerHosts.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

namespace quillmoor::linuxdesktop {

namespace {
using Clock = BannerHostsCore::Clock;
using Outcome = BannerHostsCore::Outcome;

// Keys of banners read from the X server: their window id. Keys of the accessibility bus
// begin with a bus name (":1.23").
constexpr std::string_view x11Prefix = "x11:";

std::string x11Key(X11Windows::WindowId id) {
    return std::string(x11Prefix) + std::to_string(id);
}

// How the debug log names an X window and a place, as xwininfo and xprop do.
std::string windowName(X11Windows::WindowId id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return std::string("X window ") + text;
}

std::string pointText(Point point) {
    return std::to_string(std::lround(point.x)) + "," + std::to_string(std::lround(point.y));
}

std::string_view verdictText(X11WindowTable::Verdict verdict) {
    switch (verdict) {
        case X11WindowTable::Verdict::banner:
            return "a banner";
        case X11WindowTable::Verdict::sizing:
            return "a banner once its owner has sized it";
        case X11WindowTable::Verdict::unmapped:
            return "not shown";
        case X11WindowTable::Verdict::unmanaged:
            return "neither override-redirect nor managed by the window manager";
        case X11WindowTable::Verdict::unread:
            return "its owner or type not read yet";
        case X11WindowTable::Verdict::untyped:
            return "without a window type";
        case X11WindowTable::Verdict::otherType:
            return "of a type other than notification";
        case X11WindowTable::Verdict::tooSmall:
            return "smaller than a banner";
    }
    return "";
}

std::optional<X11Windows::WindowId> x11IdOf(const std::string& key) {
    if (!key.starts_with(x11Prefix)) {
        return std::nullopt;
    }
    return static_cast<X11Windows::WindowId>(std::stoul(key.substr(x11Prefix.size())));
}

double distance(const Rect& a, const Rect& b) {
    return std::abs(a.minX() - b.minX()) + std::abs(a.minY() - b.minY()) +
           std::abs(a.width() - b.width()) + std::abs(a.height() - b.height());
}

// A frame the accessibility bus told of, in the X server's pixels: GTK drawn at GDK_SCALE=N
// tells the bus its own pixels, N times fewer.
Rect inDevicePixels(const Rect& r, int scale) {
    return Rect::make(r.minX() * scale, r.minY() * scale, r.width() * scale, r.height() * scale);
}
// The scales a desktop draws at.
constexpr int maxAtspiScale = 3;

double sizeDistance(const Rect& a, const Rect& b) {
    return std::abs(a.width() - b.width()) + std::abs(a.height() - b.height());
}

// How far the accessibility bus's idea of a window may be from the X server's and still be
// the same window: the daemon learns of a move or resize a moment after the X server.
constexpr double sameWindowTolerance = 16;
// How long after the accessibility bus told of a new window it is sure to be mapped.
constexpr std::chrono::milliseconds verifyAfter{300};
// How long a daemon may be busy with a change of its windows: no call waits for it meanwhile.
constexpr std::chrono::milliseconds busyAfterChange{50};
// How often a daemon not on the accessibility bus is looked for there.
constexpr std::chrono::milliseconds lookForAppAgain{2000};
// How long whether a daemon is stopped is taken as known.
constexpr std::chrono::milliseconds pausedAskedAgain{20};
// After this many of its banner windows were each found among the X server's, a daemon's
// banners are known to be windows the X server tells of, and new ones are not looked at: a
// daemon draws each banner the same way, and while it is looked at, every banner costs it
// (and the accessibility bus) more work than it costs Quillmoor.
constexpr int windowsToVerify = 1;

// The order of concern among outcomes of moves carried out together.
int weight(Outcome outcome) {
    switch (outcome) {
        case Outcome::landed:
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
    : client_(client), pid_(pid), diagnostics_(diagnostics), x11_(x11) {
    // Known from the start, so that nothing listens to the bus for a daemon that needs none.
    readsX11_ = canReadX11();
}

AtspiRef BannerHosts::windowOf(const std::string& key) {
    if (core_.banner(key) == nullptr) {
        return {};
    }
    if (!windows_.contains(key) && x11IdOf(key)) {
        matchAtspiWindows();
    }
    const auto it = windows_.find(key);
    return it == windows_.end() ? AtspiRef() : it->second;
}

bool BannerHosts::findApplication() {
    // Looked for now and then, not on every reading.
    if (app_ || Clock::now() - lookedForApp_ < lookForAppAgain) {
        return false;
    }
    app_ = client_.applicationForProcess(pid_);
    busName_ = app_ ? busNameOf(app_.get()) : std::string();
    lookedForApp_ = Clock::now();
    return static_cast<bool>(app_);
}

void BannerHosts::matchAtspiWindows() {
    // What only the bus tells of a banner read from the X server (its content, for the
    // window dump) is asked for: the daemon is looked for there now.
    (void)findApplication();
    const auto read = readAtspiWindows();
    if (!read) {
        return;
    }
    for (const Host& host : core_.hosts()) {
        for (const Banner* banner : core_.bannersOf(host.key)) {
            if (!x11IdOf(banner->key) || windows_.contains(banner->key)) {
                continue;
            }
            const Rect frame{banner->current, banner->size};
            const AtspiWindow* best = nullptr;
            double bestDistance = 0;
            for (const AtspiWindow& window : *read) {
                const double d = distance(inDevicePixels(window.frame, atspiScale_), frame);
                if (d <= sameWindowTolerance && (best == nullptr || d < bestDistance)) {
                    best = &window;
                    bestDistance = d;
                }
            }
            if (best != nullptr) {
                windows_.emplace(banner->key, best->accessible);
            }
        }
    }
}

Outcome BannerHosts::moveOne(const BannerHostsCore::Move& move, bool paused,
                             std::vector<X11Windows::Move>& x11Moves) {
    const Banner* banner = core_.banner(move.banner);
    if (banner == nullptr) {
        return Outcome::gone;
    }
    if (const auto id = x11IdOf(move.banner)) {
        // A stopped daemon's banners only go back to its own places, as over AT-SPI.
        if (!move.puttingBack && paused) {
            return Outcome::unresponsive;
        }
        if (!x11_->knows(*id)) {
            return Outcome::gone;
        }
        // The X server applies a move of an override-redirect window at once.
        x11Moves.push_back(X11Windows::Move{
            *id, move.to, move.puttingBack ? std::nullopt : std::optional(banner->natural)});
        return Outcome::landed;
    }
    const AtspiRef window = windowOf(move.banner);
    if (!window) {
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
    bool putBackThroughX11 = false;
    // Moves ask afresh: one that reaches a stopped daemon's window would not wait for it.
    const bool paused = !moves.empty() && readsX11_ && daemonPaused(true);
    std::vector<X11Windows::Move> x11Moves;
    for (const auto& move : moves) {
        putBackThroughX11 = putBackThroughX11 || (move.puttingBack && x11IdOf(move.banner));
        const Outcome outcome = moveOne(move, paused, x11Moves);
        core_.settle(move, outcome, Clock::now(), changes);
        if (weight(outcome) > weight(worst)) {
            worst = outcome;
        }
        if (outcome == Outcome::gone) {
            windows_.erase(move.banner);
        }
    }
    if (!x11Moves.empty()) {
        x11_->move(x11Moves);
        if (diagnostics_) {
            for (const X11Windows::Move& move : x11Moves) {
                diagnostics_(
                    LogLevel::debug,
                    "moved " + windowName(move.id) + " to " + pointText(move.to) +
                        (move.natural ? ", away from the daemon's " + pointText(*move.natural)
                                      : std::string(", the daemon's own place")));
            }
        }
        if (putBackThroughX11) {
            x11_->sync();  // Quillmoor may be about to exit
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

std::optional<std::vector<BannerHosts::AtspiWindow>> BannerHosts::readAtspiWindows() {
    const auto count = client_.childCount(app_.get(), pid_);
    if (!count.ok()) {
        if (count.outcome == CallOutcome::failed) {
            app_ = AtspiRef();  // gone from the bus; found again by the next refresh
            return std::vector<AtspiWindow>{};
        }
        return std::nullopt;
    }
    const auto limit = static_cast<int>(withinLimit(static_cast<std::size_t>(count.value)));
    std::vector<AtspiWindow> windows;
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
        windows.push_back(AtspiWindow{std::move(key), frame.value, std::move(child.value)});
    }
    std::erase_if(windowKinds_, [&](const auto& entry) { return !seen.contains(entry.first); });
    return windows;
}

std::size_t BannerHosts::withinLimit(std::size_t count) {
    constexpr auto limit = static_cast<std::size_t>(maxWindows);
    if (count <= limit) {
        return count;
    }
    if (!reportedOverflow_ && diagnostics_) {
        diagnostics_(LogLevel::error, "the notification daemon shows " + std::to_string(count) +
                                          " windows; placing only the first " +
                                          std::to_string(limit));
    }
    reportedOverflow_ = true;
    return limit;
}

bool BannerHosts::asksBus() const {
    return !readsX11_ || showsUntyped_;
}

bool BannerHosts::wantsWindowEvents() const {
    if (readsX11_) {
        return showsUntyped_ && app_ && verified_ < windowsToVerify;
    }
    return !app_;
}

bool BannerHosts::canReadX11() {
    // Every daemon's banners are windows of the X server, whatever its toolkit and whether or
    // not it shows them to the accessibility bus.
    return x11_ != nullptr && !atspiOnly_ && x11_->watch();
}

bool BannerHosts::daemonPaused(bool fresh) {
    // Asking costs a read of /proc: for reads, once per burst of changes is enough.
    const auto now = Clock::now();
    if (fresh || now - pausedAskedAt_ >= pausedAskedAgain) {
        paused_ = client_.isPaused(pid_);
        pausedAskedAt_ = now;
    }
    return paused_;
}

std::optional<std::vector<BannerHostsCore::Window>> BannerHosts::readX11Windows() {
    std::vector<BannerHostsCore::Window> windows;
    // A stopped daemon answers nothing over AT-SPI; what changed of its windows reads the
    // same way here, so that what the engine hears does not depend on where they are read.
    const auto shown = x11_->bannersOf(pid_);
    const bool same = std::equal(shown.begin(), shown.end(), lastX11Read_.begin(),
                                 lastX11Read_.end(), [](const auto& a, const auto& b) {
                                     return a.id == b.id && a.frame == b.frame && !a.placedByOwner;
                                 });
    // A window the daemon showed or placed since the last read says it runs: no need to ask.
    const bool acted = std::any_of(shown.begin(), shown.end(), [&](const auto& window) {
        return window.placedByOwner ||
               std::none_of(lastX11Read_.begin(), lastX11Read_.end(),
                            [&](const auto& known) { return known.id == window.id; });
    });
    if (acted) {
        paused_ = false;
        pausedAskedAt_ = Clock::now();
    } else if (!same && daemonPaused()) {
        return std::nullopt;
    }
    lastX11Read_ = x11_->takeBanners(pid_);
    describeX11Windows();
    for (const auto& window : lastX11Read_) {
        windows.push_back(BannerHostsCore::Window{x11Key(window.id), window.frame,
                                                  window.placedByOwner,
                                                  X11WindowTable::displacedFrom(window)});
    }
    windows.resize(withinLimit(windows.size()));
    return windows;
}

void BannerHosts::describeX11Windows() {
    if (!diagnostics_) {
        return;
    }
    std::map<X11Windows::WindowId, X11WindowTable::Verdict> now;
    for (const auto& [window, verdict] : x11_->windowsOf(pid_)) {
        now.emplace(window.id, verdict);
        const auto before = described_.find(window.id);
        if (before != described_.end() && before->second == verdict) {
            continue;
        }
        const std::string owner =
            window.pid ? "of pid " + std::to_string(*window.pid) : std::string("of no known pid");
        diagnostics_(LogLevel::debug, windowName(window.id) + " " + owner + " at " +
                                          pointText(window.frame.origin) + " " +
                                          std::to_string(std::lround(window.frame.width())) + "x" +
                                          std::to_string(std::lround(window.frame.height())) +
                                          ": " + std::string(verdictText(verdict)));
    }
    described_ = std::move(now);
}

std::optional<BannerHosts::Changes> BannerHosts::refresh(bool hurried) {
    readsX11_ = canReadX11();
    if (readsX11_ && !showsUntyped_ && x11_->showsUntypedWindows(pid_)) {
        showsUntyped_ = true;
        if (diagnostics_) {
            diagnostics_(LogLevel::debug,
                         "the notification daemon shows windows without a window type; the "
                         "accessibility bus is asked whether they are banners");
        }
    }
    if (asksBus() && findApplication() && readsX11_) {
        // The windows it shows already were told of before anything listened.
        const auto now = Clock::now();
        for (AtspiWindow& window : readAtspiWindows().value_or(std::vector<AtspiWindow>{})) {
            unverified_.push_back(Unverified{std::move(window.accessible), now - verifyAfter});
        }
    }
    std::vector<BannerHostsCore::Window> windows;
    if (readsX11_) {
        auto read = readX11Windows();
        if (!read) {
            return std::nullopt;
        }
        windows = std::move(*read);
        if (hurried) {
            lastHurried_ = Clock::now();
        } else if (Clock::now() - lastHurried_ >= busyAfterChange) {
            verifyShownWindows();
        }
        // Accessibles found before stay with their banners while those are shown.
        std::erase_if(windows_, [&](const auto& entry) {
            return std::none_of(windows.begin(), windows.end(),
                                [&](const auto& w) { return w.key == entry.first; });
        });
    } else if (app_) {
        auto read = readAtspiWindows();
        if (!read) {
            return std::nullopt;
        }
        windows_.clear();
        for (AtspiWindow& window : *read) {
            windows.push_back(
                BannerHostsCore::Window{window.key, window.frame, std::nullopt, std::nullopt});
            windows_.emplace(std::move(window.key), std::move(window.accessible));
        }
    } else {
        windows_.clear();
    }
    auto plan = core_.observe(windows, Clock::now());
    (void)carryOut(plan.moves, plan.changes);
    return plan.changes;
}

std::optional<BannerHostsCore::Clock::time_point> BannerHosts::nextCheck() const {
    auto due = core_.nextCheck();
    if (!unverified_.empty()) {
        // Not left to the next refresh that happens to come: while a daemon is being
        // verified, every banner it shows costs it and the accessibility bus more.
        const auto verify =
            std::max(unverified_.front().shownAt + verifyAfter, lastHurried_ + busyAfterChange);
        due = due ? std::min(*due, verify) : verify;
    }
    return due;
}

void BannerHosts::windowShown(AtspiRef window) {
    if (readsX11_ && window && verified_ < windowsToVerify) {
        unverified_.push_back(Unverified{std::move(window), Clock::now()});
    }
}

void BannerHosts::verifyShownWindows() {
    // The accessibility bus may tell of a window before the X server maps it: each is looked
    // at once it has surely been mapped, if it is still shown.
    const auto now = Clock::now();
    for (auto it = unverified_.begin(); it != unverified_.end();) {
        if (now - it->shownAt < verifyAfter) {
            ++it;
            continue;
        }
        const AtspiRef window = std::move(it->window);
        it = unverified_.erase(it);
        // Most windows are the banners the X server told of: their size tells, with one call.
        const auto frame = client_.extents(window.get(), pid_);
        if (!frame.ok() || frame.value.width() <= 1 || frame.value.height() <= 1) {
            continue;  // closed, or not on the screen
        }
        std::optional<std::string> best;
        double bestDistance = 0;
        int bestScale = 1;
        for (const auto& shown : x11_->bannersOf(pid_)) {
            for (int scale = 1; scale <= maxAtspiScale; ++scale) {
                const Rect seen = inDevicePixels(frame.value, scale);
                if (sizeDistance(shown.frame, seen) <= sameWindowTolerance &&
                    (!best || distance(shown.frame, seen) < bestDistance)) {
                    best = x11Key(shown.id);
                    bestDistance = distance(shown.frame, seen);
                    bestScale = scale;
                }
            }
        }
        if (best) {
            atspiScale_ = bestScale;
            if (core_.banner(*best) != nullptr) {
                windows_.insert_or_assign(*best, window);
            }
            if (++verified_ >= windowsToVerify) {
                unverified_.clear();  // the daemon's way is known: the rest tell nothing new
                return;
            }
            continue;
        }
        const std::string key = busNameOf(window.get()) + objectPathOf(window.get());
        if (!isBannerWindow(window.get(), key) || !client_.isShowing(window.get(), pid_).value) {
            continue;
        }
        atspiOnly_ = true;
        unverified_.clear();
        if (diagnostics_) {
            diagnostics_(LogLevel::debug,
                         "the notification daemon shows a banner window that is none of its "
                         "banner windows on the X server; its banners are read over the "
                         "accessibility bus from now on");
        }
        return;
    }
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
