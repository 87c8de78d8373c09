/*
 * Wraps libatspi calls so that a hung or stopped application costs at most a bounded wait and is
 * then left alone for a while. connect() has to succeed first; after that each query on an element
 * goes through guarded(), which checks for a pause, drops stale copies, times the call and sorts
 * its result into ok, failed or unresponsive. Pauses are kept per process, so one hung process
 * does not block queries to others. Whether libatspi's cache may be used depends on cacheSignals_,
 * which setCacheSignals() switches.
 */
#include "platform/linux/atspi/AtspiClient.h"

#include "platform/linux/atspi/AccessibilityBus.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string_view>

namespace quillmoor::linuxdesktop {

namespace {
using Clock = std::chrono::steady_clock;

const AtspiObject* asObject(AtspiAccessible* accessible) {
    // An AtspiAccessible begins with its AtspiObject, as the library's own cast macro assumes.
    return reinterpret_cast<const AtspiObject*>(accessible);
}

// Takes ownership of the text and frees it. Null becomes an empty string, so a failure can be told
// from an empty answer only by the GError of the call.
std::string takeString(gchar* text) {
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}
}  // namespace

// Empty when the element is null or no longer has an application or a bus name. The result is a
// copy and does not depend on the element's lifetime.
std::string busNameOf(AtspiAccessible* accessible) {
    const AtspiObject* object = asObject(accessible);
    if (object == nullptr || object->app == nullptr || object->app->bus_name == nullptr) {
        return {};
    }
    return object->app->bus_name;
}

std::string objectPathOf(AtspiAccessible* accessible) {
    const AtspiObject* object = asObject(accessible);
    return object != nullptr && object->path != nullptr ? object->path : "";
}

AtspiClient::AtspiClient(Settings settings) : settings_(settings) {}

AtspiClient::~AtspiClient() = default;

void AtspiClient::report(LogLevel level, const std::string& message) {
    if (diagnostic_) {
        diagnostic_(level, message);
    }
}

// Can be called again at any time: a missing bus is only a failure for now and is looked for anew,
// while a failed atspi_init sets broken_, after which every call fails until the program restarts.
bool AtspiClient::connect() {
    if (connected_) {
        return true;
    }
    if (broken_) {
        return false;
    }
    // libatspi ends the process (g_error) on the first call after an initialisation that
    // found no accessibility bus, and never looks again: it is initialised only with a bus
    // that was seen to answer, and told that bus's address (it would otherwise prefer an
    // address left on the X root window by a launcher that may be gone).
    const auto address = reachableAccessibilityBus();
    if (!address) {
        return false;
    }
    const char* previous = std::getenv("AT_SPI_BUS_ADDRESS");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved =
        previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("AT_SPI_BUS_ADDRESS", address->c_str(), 1);
    // 0: connected now; 1: connected before (another part of the process did it).
    const int result = atspi_init();
    // The environment is put back before the result is looked at, on success and failure alike, so
    // child processes inherit what the program was started with.
    if (saved) {
        ::setenv("AT_SPI_BUS_ADDRESS", saved->c_str(), 1);
    } else {
        ::unsetenv("AT_SPI_BUS_ADDRESS");
    }
    if (result != 0 && result != 1) {
        broken_ = true;
        report(LogLevel::error,
               "the accessibility bus went away while connecting; restart Quillmoor");
        return false;
    }
    const int timeout = static_cast<int>(settings_.callTimeout.count());
    // Without this libatspi waits up to 15 s on an application in its first minutes.
    atspi_set_timeout(timeout, timeout);
    connected_ = true;
    return true;
}

// Asks for the number of applications to see whether the registry responds; zero applications is
// an answer too.
bool AtspiClient::registryAnswers() {
    if (!connect()) {
        return false;
    }
    AtspiRef desktop = AtspiRef::adopt(atspi_get_desktop(0));
    if (!desktop) {
        return false;
    }
    GErrorSlot error;
    const int count = atspi_accessible_get_child_count(desktop.get(), error.out());
    return !error && count >= 0;
}

// Walks the applications on the bus until one belongs to the process, and returns an empty
// reference when none does. Process ids are remembered by bus name, so a repeated search asks only
// about names it has not seen. The bus does not give a unique name to a second connection, which
// is why a remembered id stays right.
AtspiRef AtspiClient::applicationForProcess(ProcessId pid) {
    if (!connect()) {
        return {};
    }
    AtspiRef desktop = AtspiRef::adopt(atspi_get_desktop(0));
    if (!desktop) {
        return {};
    }
    if (!cacheSignals_) {
        atspi_accessible_clear_cache(desktop.get());  // applications may have come and gone
    }
    GErrorSlot error;
    const int count = atspi_accessible_get_child_count(desktop.get(), error.out());
    std::set<std::string> listed;
    AtspiRef found;
    for (int i = 0; i < count && !error && !found; ++i) {
        AtspiRef app =
            AtspiRef::adopt(atspi_accessible_get_child_at_index(desktop.get(), i, error.out()));
        if (error || !app) {
            // Cleared because the loop stops on a set error; one application that vanished during
            // the walk must not hide those after it.
            error.clear();
            continue;
        }
        const std::string bus = busNameOf(app.get());
        listed.insert(bus);
        auto known = pidOfBusName_.find(bus);
        if (known == pidOfBusName_.end()) {
            // Asks the accessibility bus, not the application, so a hung process costs nothing.
            const guint owner = atspi_accessible_get_process_id(app.get(), error.out());
            if (error) {
                error.clear();
                continue;
            }
            known = pidOfBusName_.emplace(bus, static_cast<ProcessId>(owner)).first;
        }
        if (known->second == pid) {
            found = std::move(app);
        }
    }
    // Pruned only after a search without a match. A match ends the loop early, and listed would
    // then lack applications that are still there. Should the count itself fail, listed is empty
    // and the whole map goes, which only costs asking again.
    if (!found) {
        // Applications that left the bus take their entries along.
        std::erase_if(pidOfBusName_,
                      [&](const auto& entry) { return !listed.contains(entry.first); });
    }
    return found;
}

namespace {
// What libatspi listens to from every application to keep its copies up to date.
constexpr std::array<const char*, 5> cacheSignalRules = {
    "type='signal',interface='org.a11y.atspi.Cache',member='AddAccessible'",
    "type='signal',interface='org.a11y.atspi.Cache',member='RemoveAccessible'",
    "type='signal',interface='org.a11y.atspi.Event.Object',member='ChildrenChanged'",
    "type='signal',interface='org.a11y.atspi.Event.Object',member='PropertyChange'",
    "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged'",
};
}  // namespace

// Switches between hearing of changes, where libatspi's copies can be used, and hearing of none,
// where guarded() clears an element's copy before each call. Does nothing before connect() has
// succeeded, so a request made earlier has to be repeated.
void AtspiClient::setCacheSignals(bool on) {
    if (!connected_ || on == cacheSignals_) {
        return;
    }
    DBusConnection* bus = atspi_get_a11y_bus();
    if (bus == nullptr) {
        return;
    }
    cacheSignals_ = on;
    for (const char* rule : cacheSignalRules) {
        // Without a reply: the bus applies the rules in order with every other message.
        if (on) {
            dbus_bus_add_match(bus, rule, nullptr);
        } else {
            dbus_bus_remove_match(bus, rule, nullptr);
        }
    }
    if (on) {
        // What was copied while nothing was heard of changes is not to be trusted.
        AtspiRef desktop = AtspiRef::adopt(atspi_get_desktop(0));
        // Comes after the rules are added: a copy made from here on is followed by signals,
        // whereas clearing first would leave a gap in which a change goes unheard.
        if (desktop) {
            atspi_accessible_clear_cache(desktop.get());
        }
    }
}

// A process is paused while it is stopped, if the settings ask for that check, or until the pause
// after its last timeout has run out. The stopped state is looked up on each call, so a process
// that continues is not held back by it.
bool AtspiClient::isPaused(ProcessId pid) {
    if (settings_.skipStoppedProcesses && pid > 0 && stopped_.isStopped(pid)) {
        return true;
    }
    const auto it = pausedUntil_.find(pid);
    if (it == pausedUntil_.end()) {
        return false;
    }
    // Expired pauses are removed here, when somebody next asks about the process.
    if (Clock::now() >= it->second) {
        pausedUntil_.erase(it);
        return false;
    }
    return true;
}

// Does not connect by itself: without a connection the caller gets an unresponsive result and no
// libatspi call is made.
bool AtspiClient::begin(ProcessId pid) {
    if (!connected_) {
        return false;
    }
    return !isPaused(pid);
}

// Tells a timeout from an ordinary failure by the time spent, not by the error. With a callTimeout
// of 200 ms, an error after 5 ms is failed, and one after 200 ms is unresponsive and starts a
// pause. A slow call that succeeds is still ok and pauses nothing.
CallOutcome AtspiClient::finish(ProcessId pid, Clock::time_point started, const GErrorSlot& error,
                                bool failed) {
    if (!error && !failed) {
        return CallOutcome::ok;
    }
    if (Clock::now() - started >= settings_.callTimeout) {
        pausedUntil_[pid] = Clock::now() + settings_.pauseAfterTimeout;
        std::ostringstream text;
        text << "process " << pid << " did not answer an accessibility call within "
             << settings_.callTimeout.count() << " ms; calls paused for "
             << settings_.pauseAfterTimeout.count() << " ms";
        report(LogLevel::debug, text.str());
        return CallOutcome::unresponsive;
    }
    return CallOutcome::failed;
}

// The frame around every element query. The fallback is returned only when the call is not made at
// all; otherwise the value comes from the call, even when the outcome is failed. The time covers
// everything the callback does, so two libatspi calls in one callback count together.
template <typename T, typename Call>
CallResult<T> AtspiClient::guarded(AtspiAccessible* accessible, ProcessId pid, T fallback,
                                   Call&& call) {
    if (!begin(pid)) {
        return {CallOutcome::unresponsive, std::move(fallback)};
    }
    if (!cacheSignals_ && accessible != nullptr) {
        atspi_accessible_clear_cache(accessible);  // may be out of date
    }
    const auto started = Clock::now();
    GErrorSlot error;
    // The answer carries its own failed flag because some libatspi calls report trouble by their
    // return value and leave the error unset.
    Answer<T> answer = call(error);
    return {finish(pid, started, error, answer.failed), std::move(answer.value)};
}

CallResult<int> AtspiClient::childCount(AtspiAccessible* accessible, ProcessId pid) {
    return guarded(accessible, pid, 0, [&](GErrorSlot& error) {
        const int count = atspi_accessible_get_child_count(accessible, error.out());
        // A negative count is libatspi's sign of failure; it becomes 0, so a loop over the
        // children simply does not run.
        return Answer<int>{count < 0 ? 0 : count, count < 0};
    });
}

CallResult<AtspiRef> AtspiClient::childAt(AtspiAccessible* accessible, int index, ProcessId pid) {
    return guarded(accessible, pid, AtspiRef(), [&](GErrorSlot& error) {
        AtspiRef child =
            AtspiRef::adopt(atspi_accessible_get_child_at_index(accessible, index, error.out()));
        // Null without an error also counts as failed, as when the child went away after the
        // children were counted.
        const bool failed = !child;
        return Answer<AtspiRef>{std::move(child), failed};
    });
}

CallResult<AtspiRole> AtspiClient::role(AtspiAccessible* accessible, ProcessId pid) {
    return guarded(accessible, pid, ATSPI_ROLE_INVALID, [&](GErrorSlot& error) {
        return Answer<AtspiRole>{atspi_accessible_get_role(accessible, error.out()), false};
    });
}

CallResult<bool> AtspiClient::isShowing(AtspiAccessible* accessible, ProcessId pid) {
    return guarded(accessible, pid, false, [&](GErrorSlot&) {
        // libatspi answers from its cache when it can; a failed call reads as a defunct
        // element.
        AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
        if (states == nullptr) {
            return Answer<bool>{false, true};
        }
        // A defunct element is reported as failed and not just as hidden, so the caller can tell a
        // banner that is gone from one that is not shown. Visible and defunct together give false
        // and failed; neither showing nor visible gives false and ok.
        const bool defunct = atspi_state_set_contains(states, ATSPI_STATE_DEFUNCT);
        const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING) ||
                             atspi_state_set_contains(states, ATSPI_STATE_VISIBLE);
        g_object_unref(states);
        return Answer<bool>{showing && !defunct, defunct};
    });
}

