#include "platform/linux/x11/X11Windows.h"
#include "platform/linux/x11/XcbAtom.h"

#include <poll.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string_view>

namespace quillmoor::linuxdesktop {

namespace {
using Clock = std::chrono::steady_clock;

// xcb hands out replies and events allocated with malloc.
template <typename T>
using Owned = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Owned<T> owned(T* raw) {
    return Owned<T>(raw, &std::free);
}

// Geometries farther apart than this (summed over position and size) are another window.
constexpr double matchTolerance = 4;
// A daemon re-stacks its banners one request after the other, and the X server tells of
// them in more than one write: once a banner changed (other than by the daemon's sizing of a
// new banner), the socket is given this long to fall quiet, so that the whole change is known
// before anything is moved...
constexpr std::chrono::microseconds settleQuiet{500};
// ...but never longer than this in all.
constexpr std::chrono::milliseconds settleLimit{4};
// One look takes in events for at most this long; the rest waits for the next.
constexpr std::chrono::milliseconds takeInLimit{4};
// How long a new banner waits for its daemon to size it (X11WindowTable): a daemon that sizes
// its banners after mapping them does so within a few ms (docs/daemons.md)...
constexpr std::chrono::milliseconds sizingLimit{6};
// ...and how long after its map a resize is its sizing all the same, which teaches that the
// daemon's next banner should wait for it: on a busy machine it comes late now and then.
constexpr std::chrono::milliseconds sizingLearnLimit{50};
// At most this many window types of one window are read.
constexpr std::uint32_t maxTypes = 16;
// At most this many of the windows a window manager manages are read.
constexpr std::uint32_t maxManaged = 4096;
// How many parents up from a managed window its frame (a child of the root) may be.
constexpr int maxFrameDepth = 4;
// _NET_MOVERESIZE_WINDOW's first value: the position given is the window's own (static
// gravity), x and y are set, and the request comes from a pager.
constexpr std::uint32_t staticGravity = 10;
constexpr std::uint32_t moveXY = (1U << 8) | (1U << 9);
constexpr std::uint32_t fromPager = 2U << 12;
// The record on a window this program displaced: where its owner had put it and where this
// program moved it, as four 32-bit integers (x, y, x, y) in root coordinates.
constexpr std::string_view displacedName = "_QUILLMOOR_DISPLACED";
constexpr std::uint32_t displacedLength = 4;

Rect frameOf(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height) {
    return Rect::make(x, y, width, height);
}
}  // namespace

// Who owns one window and what type it has, answered later. The owner is asked of the X
// server (X-Resource) where it can tell, else read from _NET_WM_PID.
struct X11Windows::Question {
    WindowId window;
    std::optional<xcb_res_query_client_ids_cookie_t> client;
    xcb_get_property_cookie_t pid{};
    xcb_get_property_cookie_t type;
};

namespace {
// Whether the X server can tell which process made a window: X-Resource 1.2 and later.
bool serverKnowsClients(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    auto version = owned(
        xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr));
    return version && (version->server_major > 1 ||
                       (version->server_major == 1 && version->server_minor >= 2));
}

// The process id of the client that made a window, from the answer to its
// QueryClientIds; none when the server does not know it (a client on another host).
std::optional<ProcessId> clientPid(const xcb_res_query_client_ids_reply_t* reply) {
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem > 0;
         xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(ids.data) >= 1) {
            return static_cast<ProcessId>(*xcb_res_client_id_value_value(ids.data));
        }
    }
    return std::nullopt;
}

// What the window's types say: the first one is what the owner prefers it to be taken for.
// What a window's _NET_WM_WINDOW_TYPE makes of it. Its first type is what the window is. Qt
// marks a window that bypasses the window manager with a type of its own ahead of the rest:
// past it, a notification, or a plain normal window (lxqt-notificationd's banners), is a
// banner's type.
X11WindowTable::Type typeOf(const xcb_get_property_reply_t* reply, const TypeAtoms& types) {
    if (reply->format != 32 || reply->value_len == 0) {
        return X11WindowTable::Type::none;
    }
    const auto* atoms = static_cast<const std::uint32_t*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(reply)));
    if (atoms[0] == types.notification) {
        return X11WindowTable::Type::notification;
    }
    if (atoms[0] == types.qtBypass && reply->value_len > 1 &&
        (atoms[1] == types.notification || atoms[1] == types.normal)) {
        return X11WindowTable::Type::notification;
    }
    return X11WindowTable::Type::other;
}
}  // namespace

