#pragma once

#include <memory>

#include "diagnostics/DebugLog.h"
#include "platform/ApplicationBundle.h"
#include "platform/Desktop.h"

namespace quillmoor::app {

// Owns the platform services the program runs on and hands them out as one Desktop. Made
// after the QApplication and destroyed before it; the desktop it hands out lives as long as
// the host.
class DesktopHost {
  public:
    virtual ~DesktopHost() = default;
    virtual const Desktop& desktop() const = 0;
    // From now on the platform's own troubles go to the program's debug log, which must
    // outlive the host. Until then they go to the system log only.
    virtual void useLog(DebugLog& /*log*/) {}
};

// The desktop the program runs on, with `info` as the application's info dictionary.
std::unique_ptr<DesktopHost> makeDesktopHost(const InfoDictionary& info);

}  // namespace quillmoor::app
