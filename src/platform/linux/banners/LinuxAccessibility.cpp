/*
 * Answers accessibility reads and writes for notification daemons from a BannerHosts object kept
 * for each daemon process, and turns what changes there into notifications. News from the X
 * server, events of the accessibility bus, timers and reads of child lists all lead to refresh(),
 * which reads the daemon's windows, posts the differences through announce() and lets follow()
 * arrange the next look. Setting a host's position takes the same last two steps after moveHost().
 * The layout and alignment are kept here as well as handed to each BannerHosts, so that one made
 * later starts from the same values.
 */
#include "platform/linux/banners/LinuxAccessibility.h"

#include <signal.h>

#include <cerrno>
#include <set>

#include "platform/linux/atspi/AtspiRoles.h"

namespace quillmoor::linuxdesktop {

namespace {
using Clock = std::chrono::steady_clock;

// A refresh this recent is good enough for the next read: an evaluation reads the hosts'
// children right after the rescan that listed the hosts.
constexpr std::chrono::milliseconds refreshReuse{10};
// How soon the windows of a daemon that did not answer are read again. Its calls are paused
// meanwhile (AtspiClient), so a look that comes too early costs nothing.
constexpr std::chrono::milliseconds retryAfterNoAnswer{500};

// For failed calls only: a successful outcome would come out as invalidUIElement too. A daemon
// that did not answer gives cannotComplete, because its element may still be there; the other
// failures count as the element being gone.
AXError errorOf(CallOutcome outcome) {
    return outcome == CallOutcome::unresponsive ? ax::cannotComplete : ax::invalidUIElement;
}

AXResult<AXAttributeValue> value(AXAttributeValue v) {
    return {ax::success, std::move(v)};
}
AXResult<AXAttributeValue> noValue() {
    return {ax::noValue, {}};
}
AXResult<AXAttributeValue> unsupported() {
    return {ax::attributeUnsupported, {}};
}

// Signal 0 delivers nothing and only checks that the process exists. A process of another user
// fails with EPERM instead, which proves that it exists, so ESRCH alone counts as gone.
bool processIsGone(ProcessId pid) {
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}
}  // namespace

// Wires up the two sources of news: the bus events, which pass the filter below before they reach
// onEvents(), and the X server's change handler. Both hold a bare pointer to this object.
LinuxAccessibility::LinuxAccessibility(AtspiClient& client, MainThreadScheduler& scheduler,
                                       const DiagnosticSink& diagnostics)
    : client_(client),
      diagnostics_(diagnostics),
      scheduler_(scheduler),
      hub_(scheduler),
      events_(
          scheduler,
          [this](const std::string& bus, std::string_view type) {
              return wantsEventsFrom(bus) ||
                     // A daemon not yet found on the bus shows up with its first window.
                     (type.starts_with("window:create") &&
                      std::any_of(daemons_.begin(), daemons_.end(), [](const auto& entry) {
                          return entry.second->application() == nullptr;
                      }));
          },
          [this](std::vector<AtspiEventRecord> events) { onEvents(std::move(events)); }) {
    // The X server tells at once of a banner shown, moved or closed, also of the daemon's
    // own re-stacking, which the accessibility bus does not tell of at all.
    x11_.setChangeHandler([this](const std::set<ProcessId>& changed) {
        // A daemon without observers is skipped, since nobody would hear of the change; its
        // windows are read when its child lists are next asked for.
        for (const ProcessId pid : changed) {
            if (const auto it = daemons_.find(pid);
                it != daemons_.end() && it->second->readsX11() && hub_.hasObservers(pid)) {
                // Forced, because this news is newer than even a reading made a moment ago.
                // Hurried, because refresh() would otherwise poll the X connection from inside
                // that connection's own handler.
                refresh(*it->second, true, true);
            }
        }
    });
}

LinuxAccessibility::~LinuxAccessibility() {
    // The pending timers hold a pointer to this object and would run on a destroyed one if they
    // were left in the scheduler.
    for (const auto& [pid, timer] : checks_) {
        scheduler_.cancel(timer);
    }
    if (movabilityTimer_) {
        scheduler_.cancel(*movabilityTimer_);
    }
}

// Only looks the process up, unlike daemon(), which would make an entry for it. Without an entry
// the answer is unknown, the same state tellMovability() starts a process from.
BannerMovability LinuxAccessibility::movability(ProcessId pid) const {
    const auto it = daemons_.find(pid);
    return it == daemons_.end() ? BannerMovability::unknown : it->second->movability();
}

// To be called after whatever may have made moves or changed what is known of them: a reading, a
// new layout, a window shown or a host's new position. It arranges what has to happen later and
// changes nothing itself.
void LinuxAccessibility::follow(BannerHosts& hosts) {
    const ProcessId pid = hosts.pid();
    const auto told = toldMovability_.find(pid);
    const BannerMovability known =
        told == toldMovability_.end() ? BannerMovability::unknown : told->second;
    // The handler is not called from here but from a timer without delay, so that it runs after
    // the current call, such as a setAttributeValue, has returned. One timer is enough for several
    // daemons, because tellMovability() goes through all of them.
    if (hosts.movability() != known && !movabilityTimer_) {
        movabilityTimer_ = scheduler_.runAfter(Milliseconds{0}, [this] { tellMovability(); });
    }
    // The time left is rounded up so that the look never comes before it is due: with 149.3 ms to
    // go the timer is set to 150 + 20 = 170 ms. A check long overdue gives a negative time, which
    // lookAgain() raises to 0.
    if (const auto due = hosts.nextCheck()) {
        // A little after the moves can have landed, read the banners again to see whether
        // they did.
        lookAgain(pid, std::chrono::ceil<Milliseconds>(*due - Clock::now()) + Milliseconds{20});
    }
}

// Keeps at most one check pending for each process. A request made meanwhile is dropped even if it
// asks for an earlier time; the pending check ends in refresh(), whose follow() asks for another
// if moves are still on their way.
void LinuxAccessibility::lookAgain(ProcessId pid, Milliseconds after) {
    if (checks_.contains(pid)) {
        return;  // one is on its way
    }
    checks_[pid] = scheduler_.runAfter(std::max(after, Milliseconds{0}), [this, pid] {
        // Erased before the refresh, because refresh() can come back to lookAgain(): with the old
        // entry still there the next check would be taken for pending and never be set. The daemon
        // is looked up again since createApplication() may have dropped it meanwhile.
        checks_.erase(pid);
        if (const auto it = daemons_.find(pid); it != daemons_.end()) {
            refresh(*it->second, true);
        }
    });
}

void LinuxAccessibility::tellMovability() {
    // Cleared first, so that a change seen while the handlers run can set a new timer.
    movabilityTimer_.reset();
    for (const auto& [pid, hosts] : daemons_) {
        const BannerMovability now = hosts->movability();
        auto [told, fresh] = toldMovability_.try_emplace(pid, BannerMovability::unknown);
        if (told->second == now) {
            continue;
        }
        // Noted before the handler is called: if the handler calls back into this class, follow()
        // finds this state already told and does not set the timer for it again. It is noted
        // without a handler too, so one installed later hears only of later changes.
        told->second = now;
        if (movabilityHandler_) {
            const MovabilityHandler handler = movabilityHandler_;  // it may replace itself
            handler(pid, now);
        }
    }
}

// An empty name matches no daemon. Without that test an event whose sender has no known name would
// pass as coming from any daemon whose own name is still empty.
bool LinuxAccessibility::wantsEventsFrom(const std::string& busName) const {
    return std::any_of(daemons_.begin(), daemons_.end(), [&](const auto& entry) {
        return !busName.empty() && entry.second->busName() == busName;
    });
}

// Finds the entry of a process or makes it. The reference stays good while other entries come and
// go, because the map holds pointers; it ends when createApplication() drops this entry.
BannerHosts& LinuxAccessibility::daemon(ProcessId pid) {
    auto it = daemons_.find(pid);
    if (it == daemons_.end()) {
        auto hosts = std::make_unique<BannerHosts>(client_, pid, diagnostics_, &x11_);
        // setStackAlignment() and setLayout() reach only the entries that exist when they are
        // called, so a new one is given the current values here, before anyone can read it.
        hosts->setAlignment(alignment_);
        (void)hosts->setLayout(layout_);
        it = daemons_.emplace(pid, std::move(hosts)).first;
    }
    return *it->second;
}

std::optional<StackCorner> LinuxAccessibility::ownStackCorner(ProcessId pid) {
    const auto it = daemons_.find(pid);
    return it == daemons_.end() ? std::nullopt : it->second->ownCorner();
}

bool LinuxAccessibility::tellsEveryChange(ProcessId pid) {
    const auto it = daemons_.find(pid);
    return it != daemons_.end() && it->second->tellsEveryChange();
}

void LinuxAccessibility::setStackAlignment(const StackAlignment& alignment) {
    alignment_ = alignment;
    x11_.setHeightsMatter(alignment.vertical.has_value());
    for (auto& [pid, hosts] : daemons_) {
        hosts->setAlignment(alignment);
    }
}

void LinuxAccessibility::setLayout(const ScreenLayout& layout) {
    layout_ = layout;
    for (auto& [pid, hosts] : daemons_) {
        announce(*hosts, hosts->setLayout(layout_));
        // A new layout can move banners to their places on other hosts, and those moves need the
        // same later check as moves asked for through setAttributeValue().
        follow(*hosts);
    }
}

// Here a daemon's windows are read and the differences announced. With force a recent reading is
// not reused; with hurried the X server is not polled first, as needed when the call comes from
// its change handler.
void LinuxAccessibility::refresh(BannerHosts& hosts, bool force, bool hurried) {
    // Held by reference on purpose: the poll below can run the change handler, which refreshes
    // this same daemon and sets this time. The comparison with the copy taken before the poll
    // notices that and saves a second reading.
    auto& last = lastRefresh_[hosts.pid()];
    // Example: when the hosts were listed at 0 ms, a read of their children at 4 ms uses that
    // reading, while one at 12 ms reads the windows again.
    if (!force && Clock::now() - last < refreshReuse) {
        // What the X server tells meanwhile wakes the event loop, which refreshes again.
        return;
    }
    if (!hurried) {
        // What the X server told meanwhile first; this daemon's news is read right there.
        const auto before = last;
        x11_.poll();
        if (!force && last != before) {
            return;  // read just now, for that news
        }
    }
    auto changes = hosts.refresh(hurried);
    // The reading may have found the daemon on the bus, or settled whether the X server is enough
    // for it, and the events needed depend on both.
    followEventDetail();
    if (changes) {
        announce(hosts, std::move(*changes));
    } else if (hub_.hasObservers(hosts.pid())) {
        // What the daemon did meanwhile (a banner shown while it was too busy to answer)
        // tells of itself by no further event: look again once it may answer.
        lookAgain(hosts.pid(), retryAfterNoAnswer);
    }
    follow(hosts);
    // Taken after the reading, so that a slow one does not use up its own reuse time. A reading
    // that got no answer counts too: unforced reads in the next 10 ms are served from what was
    // known before.
    last = Clock::now();
}

// Turns one set of changes into notifications, removals of hosts first. Each carries a chain that
// starts with the element concerned and ends with the application, with the banner's host in
// between where it is known.
void LinuxAccessibility::announce(BannerHosts& hosts, BannerHosts::Changes changes) {
    const ProcessId pid = hosts.pid();
    const AXUIElement app = LinuxElement::application(pid);
    auto post = [&](std::string_view name, const AXUIElement& subject,
                    std::vector<AXUIElement> chain) {
        hub_.post(Notification{pid, std::string(name), subject, std::move(chain)});
    };
    for (const std::string& key : changes.hostsRemoved) {
        const AXUIElement host = LinuxElement::host(pid, key);
        post(ax::elementDestroyed, host, {host, app});
    }
    for (const std::string& key : changes.hostsAdded) {
        const AXUIElement host = LinuxElement::host(pid, key);
        post(ax::windowCreated, host, {host, app});
    }
    // The banner is no longer among those of BannerHosts, so its host cannot be looked up and the
    // chain goes straight to the application.
    for (const std::string& key : changes.bannersRemoved) {
        const AXUIElement banner = LinuxElement::banner(pid, key);
        post(ax::elementDestroyed, banner, {banner, app});
    }
    // A host that shows its first banner is announced as a created window, just like a host that
    // was added, although its element may have been listed before.
    for (const std::string& key : changes.hostsShown) {
        const AXUIElement host = LinuxElement::host(pid, key);
        post(ax::windowCreated, host, {host, app});
    }
    for (const std::string& key : changes.hostsChanged) {
        // A host in both hostsShown and hostsChanged gets windowCreated alone, since a
        // childrenChanged after it would tell the same news twice. The empty key stands for
        // banners without a screen, for which there is no host element to name.
        const bool told = std::find(changes.hostsShown.begin(), changes.hostsShown.end(), key) !=
                              changes.hostsShown.end() ||
                          std::find(changes.hostsAdded.begin(), changes.hostsAdded.end(), key) !=
                              changes.hostsAdded.end();
        if (!told && !key.empty()) {
            const AXUIElement host = LinuxElement::host(pid, key);
            post(ax::childrenChanged, host, {host, app});
        }
    }
    for (const std::string& key : changes.bannersMoved) {
        // Looked up now because a banner can have changed hosts. When it is unknown or has no
        // host, the chain is just the banner and the application.
        const auto* known = hosts.banner(key);
        const AXUIElement banner = LinuxElement::banner(pid, key);
        std::vector<AXUIElement> chain{banner};
        if (known != nullptr && !known->host.empty()) {
            chain.push_back(LinuxElement::host(pid, known->host));
        }
        chain.push_back(app);
        post(ax::moved, banner, std::move(chain));
    }
}

void LinuxAccessibility::onEvents(std::vector<AtspiEventRecord> events) {
    // What the X server told meanwhile comes first: it is older than these events.
    x11_.poll();
    // Daemons are collected first and read once after the loop, so twenty events of one daemon in
    // a batch cost one reading instead of twenty.
    std::set<ProcessId> dirty;
    for (const AtspiEventRecord& event : events) {
        const std::string bus = busNameOf(event.source.get());
        for (const auto& [pid, hosts] : daemons_) {
            const bool fromDaemon = !bus.empty() && hosts->busName() == bus;
            if (fromDaemon && hosts->readsX11()) {
                // The X server told of the window already.
                if (event.type.starts_with("window:create")) {
                    hosts->windowShown(event.source);
                    follow(*hosts);
                }
            } else if (fromDaemon || (hosts->application() == nullptr &&
                                      event.type.starts_with("window:create"))) {
                // A new window of an unknown sender may be the first sign of a daemon not yet
                // found on the bus, so each such daemon is marked for reading, not just one.
                dirty.insert(pid);
            }
        }
    }
    for (const ProcessId pid : dirty) {
        if (hub_.hasObservers(pid)) {
            refresh(daemon(pid), true);
        }
    }
}

void LinuxAccessibility::followEventDetail() {
    // Banners read over the accessibility bus are known to change only by its events of every
    // element of the daemon. Those read from the X server need nothing of the bus but, for a
    // daemon that shows windows without a type, to hear of its windows until one is seen to
    // be a banner the X server lists.
    const auto any = [&](auto&& test) {
        return std::any_of(daemons_.begin(), daemons_.end(),
                           [&](const auto& entry) { return test(*entry.second); });
    };
    // One daemon read over the bus is enough to ask for detailed events, which then win over the
    // window events another may want. With no daemon needing either, the interest drops to none.
    const bool detailed =
        any([](const BannerHosts& h) { return h.application() != nullptr && !h.readsX11(); });
    const bool windows = any([](const BannerHosts& h) { return h.wantsWindowEvents(); });
    const auto interest = detailed  ? AtspiEvents::Interest::detailed
                          : windows ? AtspiEvents::Interest::windows
                                    : AtspiEvents::Interest::none;
    if (interest != AtspiEvents::Interest::none) {
        (void)events_.start();  // the first daemon to need the bus
    }
    events_.setInterest(interest);
    client_.setCacheSignals(detailed);
}

bool LinuxAccessibility::isProcessTrusted(bool /*prompt*/) {
    // There is no per-application permission on this desktop, and nothing can be asked of the
    // user here: access is there when the X server lets this program watch the daemons'
    // windows, or else when the accessibility bus and its registry answer. The bus is left
    // alone while the X server will do: asking its registry calls every application on it.
    return x11_.watch() || (client_.registryAnswers() && events_.start());
}

AXUIElement LinuxAccessibility::createApplication(ProcessId pid) {
    // Asking for an application is the occasion to forget old ones. An entry goes only when its
    // process is gone and nobody observes it; the process asked for is kept in any case.
    std::erase_if(daemons_, [&](const auto& entry) {
        return entry.first != pid && !hub_.hasObservers(entry.first) && processIsGone(entry.first);
    });
    // Process ids are used again by the system. Without this a new process could inherit what was
    // told of an earlier one, and its own state would then not be reported if it happened to be
    // the same.
    std::erase_if(toldMovability_,
                  [&](const auto& entry) { return !daemons_.contains(entry.first); });
    // Comes after the removal, because an entry just dropped may have been the last that needed
    // events from the bus.
    followEventDetail();
    (void)daemon(pid);
    return LinuxElement::application(pid);
}

AXResult<std::shared_ptr<AXObserver>> LinuxAccessibility::createObserver(
    ProcessId pid, AXObserverCallback callback) {
    if (!isProcessTrusted(false)) {
        return {ax::apiDisabled, nullptr};
    }
    (void)daemon(pid);
    // The entry made just before is what lets news arrive: the change handler, the event filter
    // and the timers look only at processes in daemons_.
    return {ax::success, hub_.create(pid, std::move(callback))};
}

AXResult<AXAttributeValue> LinuxAccessibility::copyAttributeValue(const AXUIElement& element,
                                                                  std::string_view attribute) {
    const LinuxElement* identity = LinuxElement::of(element);
    if (identity == nullptr) {
        return {ax::illegalArgument, {}};
    }
    switch (identity->kind()) {
        case LinuxElement::Kind::application:
            return applicationAttribute(*identity, attribute);
        case LinuxElement::Kind::host:
            return hostAttribute(*identity, attribute);
        case LinuxElement::Kind::banner:
            return bannerAttribute(*identity, attribute);
        case LinuxElement::Kind::accessible:
            return accessibleAttribute(*identity, attribute);
    }
    // Reached only by a kind outside the enumeration, as each named one returns above.
    return {ax::failure, {}};
}

AXResult<AXAttributeValue> LinuxAccessibility::applicationAttribute(const LinuxElement& element,
                                                                    std::string_view attribute) {
    BannerHosts& hosts = daemon(element.pid());
    if (attribute == ax::role) {
        return value(std::string("AXApplication"));
    }
    if (attribute == ax::title) {
        if (hosts.application() == nullptr) {
            return noValue();
        }
        return text(client_.name(hosts.application(), element.pid()));
    }
    if (attribute == ax::windows || attribute == ax::children) {
        refresh(hosts, false);
        std::vector<AXUIElement> list;
        for (const auto& host : hosts.hosts()) {
            list.push_back(LinuxElement::host(element.pid(), host.key));
        }
        return value(std::move(list));
    }
    // These attributes are known but empty for an application, which differs from the unsupported
    // answer given for names this layer does not know.
    if (attribute == ax::subrole || attribute == ax::identifier || attribute == ax::description ||
        attribute == ax::position || attribute == ax::size) {
        return noValue();
    }
    return unsupported();
}

AXResult<AXAttributeValue> LinuxAccessibility::hostAttribute(const LinuxElement& element,
                                                             std::string_view attribute) {
    BannerHosts& hosts = daemon(element.pid());
    const BannerHosts::Host* host = hosts.host(element.key());
    if (host == nullptr) {
        return {ax::invalidUIElement, {}};
    }
    if (attribute == ax::role) {
        return value(std::string(ax::windowRole));
    }
    if (attribute == ax::title) {
        return value("Notification banners on " + host->screen.name);
    }
    if (attribute == ax::position) {
        // A host is a whole screen shifted by its offset: a screen at (1920, 0) with offset (-40,
        // 30) stands at (1880, 30) in root coordinates, which the layout then converts.
        // setAttributeValue() does the reverse.
        const Point root{host->screen.geometry.minX() + host->offset.x,
                         host->screen.geometry.minY() + host->offset.y};
        return value(AXValue{layout_.rootToTopLeft(root)});
    }
    if (attribute == ax::size) {
        return value(AXValue{host->screen.geometry.size});
    }
    if (attribute == ax::children) {
        // The refresh can change the list of hosts, so the host pointer taken above must not be
        // used from here on; the banners are found by the element's key.
        refresh(hosts, false);
        std::vector<AXUIElement> list;
        for (const auto* banner : hosts.bannersOf(element.key())) {
            list.push_back(LinuxElement::banner(element.pid(), banner->key));
        }
        return value(std::move(list));
    }
    if (attribute == ax::subrole || attribute == ax::identifier || attribute == ax::description) {
        return noValue();
    }
    return unsupported();
}

AXResult<AXAttributeValue> LinuxAccessibility::text(CallResult<std::string> result) {
    if (!result.ok()) {
        return {errorOf(result.outcome), {}};
    }
    if (result.value.empty()) {
        return noValue();
    }
    return value(std::move(result.value));
}

AXResult<AXAttributeValue> LinuxAccessibility::children(const LinuxElement& element) {
    const auto count = client_.childCount(element.object(), element.pid());
    if (!count.ok()) {
        return {errorOf(count.outcome), {}};
    }
    if (count.value > maxChildren && diagnostics_) {
        diagnostics_(LogLevel::debug,
                     "an element of the notification daemon lists " + std::to_string(count.value) +
                         " children; reading only the first " + std::to_string(maxChildren));
    }
    std::vector<AXUIElement> list;
    // A negative count gives an empty list, since the loop then does not run.
    const int limit = std::min(count.value, maxChildren);
    for (int i = 0; i < limit; ++i) {
        auto child = client_.childAt(element.object(), i, element.pid());
        // An unanswered call ends the whole read, because a shortened list would look complete to
        // the caller. A child that fails in another way, such as one closed since the count, is
        // left out: of five children with one gone, four are listed.
        if (child.outcome == CallOutcome::unresponsive) {
            return {ax::cannotComplete, {}};
        }
        if (child.ok()) {
            list.push_back(LinuxElement::accessible(element.pid(), std::move(child.value)));
        }
    }
    return value(std::move(list));
}

AXResult<AXAttributeValue> LinuxAccessibility::bannerAttribute(const LinuxElement& element,
                                                               std::string_view attribute) {
    BannerHosts& hosts = daemon(element.pid());
    const BannerHosts::Banner* banner = hosts.banner(element.key());
    if (banner == nullptr) {
        return {ax::invalidUIElement, {}};  // closed
    }
    // The classifier reads these on every walk: they are this layer's own and cost no call
    // into the daemon.
    if (attribute == ax::role) {
        return value(std::string("AXGroup"));
    }
    if (attribute == ax::subrole) {
        return value(std::string(bannerSubrole));
    }
    if (attribute == ax::identifier) {
        return noValue();
    }
    if (attribute == ax::position) {
        // This is the daemon's place plus the host's offset, not where the window stands. A banner
        // the daemon put at (1500, 40) under offset (-100, 0) reads as (1400, 40), even if the
        // alignment placed its window elsewhere.
        return value(AXValue{layout_.rootToTopLeft(hosts.heldAt(*banner))});
    }
    if (attribute == ax::size) {
        return value(AXValue{banner->size});
    }
    // The rest is the banner window's on the accessibility bus.
    AtspiRef window = hosts.windowOf(element.key());
    // While calls to the daemon are paused the window may merely not have been found, so the
    // caller is told to expect no answer now. Otherwise the banner simply has nothing below it,
    // and an empty list of children lets a walk go on.
    if (!window) {
        if (client_.isPaused(element.pid())) {
            return {ax::cannotComplete, {}};
        }
        return attribute == ax::children ? value(std::vector<AXUIElement>{}) : noValue();
    }
    // The key must be built before the reference is moved into the element below, which leaves
    // nothing here to read names from. That element lives only for this call.
    std::string key = busNameOf(window.get()) + objectPathOf(window.get());
    const LinuxElement inner(LinuxElement::Kind::accessible, element.pid(), std::move(key),
                             std::move(window));
    return accessibleAttribute(inner, attribute);
}

AXResult<AXAttributeValue> LinuxAccessibility::accessibleAttribute(const LinuxElement& element,
                                                                   std::string_view attribute) {
    const ProcessId pid = element.pid();
    AtspiAccessible* object = element.object();
    if (object == nullptr) {
        return {ax::invalidUIElement, {}};  // an element that is gone
    }
    if (attribute == ax::role) {
        const auto role = client_.role(object, pid);
        if (!role.ok()) {
            return {errorOf(role.outcome), {}};
        }
        return value(platformRoleName(role.value));
    }
    if (attribute == ax::subrole) {
        return noValue();
    }
    if (attribute == ax::title) {
        return text(client_.name(object, pid));
    }
    if (attribute == ax::description) {
        return text(client_.description(object, pid));
    }
    if (attribute == ax::identifier) {
        return text(client_.accessibleId(object, pid));
    }
    if (attribute == ax::position || attribute == ax::size) {
        const auto extents = client_.extents(object, pid);
        if (!extents.ok()) {
            return {errorOf(extents.outcome), {}};
        }
        // Elements that are not on screen report INT_MIN and a size of 1 by 1.
        if (extents.value.minX() <= -2147483647.0) {
            // INT_MIN is -2147483648 and so falls below the bound. Both attributes are withheld,
            // as the size of 1 by 1 would otherwise pass for a real one.
            return noValue();
        }
        const Rect frame = extents.value;
        if (attribute == ax::position) {
            return value(AXValue{layout_.rootToTopLeft(frame.origin)});
        }
        return value(AXValue{frame.size});
    }
    if (attribute == ax::children) {
        return children(element);
    }
    return unsupported();
}

AXResult<bool> LinuxAccessibility::isAttributeSettable(const AXUIElement& element,
                                                       std::string_view attribute) {
    const LinuxElement* identity = LinuxElement::of(element);
    if (identity == nullptr) {
        return {ax::illegalArgument, false};
    }
    if (identity->kind() != LinuxElement::Kind::host) {
        return {ax::success, false};
    }
    const BannerHosts& hosts = daemon(identity->pid());
    if (hosts.host(identity->key()) == nullptr) {
        return {ax::invalidUIElement, false};
    }
    // The position counts as settable while movability is still unknown, since only a tried move
    // can settle it. setAttributeValue() does not ask this function and leaves any refusal to
    // moveHost().
    return {ax::success,
            attribute == ax::position && hosts.movability() != BannerMovability::refused};
}

std::optional<AXValue> LinuxAccessibility::createPointValue(Point point) {
    return AXValue{point};
}

AXError LinuxAccessibility::setAttributeValue(const AXUIElement& element,
                                              std::string_view attribute, const AXValue& value) {
    const LinuxElement* identity = LinuxElement::of(element);
    if (identity == nullptr) {
        return ax::illegalArgument;
    }
    // A host's position is the one thing that can be set; banners follow their host and have no
    // position of their own to set.
    if (identity->kind() != LinuxElement::Kind::host || attribute != ax::position ||
        !std::holds_alternative<Point>(value)) {
        return ax::attributeUnsupported;
    }
    BannerHosts& hosts = daemon(identity->pid());
    const BannerHosts::Host* host = hosts.host(identity->key());
    if (host == nullptr) {
        return ax::invalidUIElement;
    }
    const Point root = layout_.topLeftToRoot(std::get<Point>(value));
    // The offset is measured from the screen's own origin: for a screen at (1920, 0), a root
    // position of (1880, 30) gives (-40, 30), and the origin itself gives (0, 0), the daemon's own
    // places.
    const Point offset{root.x - host->screen.geometry.minX(),
                       root.y - host->screen.geometry.minY()};
    BannerHosts::Changes changes;
    const AXError result = hosts.moveHost(identity->key(), offset, changes);
    // The changes are announced whatever the result, as a move that ended in an error may still
    // have changed something. The follow() after it arranges the reading that tells whether the
    // banners landed.
    announce(hosts, std::move(changes));
    follow(hosts);
    return result;
}

}  // namespace quillmoor::linuxdesktop
