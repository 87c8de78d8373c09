/*
 * Presents a simulated desktop through the same Desktop interface the application uses elsewhere,
 * driven by the real Qt loop. The host owns the simulation, the loop scheduler and a wrapper
 * around the simulated notification centre, and bundles references to them for the application.
 * Calls that expect an answer pass through the wrapper to the simulation, and the wrapper then
 * schedules a run of the simulated clock.
 */
#include "app/SimulatedDesktopHost.h"

#include <QDebug>

#include "platform/linux/QtMainThreadScheduler.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor::app {

namespace {

// The simulated notification centre answers through the simulated clock; running that
// clock's due work on the Qt loop right after each call delivers the answers the way a real
// service would, later and on the main thread.
class PromptNotificationCenter final : public UserNotificationCenter {
  public:
    PromptNotificationCenter(sim::SimDesktop& sim, MainThreadScheduler& loop)
        : sim_(sim), loop_(loop) {}

    void requestAuthorization(
        unsigned options,
        std::function<void(bool, std::optional<std::string>)> completion) override {
        sim_.notifications.requestAuthorization(options, std::move(completion));
        deliverAnswers();
    }

    void add(const NotificationRequest& request,
             std::function<void(std::optional<std::string>)> completion) override {
        qInfo().noquote() << "simulated desktop: notification" << request.identifier.c_str() << "-"
                          << request.title.c_str() << "-" << request.body.c_str();
        sim_.notifications.add(request, std::move(completion));
        deliverAnswers();
    }

    // Only stores the handler; there is no completion to deliver, so no run is scheduled.
    void setPresentationHandler(std::function<unsigned()> handler) override {
        sim_.notifications.setPresentationHandler(std::move(handler));
    }

  private:
    // Called after the simulation has taken the request, so its answer can be among the work that
    // is due. The lambda captures the simulation and not this wrapper; the run covers whatever is
    // due, not just the latest answer.
    void deliverAnswers() {
        loop_.runAfter(Milliseconds{0}, [&sim = sim_] { sim.scheduler.runDue(); });
    }

    sim::SimDesktop& sim_;
    MainThreadScheduler& loop_;
};

class SimulatedDesktopHost final : public DesktopHost {
  public:
    // Everything in the desktop comes from the simulation except the notification wrapper and the
    // Qt loop scheduler, which fills two places.
    SimulatedDesktopHost(const std::filesystem::path& home, const InfoDictionary& info)
        : sim_(home),
          notifications_(sim_, loop_),
          desktop_{sim_.accessibility, sim_.workspace, sim_.screens,   sim_.settings,
                   sim_.loginItems,    notifications_, sim_.systemLog, sim_.bundle,
                   sim_.folders,       loop_,          loop_,          sim_.bannerProcess} {
        sim_.bundle.info = info;
    }

    const Desktop& desktop() const override { return desktop_; }

  private:
    // The order matters: members are constructed from top to bottom, the wrapper needs the
    // simulation and the loop, and the desktop needs all three. Destruction runs the other way.
    sim::SimDesktop sim_;
    linuxdesktop::QtMainThreadScheduler loop_;
    PromptNotificationCenter notifications_;
    Desktop desktop_;
};

}  // namespace

std::unique_ptr<DesktopHost> makeSimulatedDesktopHost(const std::filesystem::path& home,
                                                      const InfoDictionary& info) {
    return std::make_unique<SimulatedDesktopHost>(home, info);
}

}  // namespace quillmoor::app
