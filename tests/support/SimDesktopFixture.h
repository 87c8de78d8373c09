#pragma once

#include <gtest/gtest.h>

#include "TempHome.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor::testing {

// A simulated desktop of the test's own, with helpers for building accessibility trees.
class SimDesktopFixture : public ::testing::Test {
  protected:
    TempHome home;
    sim::SimDesktop sim{home.path()};
    sim::SimAccessibility& ax = sim.accessibility;

    // A chain of `length` plain elements below `parent`; returns the last.
    sim::SimElement& chain(sim::SimElement& parent, int length) {
        sim::SimElement* e = &parent;
        for (int i = 0; i < length; ++i) {
            e = &ax.addChild(*e);
        }
        return *e;
    }
};

}  // namespace quillmoor::testing