X11Windows::X11Windows() = default;

X11Windows::~X11Windows() {
    disconnect();
}

void X11Windows::disconnect() {
    notifier_.reset();
    sizingTimer_.reset();
    backlogTimer_.reset();
    freshSince_.clear();
    questions_.clear();
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
}

bool X11Windows::watch() {
    if (connection_ != nullptr && xcb_connection_has_error(connection_) == 0) {
        return true;
    }
    if (connection_ != nullptr) {
        disconnect();
        broken_ = true;  // the X server went away; nothing is looked at again
    }
    return !broken_ && connect();
}

bool X11Windows::connect() {
    if (std::getenv("DISPLAY") == nullptr) {
        broken_ = true;
        return false;
    }
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        disconnect();
        broken_ = true;
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    pidAtom_ = internAtom(connection_, "_NET_WM_PID");
    typeAtom_ = internAtom(connection_, "_NET_WM_WINDOW_TYPE");
    typeAtoms_.notification = internAtom(connection_, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    typeAtoms_.normal = internAtom(connection_, "_NET_WM_WINDOW_TYPE_NORMAL");
    typeAtoms_.qtBypass = internAtom(connection_, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE");
    displacedAtom_ = internAtom(connection_, displacedName);
    clientListAtom_ = internAtom(connection_, "_NET_CLIENT_LIST");
    moveResizeAtom_ = internAtom(connection_, "_NET_MOVERESIZE_WINDOW");
    if (screens.rem == 0 || pidAtom_ == XCB_ATOM_NONE || typeAtom_ == XCB_ATOM_NONE) {
        disconnect();
        broken_ = true;
        return false;
    }
    root_ = screens.data->root;
    clientsKnown_ = serverKnowsClients(connection_);
    table_.setOwnerFromProperty(!clientsKnown_);

    // Events first, then the windows that are there already: a window that comes meanwhile
    // is told of by an event and listed as well, which is harmless. The root's properties
    // tell when the window manager's list of the windows it manages changes.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    auto refused =
        owned(xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                 connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    auto tree =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (refused || !tree) {
        disconnect();
        broken_ = true;
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    struct Asked {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Asked> asked;
    asked.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        asked.push_back(Asked{children[i], xcb_get_window_attributes(connection_, children[i]),
                              xcb_get_geometry(connection_, children[i])});
    }
    for (const Asked& a : asked) {
        auto attributes =
            owned(xcb_get_window_attributes_reply(connection_, a.attributes, nullptr));
        auto geometry = owned(xcb_get_geometry_reply(connection_, a.geometry, nullptr));
        if (!attributes || !geometry) {
            continue;  // gone meanwhile
        }
        const bool overrideRedirect = attributes->override_redirect != 0;
        table_.created(a.window,
                       frameOf(geometry->x, geometry->y, geometry->width, geometry->height),
                       overrideRedirect);
        if (attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
            table_.mapped(a.window, overrideRedirect);
        }
        askProperties(a.window);
    }
    readDisplaced(std::vector<WindowId>(children, children + count));
    readManaged();
    takeAnswers(true);
    for (const WindowId id : table_.takeFresh()) {
        table_.stopSizing(id, false);  // shown before: sized long ago
    }
    (void)table_.takeChanged();  // what was there before is no change

    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { poll(); });
    sizingTimer_ = std::make_unique<QTimer>();
    sizingTimer_->setSingleShot(true);
    sizingTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(sizingTimer_.get(), &QTimer::timeout, [this] { poll(); });
    backlogTimer_ = std::make_unique<QTimer>();
    backlogTimer_->setSingleShot(true);
    backlogTimer_->setInterval(0);
    QObject::connect(backlogTimer_.get(), &QTimer::timeout, [this] { poll(); });
    // Events read while waiting for the answers above wait in xcb's queue, not the socket.
    if (!takeIn()) {
        backlogTimer_->start();
    }
    (void)table_.takeChanged();
    return true;
}

void X11Windows::readManaged() {
    if (clientListAtom_ == XCB_ATOM_NONE) {
        return;
    }
    auto list = owned(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, clientListAtom_, XCB_ATOM_WINDOW, 0, maxManaged),
        nullptr));
    std::set<WindowId> listed;
    if (list && list->format == 32) {
        const auto* ids = static_cast<const WindowId*>(xcb_get_property_value(list.get()));
        const auto count =
            static_cast<std::size_t>(xcb_get_property_value_length(list.get())) / sizeof(WindowId);
        listed.insert(ids, ids + count);
    }
    const std::set<WindowId> known = table_.managedWindows();
    for (const WindowId id : known) {
        if (!listed.contains(id)) {
            table_.unmanaged(id);
        }
    }
    std::vector<WindowId> added;
    for (const WindowId id : listed) {
        if (!known.contains(id)) {
            added.push_back(id);
        }
    }
    // Each new one's frame is the ancestor that is a child of the root; asked of all of them
    // together, a level at a time.
    struct Found {
        WindowId id;
        WindowId frame;
        xcb_query_tree_cookie_t up;
    };
    std::vector<Found> found;
    for (const WindowId id : added) {
        found.push_back(Found{id, id, xcb_query_tree(connection_, id)});
    }
    std::vector<Found> framed;
    for (int depth = 0; depth < maxFrameDepth && !found.empty(); ++depth) {
        std::vector<Found> next;
        for (Found& f : found) {
            auto tree = owned(xcb_query_tree_reply(connection_, f.up, nullptr));
            if (!tree) {
                continue;  // gone meanwhile
            }
            if (tree->parent == root_) {
                if (f.frame != f.id) {
                    framed.push_back(f);  // a window at the root is no framed one
                }
                continue;
            }
            f.frame = tree->parent;
            f.up = xcb_query_tree(connection_, tree->parent);
            next.push_back(f);
        }
        found = std::move(next);
    }
    struct Placed {
        Found f;
        xcb_get_geometry_cookie_t own;
        xcb_translate_coordinates_cookie_t atRoot;
        xcb_get_geometry_cookie_t frame;
        xcb_get_window_attributes_cookie_t frameState;
    };
    std::vector<Placed> placed;
    for (const Found& f : framed) {
        placed.push_back(Placed{f, xcb_get_geometry(connection_, f.id),
                                xcb_translate_coordinates(connection_, f.id, root_, 0, 0),
                                xcb_get_geometry(connection_, f.frame),
                                xcb_get_window_attributes(connection_, f.frame)});
    }
    std::vector<WindowId> taken;
    for (const Placed& p : placed) {
        auto own = owned(xcb_get_geometry_reply(connection_, p.own, nullptr));
        auto atRoot = owned(xcb_translate_coordinates_reply(connection_, p.atRoot, nullptr));
        auto frame = owned(xcb_get_geometry_reply(connection_, p.frame, nullptr));
        auto state = owned(xcb_get_window_attributes_reply(connection_, p.frameState, nullptr));
        if (!own || !atRoot || !frame || !state) {
            continue;  // gone meanwhile
        }
        table_.managed(p.f.id, p.f.frame,
                       frameOf(atRoot->dst_x, atRoot->dst_y, own->width, own->height),
                       frameOf(frame->x, frame->y, frame->width, frame->height),
                       state->map_state != XCB_MAP_STATE_UNMAPPED);
        askProperties(p.f.id);
        taken.push_back(p.f.id);
    }
    readDisplaced(taken);
}

void X11Windows::readDisplaced(const std::vector<WindowId>& windows) {
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const WindowId id : windows) {
        cookies.push_back(xcb_get_property(connection_, 0, id, displacedAtom_, XCB_ATOM_INTEGER, 0,
                                           displacedLength));
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto reply = owned(xcb_get_property_reply(connection_, cookies[i], nullptr));
        // Exactly four values: a longer record (more left to read) is not this program's.
        if (!reply || reply->format != 32 || reply->type != XCB_ATOM_INTEGER ||
            reply->bytes_after != 0 ||
            xcb_get_property_value_length(reply.get()) !=
                static_cast<int>(displacedLength * sizeof(std::int32_t))) {
            continue;  // none, gone, or not this program's record
        }
        std::int32_t values[displacedLength];
        std::memcpy(values, xcb_get_property_value(reply.get()), sizeof values);
        table_.recorded(windows[i],
                        Point{static_cast<double>(values[0]), static_cast<double>(values[1])},
                        Point{static_cast<double>(values[2]), static_cast<double>(values[3])});
    }
}

