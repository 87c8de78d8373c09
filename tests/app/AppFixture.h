#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "QtEventLoop.h"
#include "TempHome.h"
#include "app/MyApp.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor::testing {

// The whole shell on a simulated desktop of its own. The shell's launch runs once the Qt
// event loop turns; engine time is the simulated desktop's virtual clock.
class AppFixture : public ::testing::Test {
  protected:
    TempHome home;
    sim::SimDesktop sim{home.path()};
    std::unique_ptr<app::MyApp> shell;

    ~AppFixture() override { shell.reset(); }

    app::MyApp& makeShell() {
        shell = std::make_unique<app::MyApp>(sim.desktop());
        return *shell;
    }

    // A shell that has finished launching, with the work its launch scheduled at once done.
    app::MyApp& launchedShell() {
        makeShell();
        EXPECT_TRUE(runEventLoopUntil([&] { return shell->hasFinishedLaunching(); }));
        sim.scheduler.runDue();
        return *shell;
    }

    NotificationMover& mover() { return *shell->shared().mover(); }
    QMenu& menu() { return *shell->menu().menu(); }

    // A notification-centre window of 400x300 at the system's spot (top right, under the
    // menu bar) showing one 356x76 banner 16 from its right edge.
    sim::SimElement& addBannerWindow(sim::SimElement& notificationCenter) {
        const Rect frame = Rect::make(1040, 25, 400, 300);
        sim::SimElement& window = sim.accessibility.addWindow(notificationCenter, frame);
        sim::SimElement& banner = sim.accessibility.addChild(window);
        banner.subrole = "AXNotificationCenterBanner";
        banner.setFrame(Rect::make(frame.maxX() - 16 - 356, frame.minY(), 356, 76));
        return window;
    }

    std::vector<std::string> systemLogMessages() const {
        std::vector<std::string> messages;
        for (const auto& entry : sim.systemLog.entries) {
            messages.push_back(entry.message);
        }
        return messages;
    }
};

// The menu as a person reads it: one line per visible entry. Inactive lines read "text: …",
// or "heading: …" when bold, dividers "---", switches and options "[x] …" or "[ ] …".
inline std::vector<std::string> visibleEntries(const QMenu& menu) {
    std::vector<std::string> lines;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible()) {
            continue;
        }
        const std::string text = action->text().toStdString();
        if (action->menu() != nullptr) {
            lines.push_back("submenu: " + text);
            for (const std::string& line : visibleEntries(*action->menu())) {
                lines.push_back("  " + line);
            }
        } else if (action->isSeparator()) {
            lines.push_back(text.empty() ? "---" : "section: " + text);
        } else if (!action->isEnabled()) {
            lines.push_back((action->font().bold() ? "heading: " : "text: ") + text);
        } else if (action->isCheckable()) {
            lines.push_back((action->isChecked() ? "[x] " : "[ ] ") + text);
        } else {
            lines.push_back(text);
        }
    }
    return lines;
}

// Saves a picture into the test build folder for people to look at.
inline void saveRendering(const QImage& image, const char* fileName) {
    const QString path = QStringLiteral(QUILLMOOR_TEST_OUTPUT_DIR "/") + QLatin1String(fileName);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

}  // namespace quillmoor::testing
