#pragma once

#include <string>

#include "platform/Accessibility.h"
#include "platform/linux/atspi/AtspiClient.h"

namespace quillmoor::linuxdesktop {

// What an element handed to the engine stands for.
//  - application: the notification daemon's process, by its pid;
//  - host: the banner host of one screen in that process, by the screen's key;
//  - banner: one of the daemon's banner windows on a host, by its key in BannerHosts;
//  - accessible: an element of the daemon on the accessibility bus (anything inside a
//    banner window), by its bus name and object path.
class LinuxElement final : public AXElementIdentity {
  public:
    enum class Kind { application, host, banner, accessible };

    static AXUIElement application(ProcessId pid);
    static AXUIElement host(ProcessId pid, std::string key);
    static AXUIElement banner(ProcessId pid, std::string key);
    static AXUIElement accessible(ProcessId pid, AtspiRef object);

    // The element's identity, or none when it was not made here.
    static const LinuxElement* of(const AXUIElement& element);

    LinuxElement(Kind kind, ProcessId pid, std::string key, AtspiRef object);

    Kind kind() const { return kind_; }
    ProcessId pid() const { return pid_; }
    const std::string& key() const { return key_; }
    AtspiAccessible* object() const { return object_.get(); }

    bool sameElement(const AXElementIdentity& other) const override;
    std::size_t hashValue() const override;

  private:
    Kind kind_;
    ProcessId pid_;
    std::string key_;
    AtspiRef object_;
};

}  // namespace quillmoor::linuxdesktop
