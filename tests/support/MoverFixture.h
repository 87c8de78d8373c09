#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DebugLogFixture.h"
#include "engine/NotificationMover.h"

namespace quillmoor::testing {

// One simulated desktop, its debug log and a mover made on demand. Each test gets its own.
class MoverFixture : public DebugLogFixture {
  protected:
    std::shared_ptr<NotificationMover> mover;

    ~MoverFixture() override { mover.reset(); }

    NotificationMover& makeMover() {
        mover = NotificationMover::create(sim.desktop(), log);
        return *mover;
    }

    AXUIElement element(sim::SimElement& node) { return sim.accessibility.element(node); }
};

}  // namespace quillmoor::testing
