/*
 * Wraps the Linux desktop layer as a DesktopHost: the info dictionary goes in through the options
 * at construction, and the layer's messages go to the debug log once one is given.
 */
#include "app/LinuxDesktopHost.h"

#include "platform/linux/LinuxDesktop.h"

namespace quillmoor::app {

namespace {

class LinuxDesktopHost final : public DesktopHost {
  public:
    // A session where banners cannot be moved (Wayland) is told by the status.
    explicit LinuxDesktopHost(const InfoDictionary& info) : linux_(options(info)) {}

    const Desktop& desktop() const override { return linux_.desktop(); }

    void useLog(DebugLog& log) override {
        linux_.setDiagnostics([&log](LogLevel level, const std::string& message) {
            // Only errors keep their rank; every other level is logged as debug.
            if (level == LogLevel::error) {
                log.logError(message);
            } else {
                // The callable refers to the message by reference, so it is good only during this
                // call.
                log.logDebug([&message] { return message; });
            }
        });
    }

  private:
    // Static because it runs while linux_ is still being constructed.
    static linuxdesktop::LinuxDesktop::Options options(const InfoDictionary& info) {
        linuxdesktop::LinuxDesktop::Options result;
        result.info = info;
        return result;
    }

    linuxdesktop::LinuxDesktop linux_;
};

}  // namespace

std::unique_ptr<DesktopHost> makeLinuxDesktopHost(const InfoDictionary& info) {
    return std::make_unique<LinuxDesktopHost>(info);
}

}  // namespace quillmoor::app
