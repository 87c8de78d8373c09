/*
 * Builds the platform services in dependency order, wires them together and hands them out as one
 * Desktop. Results of banner moves flow from the accessibility layer to the banner status, and a
 * screen change flows to the accessibility layer and then to the workspace. The services share one
 * diagnostic sink, which is a member declared before them, so it is there before the first service
 * is made and goes after the last.
 */
#include "platform/linux/LinuxDesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace quillmoor::linuxdesktop {

namespace {
// An empty path from Qt falls back to the bare name "quillmoor", so that the autostart entry still
// gets a program to start.
std::filesystem::path runningExecutable() {
    const QString path = QCoreApplication::applicationFilePath();
    return XdgAutostart::programToStart(path.isEmpty() ? std::string("quillmoor")
                                                       : path.toStdString());
}
LinuxBannerStatus::Probes statusProbes() {
    LinuxBannerStatus::Probes probes;
    probes.qtPlatform = QGuiApplication::platformName().toStdString();
    probes.waylandSession = inWaylandSession();
    return probes;
}
}  // namespace

LinuxDesktop::LinuxDesktop() : LinuxDesktop(Options{}) {}

LinuxDesktop::LinuxDesktop(Options options)
    : scheduler_(std::make_unique<QtMainThreadScheduler>()),
      systemLog_(std::make_unique<JournalSystemLog>()),
      client_(std::make_unique<AtspiClient>(options.accessibilityCalls)),
      screens_(std::make_unique<QtScreens>()),
      accessibility_(std::make_unique<LinuxAccessibility>(*client_, *scheduler_, diagnostics_)),
      workspace_(std::make_unique<LinuxWorkspace>(diagnostics_)),
      settings_(
          std::make_unique<IniSettingsStore>(options.settingsFile, diagnostics_, *scheduler_)),
      loginItems_(std::make_unique<XdgAutostart>(
          options.autostartEntry,
          options.executable.empty() ? runningExecutable() : options.executable, diagnostics_)),
      notifications_(std::make_unique<DBusNotificationCenter>()),
      bundle_(std::make_unique<LinuxBundle>(std::move(options.info))),
      folders_(std::make_unique<XdgUserFolders>()),
      bannerStatus_(std::make_unique<LinuxBannerStatus>(*scheduler_, statusProbes(), diagnostics_)),
      placementMeans_(std::make_unique<LinuxPlacementMeans>(diagnostics_)),
      desktop_{*accessibility_, *workspace_,    *screens_,       *settings_, *loginItems_,
               *notifications_, *systemLog_,    *bundle_,        *folders_,  *scheduler_,
               *scheduler_,     *bannerStatus_, *placementMeans_} {
    // Until this line the sink is empty. It is filled before the handlers below are set, so what
    // they report has somewhere to go.
    setDiagnostics(nullptr);
    client_->setDiagnostics([this](LogLevel level, const std::string& message) {
        if (diagnostics_) {
            diagnostics_(level, message);
        }
    });
    accessibility_->setMovabilityHandler([this](ProcessId pid, BannerMovability movability) {
        bannerStatus_->setMovability(pid, movability);
    });
    // The change handler runs only for later changes, so the first layout is handed over here.
    accessibility_->setLayout(screens_->layout());
    screens_->setChangeHandler([this] { screensChanged(); });
}

LinuxDesktop::~LinuxDesktop() = default;

// The sink is replaced in place, because the settings store holds a reference to diagnostics_. An
// empty sink brings back the default, which passes errors to the system log and drops every lower
// level.
void LinuxDesktop::setDiagnostics(DiagnosticSink sink) {
    if (sink) {
        diagnostics_ = std::move(sink);
        return;
    }
    // The raw pointer stays good for the services declared after systemLog_, since they are
    // destroyed before it.
    JournalSystemLog* log = systemLog_.get();
    diagnostics_ = [log](LogLevel level, const std::string& message) {
        if (level == LogLevel::error) {
            log->write("Quillmoor", "desktop", level, message);
        }
    };
}

void LinuxDesktop::screensChanged() {
    // The hosts follow the screens first, so that the engine's re-evaluation sees them.
    accessibility_->setLayout(screens_->layout());
    workspace_->post(SystemEvent::screenParametersChanged);
}

}  // namespace quillmoor::linuxdesktop
