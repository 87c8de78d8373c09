#include "platform/linux/banners/BannerHostsCore.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>

namespace quillmoor::linuxdesktop {

namespace {
bool samePlace(Point a, Point b) {
    return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1;
}

bool isOrigin(Point p) {
    return samePlace(p, Point{});
}

Point plus(Point a, Point b) {
    return Point{a.x + b.x, a.y + b.y};
}

Point minus(Point a, Point b) {
    return Point{a.x - b.x, a.y - b.y};
}

Rect shiftedBy(const Rect& r, Point by) {
    return Rect{plus(r.origin, by), r.size};
}

// How far apart two rects are along both axes; 0 when they touch or overlap.
double gapBetween(const Rect& a, const Rect& b) {
    const double dx = std::max({0.0, b.minX() - a.maxX(), a.minX() - b.maxX()});
    const double dy = std::max({0.0, b.minY() - a.maxY(), a.minY() - b.maxY()});
    return dx + dy;
}

// Where a span of `length` starts when it keeps the alignment the span [placedMin,
// placedMax] had: its start, its middle or its end.
double aligned(Alignment alignment, double placedMin, double placedMax, double length) {
    switch (alignment) {
        case Alignment::start:
            return placedMin;
        case Alignment::middle:
            return (placedMin + placedMax) / 2 - length / 2;
        case Alignment::end:
            return placedMax - length;
    }
    return placedMin;
}

// Where a span [lo, hi] stands along [areaLo, areaHi]: by the end it is nearer, or in the
// middle when about as far from both. A span longer than half the area that runs past one end
// stands at the other, the end its daemon keeps in view; none for one too long to tell by.
std::optional<Alignment> standing(double lo, double hi, double areaLo, double areaHi) {
    const double before = lo - areaLo;
    const double after = areaHi - hi;
    const bool longSpan = hi - lo > (areaHi - areaLo) / 2;
    if (longSpan && before >= -1 && after < -1) {
        return Alignment::start;
    }
    if (longSpan && after >= -1 && before < -1) {
        return Alignment::end;
    }
    if (std::abs(std::abs(before) - std::abs(after)) <= std::max(8.0, 0.05 * (areaHi - areaLo))) {
        return longSpan ? std::nullopt : std::optional(Alignment::middle);
    }
    return std::abs(before) < std::abs(after) ? Alignment::start : Alignment::end;
}

// How far along one axis a span [lo, hi] placed in [areaLo, areaHi] must shift to stand inside
// it; where it is longer, to keep in view the end at `kept`, `gap` from the area's edge.
double intoView(double lo, double hi, double areaLo, double areaHi, Alignment kept, double gap) {
    if (hi - lo <= areaHi - areaLo) {
        if (lo < areaLo) {
            return areaLo - lo;
        }
        return hi > areaHi ? areaHi - hi : 0.0;
    }
    if (kept == Alignment::end) {
        return areaHi - gap - hi;
    }
    return areaLo + gap - lo;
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
}  // namespace

bool BannerHostsCore::Changes::empty() const {
    return hostsAdded.empty() && hostsRemoved.empty() && hostsChanged.empty() &&
           hostsShown.empty() && bannersRemoved.empty() && bannersMoved.empty();
}

void BannerHostsCore::Changes::append(Changes other) {
    for (auto& key : other.hostsAdded)
        addOnce(hostsAdded, key);
    for (auto& key : other.hostsRemoved)
        addOnce(hostsRemoved, key);
    for (auto& key : other.hostsChanged)
        addOnce(hostsChanged, key);
    for (auto& key : other.hostsShown)
        addOnce(hostsShown, key);
    for (auto& key : other.bannersRemoved)
        bannersRemoved.push_back(std::move(key));
    for (auto& key : other.bannersMoved)
        bannersMoved.push_back(std::move(key));
}

const BannerHostsCore::Host* BannerHostsCore::host(const std::string& key) const {
    const auto it =
        std::find_if(hosts_.begin(), hosts_.end(), [&](const Host& h) { return h.key == key; });
    return it == hosts_.end() ? nullptr : &*it;
}

BannerHostsCore::Host* BannerHostsCore::findHost(const std::string& key) {
    return const_cast<Host*>(std::as_const(*this).host(key));
}

const BannerHostsCore::Banner* BannerHostsCore::banner(const std::string& key) const {
    const auto it = std::find_if(banners_.begin(), banners_.end(),
                                 [&](const Banner& b) { return b.key == key; });
    return it == banners_.end() ? nullptr : &*it;
}

BannerHostsCore::Banner* BannerHostsCore::findBanner(const std::string& key) {
    return const_cast<Banner*>(std::as_const(*this).banner(key));
}

std::vector<const BannerHostsCore::Banner*> BannerHostsCore::bannersOf(
    const std::string& hostKey) const {
    std::vector<const Banner*> result;
    for (const Banner& banner : banners_) {
        if (banner.host == hostKey) {
            result.push_back(&banner);
        }
    }
    return result;
}

std::string BannerHostsCore::hostFor(const Rect& rect) const {
    const auto index = layout_.screenFor(rect);
    return index ? hosts_[*index].key : std::string();
}

bool BannerHostsCore::insideAScreen(const Rect& frame) const {
    return std::any_of(layout_.screens().begin(), layout_.screens().end(),
                       [&](const RootScreen& s) {
                           const Rect& g = s.geometry;
                           return frame.minX() > g.minX() - 1 && frame.minY() > g.minY() - 1 &&
                                  frame.maxX() < g.maxX() + 1 && frame.maxY() < g.maxY() + 1;
                       });
}

bool BannerHostsCore::coversScreen(const Rect& frame) const {
    const auto index = layout_.screenFor(frame);
    if (!index) {
        return false;
    }
    const Rect& screen = layout_.screens()[*index].geometry;
    return frame.width() >= fullScreenShare * screen.width() &&
           frame.height() >= fullScreenShare * screen.height();
}

std::optional<Rect> BannerHostsCore::unionOf(const std::string& hostKey,
                                             Point Banner::*place) const {
    std::optional<Rect> result;
    for (const Banner* banner : bannersOf(hostKey)) {
        const Rect frame{banner->*place, banner->size};
        result = result ? rectUnion(*result, frame) : frame;
    }
    return result;
}

Point BannerHostsCore::heldAt(const Banner& banner) const {
    const Host* owner = host(banner.host);
    return owner != nullptr ? plus(banner.natural, owner->offset) : banner.natural;
}

Point BannerHostsCore::placeOf(const Banner& banner, const Columns& columns) const {
    const Host* owner = host(banner.host);
    if (owner == nullptr || isOrigin(owner->offset) || !owner->stack) {
        return heldAt(banner);
    }
    const Rect& own = *owner->stack;
    const Rect placed = shiftedBy(own, owner->offset);
    const Rect& area = owner->screen.available;
    const StackCorner corner = ownCorner().value_or(StackCorner{});
    // The daemon's distance from its own edge, kept where the stack cannot all be shown.
    const double ownGap = corner.vertical == Alignment::end
                              ? std::max(0.0, area.maxY() - own.maxY())
                              : std::max(0.0, own.minY() - area.minY());
    // Flush within its own column: a daemon that fills a tall screen in several columns
    // keeps them apart.
    // Its column is the last one that starts at or before it.
    const auto column = std::find_if(columns.rbegin(), columns.rend(), [&](const auto& span) {
        return span.first <= banner.natural.x;
    });
    const double columnMin = column != columns.rend() ? column->first : banner.natural.x;
    const double columnMax =
        column != columns.rend() ? column->second : banner.natural.x + banner.size.width;
    const double x = aligned(alignment_.horizontal, columnMin + owner->offset.x,
                             columnMax + owner->offset.x, banner.size.width);
    const double dx =
        intoView(placed.minX(), placed.maxX(), area.minX(), area.maxX(), Alignment::start, 0);
    const double dy =
        intoView(placed.minY(), placed.maxY(), area.minY(), area.maxY(), corner.vertical, ownGap);
    return Point{std::round(x + dx), std::round(banner.natural.y + owner->offset.y + dy)};
}

BannerHostsCore::Columns BannerHostsCore::columnsOf(const std::string& hostKey) const {
    Columns spans;
    for (const Banner* banner : bannersOf(hostKey)) {
        spans.emplace_back(banner->natural.x, banner->natural.x + banner->size.width);
    }
    std::sort(spans.begin(), spans.end());
    // A banner stands in a column when at least half of it lies within the column's span: a
    // daemon aligns the banners of one column to an edge, so they overlap nearly whole, while
    // the next column may reach a few pixels into this one.
    Columns merged;
    for (const auto& span : spans) {
        const double overlap =
            merged.empty() ? 0 : std::min(merged.back().second, span.second) - span.first;
        if (!merged.empty() && overlap >= (span.second - span.first) / 2) {
            merged.back().second = std::max(merged.back().second, span.second);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

bool BannerHostsCore::mayMove(const Banner& banner, Point target) const {
    if (banner.stuck) {
        return false;
    }
    // Banners of a daemon whose moves do not take effect only go back to its own place.
    return movability_ != BannerMovability::refused || samePlace(target, banner.natural);
}

void BannerHostsCore::planMoves(Plan& plan, const std::string* onlyHost) const {
    std::map<std::string, Columns> columns;
    for (const Host& h : hosts_) {
        if (onlyHost == nullptr || h.key == *onlyHost) {
            columns.emplace(h.key, columnsOf(h.key));
        }
    }
    for (const Banner& banner : banners_) {
        if (onlyHost != nullptr && banner.host != *onlyHost) {
            continue;
        }
        const auto found = columns.find(banner.host);
        const Point target = placeOf(banner, found != columns.end() ? found->second : Columns{});
        if (!samePlace(target, banner.current) && mayMove(banner, target)) {
            plan.moves.push_back(Move{banner.key, target, samePlace(target, banner.natural)});
        }
    }
}

void BannerHostsCore::rememberStacks() {
    bool measured = false;
    for (Host& h : hosts_) {
        auto stack = unionOf(h.key, &Banner::natural);
        if (!stack) {
            continue;
        }
        h.stack = stack;
        if (measured) {
            continue;
        }
        measured = true;
        // An axis along which the stack is too long to tell keeps what was seen before; the
        // corner is known once each axis has told once.
        const Rect& area = h.screen.available;
        if (auto along = standing(stack->minX(), stack->maxX(), area.minX(), area.maxX())) {
            ownHorizontal_ = *along;
        }
        if (auto along = standing(stack->minY(), stack->maxY(), area.minY(), area.maxY())) {
            ownVertical_ = *along;
        }
    }
}

void BannerHostsCore::replace(Host& h, const Rect& after) {
    // The stack keeps the edges (or centre) the engine aligned the old one to; in the daemon's
    // own row it keeps the daemon's own height.
    const Rect placed = shiftedBy(*h.stack, h.offset);
    const double x = aligned(alignment_.horizontal, placed.minX(), placed.maxX(), after.width());
    // Unrounded, as the engine's own offsets are: a centred stack stays centred exactly where
    // the engine centres it, which rounding the old centre would miss by a pixel now and then
    // and the engine would move it once more.
    Point offset{x - after.minX(), h.offset.y};
    if (alignment_.vertical) {
        const double y =
            aligned(*alignment_.vertical, placed.minY(), placed.maxY(), after.height());
        offset.y = y - after.minY();
    }
    h.offset = offset;
}

BannerHostsCore::Plan BannerHostsCore::setLayout(const ScreenLayout& layout) {
    Plan plan;
    Changes& changes = plan.changes;
    std::vector<Host> next;
    for (const RootScreen& screen : layout.screens()) {
        const std::string key = hostKeyOf(screen);
        if (const Host* old = host(key)) {
            next.push_back(Host{screen, key, old->offset, old->stack});
        } else {
            next.push_back(Host{screen, key, Point{}, std::nullopt});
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
    }
    rememberStacks();
    planMoves(plan);
    return plan;
}

void BannerHostsCore::add(const Window& window, Changes& changes) {
    Banner banner;
    banner.key = window.key;
    banner.natural = banner.current = window.frame.origin;
    banner.size = window.frame.size;
    if (window.displacedFrom && insideAScreen(Rect{*window.displacedFrom, banner.size})) {
        banner.natural = *window.displacedFrom;
    }
    banner.host = hostFor(Rect{banner.natural, banner.size});
    if (Host* owner = findHost(banner.host);
        owner != nullptr && !isOrigin(owner->offset) && !owner->stack) {
        // The engine placed this host before it ever showed a banner, for a banner it could
        // only guess at. Moved by that guess, the first banner would be moved once more when
        // the engine sees it: it stays where the daemon put it, and the host reads as unmoved,
        // so that the engine places it once, from what it shows.
        owner->offset = Point{};
    }
    if (const Host* owner = host(banner.host); owner != nullptr && !isOrigin(owner->offset)) {
        const auto own = unionOf(banner.host, &Banner::natural);
        const auto placed = unionOf(banner.host, &Banner::current);
        const Point beside = minus(window.frame.origin, owner->offset);
        if (own && placed && gapBetween(window.frame, *placed) < gapBetween(window.frame, *own) &&
            insideAScreen(Rect{beside, banner.size})) {
            // Opened beside the moved stack: the daemon placed it from where its windows are.
            // A daemon puts its banners inside a screen, so a place outside every screen is
            // not where this one came from.
            banner.natural = beside;
        }
    }
    if (!banner.host.empty()) {
        if (bannersOf(banner.host).empty()) {
            addOnce(changes.hostsShown, banner.host);
        }
        addOnce(changes.hostsChanged, banner.host);
    }
    banners_.push_back(std::move(banner));
}

void BannerHostsCore::rehost(Banner& banner, Changes& changes) {
    const std::string owner = hostFor(Rect{banner.natural, banner.size});
    if (owner != banner.host) {
        if (!banner.host.empty()) {
            addOnce(changes.hostsChanged, banner.host);
        }
        banner.host = owner;
        addOnce(changes.hostsChanged, owner);
    }
}

void BannerHostsCore::update(Banner& banner, const Window& window, Clock::time_point now,
                             Changes& changes) {
    const Rect& live = window.frame;
    bool changed = false;
    if (live.size != banner.size) {
        banner.size = live.size;
        changed = true;
    }
    const Point at = live.origin;
    if (window.placedByDaemon && !samePlace(*window.placedByDaemon, banner.natural)) {
        // The daemon moved it, whatever moved it after: that is its new place.
        banner.natural = *window.placedByDaemon;
        banner.current = at;
        banner.movedFrom.reset();
        rehost(banner, changes);
        changed = true;
    } else if (samePlace(at, banner.current)) {
        if (banner.movedFrom) {
            // The move landed.
            banner.movedFrom.reset();
            banner.failedMoves = 0;
            movability_ = BannerMovability::movable;
        }
    } else if (banner.movedFrom && samePlace(at, *banner.movedFrom)) {
        if (now - banner.movedAt >= moveSettleTime) {
            // Still where it was: the move did not take effect.
            banner.current = at;
            banner.movedFrom.reset();
            if (++banner.failedMoves >= maxFailedMoves) {
                banner.stuck = true;
                giveUp();
            }
        }
    } else {
        // The daemon moved it: that is its new place.
        banner.natural = at;
        banner.current = at;
        banner.movedFrom.reset();
        rehost(banner, changes);
        changed = true;
    }
    if (changed) {
        changes.bannersMoved.push_back(banner.key);
    }
}

BannerHostsCore::Plan BannerHostsCore::observe(const std::vector<Window>& read,
                                               Clock::time_point now) {
    Plan plan;
    Changes& changes = plan.changes;
    std::vector<const Window*> windows;
    for (const Window& window : read) {
        if (!coversScreen(window.frame)) {
            windows.push_back(&window);
        }
    }
    for (auto it = banners_.begin(); it != banners_.end();) {
        const bool present = std::any_of(windows.begin(), windows.end(),
                                         [&](const Window* w) { return w->key == it->key; });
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
    for (const Window* window : windows) {
        if (Banner* known = findBanner(window->key)) {
            update(*known, *window, now, changes);
        } else {
            add(*window, changes);
        }
    }
    for (Host& h : hosts_) {
        const auto stack = unionOf(h.key, &Banner::natural);
        if (stack && h.stack && *stack != *h.stack && !isOrigin(h.offset)) {
            replace(h, *stack);
        }
    }
    rememberStacks();
    planMoves(plan);
    return plan;
}

BannerHostsCore::HostMove BannerHostsCore::moveHost(const std::string& key, Point offset,
                                                    Plan& plan) {
    Host* target = findHost(key);
    if (target == nullptr) {
        return HostMove::unknownHost;
    }
    if (movability_ == BannerMovability::refused && !isOrigin(offset)) {
        return HostMove::refused;
    }
    target->offset = offset;
    if (auto stack = unionOf(key, &Banner::natural)) {
        target->stack = stack;
    }
    planMoves(plan, &key);
    return HostMove::planned;
}

void BannerHostsCore::giveUp() {
    movability_ = BannerMovability::refused;
    // Hosts read where their banners are: at the daemon's own places, once the banners that
    // did move are back.
    for (Host& h : hosts_) {
        h.offset = Point{};
    }
}

void BannerHostsCore::setOffset(const std::string& key, Point offset) {
    if (Host* target = findHost(key)) {
        target->offset = offset;
    }
}

void BannerHostsCore::settle(const Move& move, Outcome outcome, Clock::time_point now,
                             Changes& changes) {
    Banner* banner = findBanner(move.banner);
    if (banner == nullptr) {
        return;
    }
    switch (outcome) {
        case Outcome::landed:
            banner->movedFrom.reset();
            banner->failedMoves = 0;
            banner->current = move.to;
            movability_ = BannerMovability::movable;
            break;
        case Outcome::applied:
            if (!banner->movedFrom) {
                banner->movedFrom = banner->current;
            }
            banner->movedAt = now;
            banner->current = move.to;
            break;
        case Outcome::refused:
            banner->stuck = true;
            giveUp();
            break;
        case Outcome::gone: {
            changes.bannersRemoved.push_back(banner->key);
            if (!banner->host.empty()) {
                addOnce(changes.hostsChanged, banner->host);
            }
            std::erase_if(banners_, [&](const Banner& b) { return b.key == move.banner; });
            break;
        }
        case Outcome::unresponsive:
            break;
    }
}

std::optional<BannerHostsCore::Clock::time_point> BannerHostsCore::nextCheck() const {
    std::optional<Clock::time_point> earliest;
    for (const Banner& banner : banners_) {
        if (banner.movedFrom) {
            const auto due = banner.movedAt + moveSettleTime;
            earliest = earliest ? std::min(*earliest, due) : due;
        }
    }
    return earliest;
}

}  // namespace quillmoor::linuxdesktop