// An attribute that the element does not have is an ok outcome with no value; only an error makes
// the outcome failed.
CallResult<std::optional<std::string>> AtspiClient::attribute(AtspiAccessible* accessible,
                                                              const char* name, ProcessId pid) {
    return guarded(accessible, pid, std::optional<std::string>(), [&](GErrorSlot& error) {
        GHashTable* attributes = atspi_accessible_get_attributes(accessible, error.out());
        std::optional<std::string> value;
        if (attributes != nullptr) {
            if (const auto* text =
                    static_cast<const char*>(g_hash_table_lookup(attributes, name))) {
                // Copied here, since the text belongs to the table released below.
                value = text;
            }
            g_hash_table_unref(attributes);
        }
        return Answer<std::optional<std::string>>{std::move(value), false};
    });
}

CallResult<std::string> AtspiClient::name(AtspiAccessible* accessible, ProcessId pid) {
    return guarded(accessible, pid, std::string(), [&](GErrorSlot& error) {
        return Answer<std::string>{takeString(atspi_accessible_get_name(accessible, error.out())),
                                   false};
    });
}

CallResult<std::string> AtspiClient::description(AtspiAccessible* accessible, ProcessId pid) {
    return guarded(accessible, pid, std::string(), [&](GErrorSlot& error) {
        return Answer<std::string>{
            takeString(atspi_accessible_get_description(accessible, error.out())), false};
    });
}