void X11Windows::askProperties(WindowId id) {
    if (!table_.needsProperties(id)) {
        return;
    }
    table_.asking(id);
    Question question{id, std::nullopt, {}, {}};
    if (clientsKnown_) {
        // Any client can set _NET_WM_PID, to anything: the X server knows who made a window.
        const xcb_res_client_id_spec_t spec{id, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        question.client = xcb_res_query_client_ids(connection_, 1, &spec);
    } else {
        question.pid = xcb_get_property(connection_, 0, id, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
    }
    question.type = xcb_get_property(connection_, 0, id, typeAtom_, XCB_ATOM_ATOM, 0, maxTypes);
    questions_.push_back(question);
}

std::optional<X11Windows::Answer> X11Windows::answerOf(const Question& question, void* typeAnswer) {
    auto typeReply = owned(static_cast<xcb_get_property_reply_t*>(typeAnswer));
    std::optional<ProcessId> pid;
    bool answered = false;
    if (question.client) {
        xcb_generic_error_t* error = nullptr;
        auto client = owned(xcb_res_query_client_ids_reply(connection_, *question.client, &error));
        std::free(error);
        if (client) {
            pid = clientPid(client.get());
            answered = true;
        }
    } else {
        xcb_generic_error_t* error = nullptr;
        auto reply = owned(xcb_get_property_reply(connection_, question.pid, &error));
        std::free(error);
        if (reply) {
            if (reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
                std::uint32_t value = 0;
                std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
                pid = static_cast<ProcessId>(value);
            }
            answered = true;
        }
    }
    if (!answered || !typeReply) {
        return std::nullopt;  // the window is gone
    }
    return Answer{pid, typeOf(typeReply.get(), typeAtoms_)};
}

void X11Windows::takeAnswers(bool waitForBanners) {
    xcb_flush(connection_);
    // A window mapped while its first answer was on its way was not asked at its map: the
    // answer may tell of it before its owner typed it, so it is asked once more now.
    std::vector<WindowId> answered;
    for (auto it = questions_.begin(); it != questions_.end();) {
        const X11WindowTable::Window* window = table_.find(it->window);
        const bool wait =
            waitForBanners && window != nullptr && window->mapped && window->overrideRedirect;
        void* typeAnswer = nullptr;
        xcb_generic_error_t* typeError = nullptr;
        if (wait) {
            typeAnswer = xcb_get_property_reply(connection_, it->type, &typeError);
        } else if (xcb_poll_for_reply(connection_, it->type.sequence, &typeAnswer, &typeError) ==
                   0) {
            ++it;  // the later of the two has not come yet
            continue;
        }
        // Answers come in order: the owner's, asked first, is there as well.
        std::free(typeError);
        if (const auto answer = answerOf(*it, typeAnswer)) {
            table_.learned(it->window, answer->pid, answer->type);
        } else {
            table_.learned(it->window, std::nullopt, X11WindowTable::Type::unknown);  // gone
        }
        answered.push_back(it->window);
        it = questions_.erase(it);
    }
    for (const WindowId id : answered) {
        askProperties(id);
    }
    if (!answered.empty() && !questions_.empty()) {
        xcb_flush(connection_);
    }
}

void X11Windows::handle(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* e = static_cast<const xcb_create_notify_event_t*>(raw);
            table_.created(e->window, frameOf(e->x, e->y, e->width, e->height),
                           e->override_redirect != 0);
            askProperties(e->window);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = static_cast<const xcb_configure_notify_event_t*>(raw);
            table_.configured(e->window, frameOf(e->x, e->y, e->width, e->height),
                              e->override_redirect != 0);
            askProperties(e->window);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* e = static_cast<const xcb_map_notify_event_t*>(raw);
            table_.mapped(e->window, e->override_redirect != 0);
            askProperties(e->window);
            break;
        }
        case XCB_UNMAP_NOTIFY:
            table_.unmapped(static_cast<const xcb_unmap_notify_event_t*>(raw)->window);
            break;
        case XCB_DESTROY_NOTIFY:
            table_.destroyed(static_cast<const xcb_destroy_notify_event_t*>(raw)->window);
            break;
        case XCB_PROPERTY_NOTIFY:
            if (static_cast<const xcb_property_notify_event_t*>(raw)->atom == clientListAtom_) {
                readManaged();
            }
            break;
        case XCB_REPARENT_NOTIFY: {
            const auto* e = static_cast<const xcb_reparent_notify_event_t*>(raw);
            table_.reparented(e->window, e->parent == root_, frameOf(e->x, e->y, 0, 0),
                              e->override_redirect != 0);
            break;
        }
        default:
            break;  // errors of moves to windows gone meanwhile, and events of no concern
    }
}

