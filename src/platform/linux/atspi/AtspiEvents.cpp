#include "platform/linux/atspi/AtspiEvents.h"

#include <algorithm>
#include <array>

namespace quillmoor::linuxdesktop {

namespace {
// Windows shown and closed: enough where the X server tells of each banner window.
constexpr std::array<const char*, 2> windowEventTypes = {
    "window:create",
    "window:destroy",
};
// Children of the application added and removed, and size and visibility changes of
// windows. GTK reports no event when a window only moves. Every element of an application
// sends these, and an application sends only what some client listens to: they are listened
// to only while needed.
constexpr std::array<const char*, 4> detailEventTypes = {
    "object:children-changed",
    "object:bounds-changed",
    "object:state-changed:showing",
    "object:state-changed:visible",
};
}  // namespace

AtspiEvents::AtspiEvents(MainThreadScheduler& scheduler, Filter filter, Handler handler)
    : scheduler_(scheduler), filter_(std::move(filter)), handler_(std::move(handler)) {}

AtspiEvents::~AtspiEvents() {
    // Deregistering makes blocking calls, during which libatspi still delivers events.
    closing_ = true;
    if (flushTimer_) {
        scheduler_.cancel(*flushTimer_);
    }
    if (listener_ != nullptr) {
        for (const std::string& type : registered_) {
            GErrorSlot error;
            atspi_event_listener_deregister(listener_, type.c_str(), error.out());
        }
        g_object_unref(listener_);
    }
}

bool AtspiEvents::start() {
    if (listener_ != nullptr) {
        return true;
    }
    listener_ = atspi_event_listener_new(&AtspiEvents::onEvent, this, nullptr);
    if (listener_ == nullptr) {
        return false;
    }
    const Interest interest = interest_;
    interest_ = Interest::none;
    setInterest(interest);
    return true;
}

bool AtspiEvents::listenTo(const char* type) {
    GErrorSlot error;
    if (!atspi_event_listener_register(listener_, type, error.out())) {
        return false;
    }
    registered_.emplace_back(type);
    return true;
}

void AtspiEvents::stopListeningTo(const char* type) {
    if (const auto it = std::find(registered_.begin(), registered_.end(), type);
        it != registered_.end()) {
        GErrorSlot error;
        atspi_event_listener_deregister(listener_, type, error.out());
        registered_.erase(it);
    }
}

void AtspiEvents::setInterest(Interest interest) {
    if (listener_ == nullptr || interest == interest_) {
        interest_ = interest;  // applied by start()
        return;
    }
    const bool windows = interest != Interest::none;
    const bool detailed = interest == Interest::detailed;
    if (windows != (interest_ != Interest::none)) {
        for (const char* type : windowEventTypes) {
            windows ? (void)listenTo(type) : stopListeningTo(type);
        }
    }
    if (detailed != (interest_ == Interest::detailed)) {
        for (const char* type : detailEventTypes) {
            detailed ? (void)listenTo(type) : stopListeningTo(type);
        }
    }
    interest_ = interest;
}

void AtspiEvents::onEvent(AtspiEvent* event, void* self) {
    auto* events = static_cast<AtspiEvents*>(self);
    if (!events->closing_ && event->source != nullptr && event->type != nullptr &&
        events->queue_.size() < maxQueued &&
        events->filter_(busNameOf(event->source), event->type)) {
        events->queue_.push_back(AtspiEventRecord{event->type, AtspiRef::share(event->source)});
        if (!events->flushTimer_) {
            events->flushTimer_ =
                events->scheduler_.runAfter(Milliseconds{0}, [events] { events->flush(); });
        }
    }
    g_boxed_free(atspi_event_get_type(), event);
}

void AtspiEvents::flush() {
    flushTimer_.reset();
    std::vector<AtspiEventRecord> batch;
    batch.swap(queue_);
    if (!batch.empty()) {
        handler_(std::move(batch));
    }
}

}  // namespace quillmoor::linuxdesktop
