#pragma once

#include <atspi/atspi.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Geometry.h"
#include "platform/linux/atspi/GObjectRef.h"
#include "platform/linux/session/Diagnostics.h"
#include "platform/linux/session/StoppedProcesses.h"

namespace quillmoor::linuxdesktop {

using AtspiRef = GObjectRef<AtspiAccessible>;

// How a call into another process ended.
enum class CallOutcome {
    ok,
    failed,        // the process answered with an error, or is gone
    unresponsive,  // no answer in time, or the process is stopped: calls are paused
};

template <typename T>
struct [[nodiscard]] CallResult {
    CallOutcome outcome = CallOutcome::failed;
    T value{};
    bool ok() const { return outcome == CallOutcome::ok; }
};

// The accessible's application bus name and object path: what identifies it across calls.
// Neither needs a call.
std::string busNameOf(AtspiAccessible* accessible);
std::string objectPathOf(AtspiAccessible* accessible);

// libatspi on the main thread, with every call kept short. libatspi's own timeout bounds each
// call (it waits twice the timeout before giving up on a silent process); on top of that,
// a process that let a call time out, or that is stopped (SIGSTOP, a debugger), gets no
// further calls for a pause, so a hung notification daemon costs one short wait now and then
// instead of one per call.
class AtspiClient {
  public:
    struct Settings {
        std::chrono::milliseconds callTimeout{150};
        std::chrono::milliseconds pauseAfterTimeout{2000};
        // A stopped process answers nothing; skipping it needs no wait at all. Off only to
        // exercise the timeout with a process that is really silent.
        bool skipStoppedProcesses = true;
    };

    explicit AtspiClient(Settings settings);
    ~AtspiClient();
    AtspiClient(const AtspiClient&) = delete;
    AtspiClient& operator=(const AtspiClient&) = delete;

    void setDiagnostics(DiagnosticSink diagnostic) { diagnostic_ = std::move(diagnostic); }

    // Connects to the accessibility bus once it answers (D-Bus may start it on demand). True
    // when the bus and its registry answer.
    bool registryAnswers();

    // The application of a process on the accessibility bus, or none when it has not
    // registered (yet).
    AtspiRef applicationForProcess(ProcessId pid);

    // Calls on one accessible. `pid` is the process that owns it, used to skip calls into a
    // process known to be stopped or hung.
    CallResult<int> childCount(AtspiAccessible* accessible, ProcessId pid);
    CallResult<AtspiRef> childAt(AtspiAccessible* accessible, int index, ProcessId pid);
    CallResult<AtspiRole> role(AtspiAccessible* accessible, ProcessId pid);
    CallResult<bool> isShowing(AtspiAccessible* accessible, ProcessId pid);
    CallResult<std::optional<std::string>> attribute(AtspiAccessible* accessible, const char* name,
                                                     ProcessId pid);
    CallResult<std::string> name(AtspiAccessible* accessible, ProcessId pid);
    CallResult<std::string> description(AtspiAccessible* accessible, ProcessId pid);
    CallResult<std::string> accessibleId(AtspiAccessible* accessible, ProcessId pid);
    // Screen (root-window) coordinates.
    CallResult<Rect> extents(AtspiAccessible* accessible, ProcessId pid);
    // ok and false: the daemon answered that the window cannot be moved (Qt does so).
    CallResult<bool> setPosition(AtspiAccessible* accessible, Point root, ProcessId pid);

    // Whether calls into the process are paused now.
    bool isPaused(ProcessId pid);

    // Whether libatspi hears of every element's changes of state, name and children, which
    // it keeps its copies of them up to date by. Without them, what it copied is not used:
    // every call asks the application.
    void setCacheSignals(bool on);

    std::chrono::milliseconds callTimeout() const { return settings_.callTimeout; }

  private:
    template <typename T>
    struct Answer {
        T value;
        bool failed;  // besides an error in the GError
    };
    // One call on `accessible` of process `pid`, skipped (unresponsive, `fallback`) while its
    // calls are paused. `call` is given the GError to fill and answers the value and whether
    // it failed; a failure that took the whole timeout pauses the process's calls.
    template <typename T, typename Call>
    CallResult<T> guarded(AtspiAccessible* accessible, ProcessId pid, T fallback, Call&& call);

    bool connect();
    bool begin(ProcessId pid);
    CallOutcome finish(ProcessId pid, std::chrono::steady_clock::time_point started,
                       const GErrorSlot& error, bool failed);
    void report(LogLevel level, const std::string& message);

    Settings settings_;
    DiagnosticSink diagnostic_;
    bool connected_ = false;
    bool cacheSignals_ = true;
    bool broken_ = false;
    std::map<ProcessId, std::chrono::steady_clock::time_point> pausedUntil_;
    StoppedProcesses stopped_;
    std::map<std::string, ProcessId> pidOfBusName_;
};

}  // namespace quillmoor::linuxdesktop