bool X11Windows::takeIn() {
    // A client that keeps changing windows can keep the socket readable for as long as it
    // likes: what is left past the limit is taken in by the next look, after the event loop
    // has run.
    const auto limit = Clock::now() + takeInLimit;
    int handled = 0;
    const auto takeOne = [&](xcb_generic_event_t* event) {
        handle(event);
        std::free(event);
        return ++handled % 32 != 0 || Clock::now() < limit;
    };
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        if (!takeOne(event)) {
            return false;
        }
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if (!takeOne(event)) {
            return false;
        }
    }
    takeAnswers(true);
    // Waiting for answers may have queued more events.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        if (!takeOne(event)) {
            return false;
        }
    }
    return true;
}

void X11Windows::settle() {
    const auto limit = Clock::now() + settleLimit;
    const int fd = xcb_get_file_descriptor(connection_);
    while (Clock::now() < limit) {
        pollfd readable{fd, POLLIN, 0};
        const timespec quiet{0, static_cast<long>(std::chrono::nanoseconds(settleQuiet).count())};
        if (ppoll(&readable, 1, &quiet, nullptr) <= 0 || !takeIn()) {
            return;
        }
    }
}

void X11Windows::followSizing() {
    const auto now = Clock::now();
    for (const WindowId id : table_.takeFresh()) {
        // A window shown again waits afresh.
        std::erase_if(freshSince_, [id](const auto& waiting) { return waiting.first == id; });
        freshSince_.emplace_back(id, now);
    }
    std::optional<Clock::time_point> next;
    for (auto it = freshSince_.begin(); it != freshSince_.end();) {
        const X11WindowTable::Window* window = table_.find(it->first);
        const auto heldUntil = it->second + sizingLimit;
        if (window == nullptr || !window->fresh) {
            it = freshSince_.erase(it);
        } else if (it->second + sizingLearnLimit <= now) {
            table_.stopSizing(it->first, true);
            it = freshSince_.erase(it);
        } else {
            if (window->sizing && heldUntil <= now) {
                table_.stopWaiting(it->first);
            } else if (window->sizing) {
                // Only a banner held back needs a wake-up; the time of the others ends at the
                // next look, before the events that came meanwhile are taken in.
                next = next ? std::min(*next, heldUntil) : heldUntil;
            }
            ++it;
        }
    }
    if (next) {
        sizingTimer_->start(std::chrono::ceil<std::chrono::milliseconds>(*next - now));
    } else {
        sizingTimer_->stop();
    }
}

