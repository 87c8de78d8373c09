#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SimDesktopFixture.h"
#include "diagnostics/DebugLog.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor::testing {

// One simulated desktop and its debug log. Each test gets its own.
class DebugLogFixture : public SimDesktopFixture {
  protected:
    DebugLog log{sim.systemLog, sim.folders, sim.workspace, sim.scheduler, sim.bundle};

    // The log file's contents, or "" when there is none.
    std::string logFileText() const {
        std::ifstream in(home.logFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The messages written to the system log, in order.
    std::vector<std::string> systemLogMessages() const {
        std::vector<std::string> messages;
        for (const auto& e : sim.systemLog.entries) {
            messages.push_back(e.message);
        }
        return messages;
    }

    void turnOnDebugLog() { log.setDebugLogActive(true); }
};

}  // namespace quillmoor::testing
