#pragma once

#include <QDBusConnection>
#include <optional>
#include <string>

namespace quillmoor::app {

// The session's one Quillmoor is the process that owns the bus name bus::serviceName. The
// name is asked for without queueing: the bus gives it to one process only, and frees it the
// moment that process ends, however it ends, so a crashed Quillmoor never blocks the next.

struct InstanceClaim {
    enum class Outcome { owned, heldByAnother, failed };
    Outcome outcome = Outcome::failed;
    std::string error;  // failed: why
};

// Asks the bus for the name, waiting at most bus::callTimeoutMs.
InstanceClaim claimInstanceName(QDBusConnection& bus);

// Asks the Quillmoor that owns the name to show itself (Activate), waiting at most
// bus::callTimeoutMs. The error text, or none once it answered.
std::optional<std::string> activateRunningInstance(QDBusConnection& bus);

}  // namespace quillmoor::app
