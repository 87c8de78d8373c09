#pragma once

#include "MoverFixture.h"

namespace quillmoor::testing {

// A notification centre running on the simulated desktop (one 1440x900 screen), with helpers
// to add banner windows and to check the mover's attachment invariants.
class NotificationCenterFixture : public MoverFixture {
  protected:
    sim::SimElement& app = sim.launchNotificationCenter();

    // Where the system shows a host window of 400x300: the top right corner, under the menu bar.
    static constexpr Rect systemFrame = Rect::make(1040, 25, 400, 300);
    // Where top centre puts that window: the banner's 356 centred on 1440, keeping its height.
    static constexpr Point topCenterOrigin{514, 25};

    // A host window with one banner at the system's spot: 16 from its right edge, at its top.
    sim::SimElement& addBannerWindow(const Rect& frame = systemFrame) {
        sim::SimElement& window = ax.addWindow(app, frame);
        sim::SimElement& banner = ax.addChild(window);
        banner.subrole = "AXNotificationCenterBanner";
        banner.setFrame(Rect::make(frame.maxX() - 16 - 356, frame.minY(), 356, 76));
        return window;
    }

    // A mover that has started and finished the work its start scheduled at once.
    NotificationMover& startedMover() {
        makeMover();
        mover->start();
        sim.scheduler.runDue();
        return *mover;
    }

    void advance(long milliseconds) {
        sim.scheduler.advanceBy(std::chrono::milliseconds{milliseconds});
    }

    // Attached: observer, pid and application element all present; detached: all absent, no
    // window observed, and no window tracked but those still displaced.
    void expectInvariants() const {
        const bool attached = mover->hasObserver();
        EXPECT_EQ(mover->observedPID().has_value(), attached);
        EXPECT_EQ(mover->appElement().has_value(), attached);
        if (!attached) {
            for (const auto& [window, record] : mover->hosts()) {
                EXPECT_TRUE(record.isMoved);
            }
            EXPECT_TRUE(mover->observedWindows().empty());
            EXPECT_FALSE(mover->immovableReason());
        }
    }
};

}  // namespace quillmoor::testing
