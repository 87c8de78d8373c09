/*
 * Builds the identities behind the elements handed to the engine and decides when two of them mean
 * the same thing. The factories fill in kind, pid and key, and equality and hashing read those
 * alone, so elements built separately can still match.
 */
#include "platform/linux/banners/LinuxElement.h"

#include <functional>
#include <memory>

namespace quillmoor::linuxdesktop {

AXUIElement LinuxElement::application(ProcessId pid) {
    return AXUIElement(
        std::make_shared<LinuxElement>(Kind::application, pid, std::string(), AtspiRef()));
}

AXUIElement LinuxElement::host(ProcessId pid, std::string key) {
    return AXUIElement(std::make_shared<LinuxElement>(Kind::host, pid, std::move(key), AtspiRef()));
}

AXUIElement LinuxElement::banner(ProcessId pid, std::string key) {
    return AXUIElement(
        std::make_shared<LinuxElement>(Kind::banner, pid, std::move(key), AtspiRef()));
}

AXUIElement LinuxElement::accessible(ProcessId pid, AtspiRef object) {
    // An object path starts with a slash and a bus name holds none, so the joined key is
    // unambiguous: ":1.42" and "/a/7" give ":1.42/a/7". It is built before the reference is moved
    // away below.
    std::string key = busNameOf(object.get()) + objectPathOf(object.get());
    return AXUIElement(
        std::make_shared<LinuxElement>(Kind::accessible, pid, std::move(key), std::move(object)));
}

const LinuxElement* LinuxElement::of(const AXUIElement& element) {
    return dynamic_cast<const LinuxElement*>(element.identity());
}

LinuxElement::LinuxElement(Kind kind, ProcessId pid, std::string key, AtspiRef object)
    : kind_(kind), pid_(pid), key_(std::move(key)), object_(std::move(object)) {}

bool LinuxElement::sameElement(const AXElementIdentity& other) const {
    const auto* element = dynamic_cast<const LinuxElement*>(&other);
    if (element == nullptr || element->kind_ != kind_ || element->key_ != key_) {
        return false;
    }
    // Bus names are unique for the life of the bus, so an accessible needs no pid.
    return kind_ == Kind::accessible || element->pid_ == pid_;
}

std::size_t LinuxElement::hashValue() const {
    std::size_t hash = std::hash<std::string>{}(key_);
    hash ^= static_cast<std::size_t>(kind_) * 0x9e3779b97f4a7c15ULL;
    // Leaves the pid out exactly where sameElement ignores it; otherwise equal accessibles with
    // different pids could hash apart and a hashed lookup would miss.
    if (kind_ != Kind::accessible) {
        hash ^= std::hash<ProcessId>{}(pid_) << 1;
    }
    return hash;
}

}  // namespace quillmoor::linuxdesktop