void X11Windows::poll() {
    if (connection_ == nullptr) {
        return;
    }
    followSizing();
    if (!takeIn()) {
        backlogTimer_->start();  // the rest once the event loop has run
    } else if (table_.hasChanges() && table_.mayContinue()) {
        settle();
    }
    followSizing();
    if (xcb_connection_has_error(connection_) != 0) {
        notifier_->setEnabled(false);  // watch() reports it; nothing more comes
        return;
    }
    const std::set<ProcessId> changed = table_.takeChanged();
    if (!changed.empty() && changeHandler_) {
        changeHandler_(changed);
    }
}

std::vector<X11WindowTable::Window> X11Windows::bannersOf(ProcessId pid) const {
    return table_.bannersOf(pid);
}

std::vector<X11WindowTable::Window> X11Windows::takeBanners(ProcessId pid) {
    return table_.takeBanners(pid);
}

std::vector<std::pair<X11WindowTable::Window, X11WindowTable::Verdict>> X11Windows::windowsOf(
    ProcessId pid) const {
    std::vector<std::pair<X11WindowTable::Window, X11WindowTable::Verdict>> result;
    for (X11WindowTable::Window& window : table_.windowsOf(pid)) {
        const X11WindowTable::Verdict verdict = table_.verdictOf(window);
        result.emplace_back(std::move(window), verdict);
    }
    return result;
}