CallResult<std::string> AtspiClient::accessibleId(AtspiAccessible* accessible, ProcessId pid) {
    return guarded(accessible, pid, std::string(), [&](GErrorSlot& error) {
        return Answer<std::string>{
            takeString(atspi_accessible_get_accessible_id(accessible, error.out())), false};
    });
}

// The rectangle is in screen coordinates, the same kind setPosition() takes. An element without
// the component interface has no place on the screen and gives an empty rectangle and a failed
// outcome.
CallResult<Rect> AtspiClient::extents(AtspiAccessible* accessible, ProcessId pid) {
    return guarded(accessible, pid, Rect(), [&](GErrorSlot& error) {
        GObjectRef<AtspiComponent> component =
            GObjectRef<AtspiComponent>::adopt(atspi_accessible_get_component_iface(accessible));
        if (!component) {
            return Answer<Rect>{Rect(), true};
        }
        AtspiRect* rect =
            atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error.out());
        if (rect == nullptr) {
            return Answer<Rect>{Rect(), true};
        }
        const Rect result = Rect::make(rect->x, rect->y, rect->width, rect->height);
        g_boxed_free(atspi_rect_get_type(), rect);
        return Answer<Rect>{result, false};
    });
}

// Two things have to be checked: the outcome says whether the call went through, the value whether
// the window was moved. Coordinates are rounded to the nearest whole pixel, halves away from zero,
// so 10.5 becomes 11 and -10.5 becomes -11.
CallResult<bool> AtspiClient::setPosition(AtspiAccessible* accessible, Point root, ProcessId pid) {
    return guarded(accessible, pid, false, [&](GErrorSlot& error) {
        GObjectRef<AtspiComponent> component =
            GObjectRef<AtspiComponent>::adopt(atspi_accessible_get_component_iface(accessible));
        if (!component) {
            return Answer<bool>{false, true};
        }
        const gboolean moved = atspi_component_set_position(
            component.get(), static_cast<gint>(std::lround(root.x)),
            static_cast<gint>(std::lround(root.y)), ATSPI_COORD_TYPE_SCREEN, error.out());
        // FALSE without an error is the daemon's answer that it cannot move the window.
        return Answer<bool>{moved != FALSE, false};
    });
}

}  // namespace quillmoor::linuxdesktop
