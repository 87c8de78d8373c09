#include "app/LinuxDesktopHost.h"

#include <QGuiApplication>

#include "platform/linux/LinuxDesktop.h"

namespace quillmoor::app {

namespace {

class LinuxDesktopHost final : public DesktopHost {
  public:
    explicit LinuxDesktopHost(const InfoDictionary& info) : linux_(options(info)) {
        // Wayland compositors do not let one client move another's windows.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            desktop().systemLog.write("Quillmoor", "desktop", LogLevel::error,
                                      "not an X11 session (Qt platform " +
                                          QGuiApplication::platformName().toStdString() +
                                          "); banners cannot be moved");
        }
    }

    const Desktop& desktop() const override { return linux_.desktop(); }

    void useLog(DebugLog& log) override {
        linux_.setDiagnostics([&log](LogLevel level, const std::string& message) {
            if (level == LogLevel::error) {
                log.logError(message);
            } else {
                log.logDebug([&message] { return message; });
            }
        });
    }

  private:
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