bool X11Windows::knows(WindowId id) const {
    return connection_ != nullptr && table_.find(id) != nullptr;
}

void X11Windows::move(const std::vector<Move>& moves) {
    if (connection_ == nullptr || moves.empty()) {
        return;
    }
    // The X server takes every move before any other client's request: the daemon's repaint
    // of the first window moved would otherwise come between the moves of one stack.
    xcb_grab_server(connection_);
    for (const Move& move : moves) {
        const auto x = static_cast<std::int32_t>(std::lround(move.to.x));
        const auto y = static_cast<std::int32_t>(std::lround(move.to.y));
        const std::uint32_t values[] = {static_cast<std::uint32_t>(x),
                                        static_cast<std::uint32_t>(y)};
        const X11WindowTable::Window* window = table_.find(move.id);
        if (window != nullptr && window->managedIn) {
            // Its window manager places it; asked as a pager asks, it keeps it there.
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = move.id;
            message.type = moveResizeAtom_;
            message.data.data32[0] = staticGravity | moveXY | fromPager;
            message.data.data32[1] = values[0];
            message.data.data32[2] = values[1];
            xcb_send_event(
                connection_, 0, root_,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&message));
        } else {
            xcb_configure_window(connection_, move.id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                                 values);
        }
        const Point to{static_cast<double>(x), static_cast<double>(y)};
        table_.moving(move.id, to);
        record(move.id, move.natural, to);
    }
    xcb_ungrab_server(connection_);
    xcb_flush(connection_);
}

void X11Windows::record(WindowId id, std::optional<Point> natural, Point to) {
    const X11WindowTable::Window* window = table_.find(id);
    if (window == nullptr) {
        return;
    }
    if (!natural) {
        if (window->displaced) {
            xcb_delete_property(connection_, id, displacedAtom_);
            table_.recorded(id, std::nullopt, to);
        }
        return;
    }
    const Point from{std::round(natural->x), std::round(natural->y)};
    if (window->displaced && window->displaced->first == from && window->displaced->second == to) {
        return;
    }
    const std::int32_t values[] = {
        static_cast<std::int32_t>(from.x), static_cast<std::int32_t>(from.y),
        static_cast<std::int32_t>(to.x), static_cast<std::int32_t>(to.y)};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, displacedAtom_, XCB_ATOM_INTEGER,
                        32, displacedLength, values);
    table_.recorded(id, from, to);
}

bool X11Windows::move(ProcessId pid, const Rect& frame, Point to) {
    if (!watch()) {
        return false;
    }
    if (!takeIn()) {
        backlogTimer_->start();
    }
    const X11WindowTable::Window* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const auto& window : table_.bannersOf(pid)) {
        const Rect& f = window.frame;
        const double distance =
            std::abs(f.minX() - frame.minX()) + std::abs(f.minY() - frame.minY()) +
            std::abs(f.width() - frame.width()) + std::abs(f.height() - frame.height());
        if (distance <= matchTolerance && distance < bestDistance) {
            best = table_.find(window.id);
            bestDistance = distance;
        }
    }
    if (best == nullptr) {
        return false;
    }
    const Point origin{best->frame.minX() + to.x - frame.minX(),
                       best->frame.minY() + to.y - frame.minY()};
    move({{best->id, origin, std::nullopt}});
    sync();
    return true;
}

void X11Windows::sync() {
    if (connection_ == nullptr) {
        return;
    }
    // Any request with an answer: the X server handles requests in order.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // Events read with the answer wait in xcb's queue, which the socket does not tell of.
    if (backlogTimer_) {
        backlogTimer_->start();
    }
}

}  // namespace quillmoor::linuxdesktop
