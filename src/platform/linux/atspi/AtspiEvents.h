#pragma once

#include <atspi/atspi.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MainThreadScheduler.h"
#include "platform/linux/atspi/AtspiClient.h"

namespace quillmoor::linuxdesktop {

// One accessibility event, as far as the banner hosts care.
struct AtspiEventRecord {
    std::string type;  // "window:create", "object:children-changed:add", ...
    AtspiRef source;
};

// Listens to the accessibility events that tell of notification windows coming, going and
// changing, from every application (libatspi's listeners are global; filtering by process is
// the receiver's job). libatspi delivers events while the GLib main context runs, which Qt's
// event loop does, and also from inside its own blocking calls, so nothing is handled in the
// callback itself: events are queued and handed over in one batch from the main-thread
// scheduler once the current work is done.
class AtspiEvents {
  public:
    using Handler = std::function<void(std::vector<AtspiEventRecord>)>;
    // Decides in the callback, from the source's bus name and the event type alone (no
    // calls), which events are kept: a desktop's other applications send many.
    using Filter = std::function<bool(const std::string& busName, std::string_view type)>;

    // At most this many events wait for one batch; a flood beyond it is dropped, which costs
    // nothing as long as one event of the daemon is kept (any of them leads to a full read).
    static constexpr std::size_t maxQueued = 512;

    AtspiEvents(MainThreadScheduler& scheduler, Filter filter, Handler handler);
    ~AtspiEvents();
    AtspiEvents(const AtspiEvents&) = delete;
    AtspiEvents& operator=(const AtspiEvents&) = delete;

    // What is listened to. An application sends only the events some client listens to, and
    // a GTK daemon sends over a hundred a banner while windows are listened to: only what is
    // needed is.
    enum class Interest {
        none,
        windows,   // windows shown and closed
        detailed,  // besides, every element's changes of size, visibility and children
    };

    // Makes the listener once libatspi is connected; true when it is.
    bool start();
    // Registers and deregisters listeners for `interest` (none at first).
    void setInterest(Interest interest);

  private:
    static void onEvent(AtspiEvent* event, void* self);
    void flush();
    bool listenTo(const char* type);
    void stopListeningTo(const char* type);

    MainThreadScheduler& scheduler_;
    Filter filter_;
    Handler handler_;
    AtspiEventListener* listener_ = nullptr;
    std::vector<std::string> registered_;
    Interest interest_ = Interest::none;
    std::vector<AtspiEventRecord> queue_;
    std::optional<MainThreadScheduler::TimerId> flushTimer_;
    bool closing_ = false;
};

}  // namespace quillmoor::linuxdesktop
