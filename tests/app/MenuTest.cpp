/*
 * Works the program's menu as a user would and compares it, entry by entry, with the text lines
 * that testing::visibleEntries makes of it. Control goes both ways: a triggered entry acts through
 * the mover or a service, and the simulated services show what arrived; a change made elsewhere
 * has to come back into the menu, its check marks and the icon's tooltip. Work on sim.scheduler
 * happens only when a test advances it or calls runDue, so a test that expects such a change must
 * do that before it looks.
 */
#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>

#include "AppFixture.h"
#include "app/AboutView.h"
#include "app/MenuBarContentView.h"

namespace quillmoor {
namespace {

using Lines = std::vector<std::string>;

// The nine options, with `checked` marked.
Lines placementLines(const std::string& checked) {
    // The heading takes index 0, so the options stand at 1 to 9 and a test can replace single
    // lines by number. A title that matches none of them, such as an empty one, leaves them all
    // unmarked.
    Lines lines{"heading: Placement"};
    for (const char* title :
         {"Top Left", "Top Center", "Top Right (System Default)", "Middle Left", "Center",
          "Middle Right", "Bottom Left", "Bottom Center", "Bottom Right"}) {
        // With "Center" given, the fifth option becomes "[x] Center" and "Top Center" stays "[ ]
        // Top Center", as whole titles are compared.
        lines.push_back((title == checked ? "[x] " : "[ ] ") + std::string(title));
    }
    return lines;
}

Lines concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// What follows the placements in each full listing, beginning with the divider that closes them.
// Entries inside the submenu are indented by two spaces.
const Lines lowerEntries = {"---",
                            "Show Test Notification",
                            "[ ] Launch at Login",
                            "---",
                            "submenu: Troubleshooting",
                            "  [ ] Debug Logging",
                            "  Dump Notification Windows to Log",
                            "  Show Log File",
                            "---",
                            "About Quillmoor…",
                            "Quit Quillmoor"};

class Menu : public testing::AppFixture {};

TEST_F(Menu, WithoutAccessOffersTheSettingsRightAfterTheStatus) {
    sim.accessibility.setTrusted(false);
    launchedShell();
    // No placement was stored by this test, so the one marked is the default, Top Center.
    EXPECT_EQ(
        testing::visibleEntries(menu()),
        concat({{"text: Accessibility access required", "Open Accessibility Settings…", "---"},
                placementLines("Top Center"),
                lowerEntries}));

    menu().popup(QPoint(0, 0));
    testing::saveRendering(menu().grab().toImage(), "menu.png");
    menu().hide();
}

TEST_F(Menu, WithAccessTheStatusIsFollowedByTheDivider) {
    sim.launchNotificationCenter();
    launchedShell();
    EXPECT_EQ(testing::visibleEntries(menu()),
              concat({{"text: Watching Notification Center", "---"},
                      placementLines("Top Center"),
                      lowerEntries}));

    menu().popup(QPoint(0, 0));
    testing::saveRendering(menu().grab().toImage(), "menu-trusted.png");
    menu().hide();
}

TEST_F(Menu, ADesktopsOwnMeansOffersWhatItNeedsAndOnlyThePlacementsItGives) {
    sim::SimDesktopPlacement& means = sim.placementMeans.desktopMeans;
    // Hands the placing of banners over to the desktop's own means; the status and the offered
    // command then come from `means` and no longer from the access check.
    sim.placementMeans.active = true;
    sim.accessibility.setTrusted(false);  // not needed where the desktop places banners
    means.statusText = "The extension is off";
    means.offerTitle = "Switch On the Extension";
    for (const Alignment column : {Alignment::start, Alignment::middle, Alignment::end}) {
        // The whole middle row is out of reach, in each of its three columns, so those placements
        // cannot be offered as choices.
        means.reaches[{column, Alignment::middle}] = PlacementReach::none;
    }
    launchedShell();
    Lines placements = placementLines("");
    // The desktop's own corner is top center here, so the note in brackets moves: top right loses
    // "(System Default)" and top center gets "(Desktop's own)" and the mark.
    placements[3] = "[ ] Top Right";
    placements[2] = "[x] Top Center (Desktop's own)";
    for (const int middle : {4, 5, 6}) {
        // Swaps the four characters "[ ] " for "text: ", so "[ ] Middle Left" becomes "text:
        // Middle Left": the entry is still listed, but as information that cannot be chosen.
        placements[static_cast<std::size_t>(middle)].replace(0, 4, "text: ");
    }
    EXPECT_EQ(testing::visibleEntries(menu()),
              concat({{"text: The extension is off", "Switch On the Extension", "---"},
                      placements,
                      lowerEntries}));

    shell->menu().offer()->trigger();
    EXPECT_EQ(means.offersAccepted, 1);
    means.offerTitle.reset();
    means.statusText = "Placing banners";
    // Changing the fields of the simulated means tells nobody; this call is what makes the menu
    // read them again. With the offer gone, the divider must follow the status directly.
    sim.placementMeans.changed();
    EXPECT_EQ(testing::visibleEntries(menu())[0], "text: Placing banners");
    EXPECT_EQ(testing::visibleEntries(menu())[1], "---");
    shell->menu().placementEntry(Placement::bottomLeft)->trigger();
    // A corner is given as column, then row: bottom left is start in the first and end in the
    // second.
    EXPECT_EQ(means.placed.back(), (StackCorner{Alignment::start, Alignment::end}));
}

TEST_F(Menu, FollowsAGrantWhileRunning) {
    sim.accessibility.setTrusted(false);
    launchedShell();
    sim.launchNotificationCenter();
    sim.accessibility.setTrusted(true);
    // One whole interval is enough for the poll to come round once, whenever within it the grant
    // was made.
    sim.scheduler.advanceBy(permissionPollInterval);  // the mover's poll notices the grant

    const Lines entries = testing::visibleEntries(menu());
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], "text: Watching Notification Center");
    EXPECT_EQ(entries[1], "---");
}

TEST_F(Menu, EveryCommandIsEnabledEveryOptionHasItsSymbolAndNoKeyIsShown) {
    makeShell();
    for (const QAction* action : menu().actions()) {
        if (!action->isVisible()) {
            continue;  // not in the menu now (Qt also reports it disabled)
        }
        const bool information =
            shell->menu().isStatusLine(action) || action->text() == QStringLiteral("Placement");
        // Checks both directions at once: a command that is disabled fails, and so does a status
        // line or heading that is enabled.
        EXPECT_EQ(action->isEnabled(), !information) << action->text().toStdString();
        // The panel draws its own copy of the menu, where no key of Quillmoor's can work.
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
    for (const Placement placement : allPlacements) {
        const QAction* option = shell->menu().placementEntry(placement);
        EXPECT_FALSE(option->icon().isNull()) << option->text().toStdString();
        // An icon can be non-null and still have nothing to draw, so the pixmap at menu size is
        // checked as well.
        EXPECT_FALSE(option->icon().pixmap(16, 16).isNull()) << option->text().toStdString();
    }
}

TEST_F(Menu, StatusLineAndHeadingAreInformationOnly) {
    sim.accessibility.setTrusted(false);  // a command right below the status line
    launchedShell();
    QMenu& shown = menu();
    QAction* status = shell->menu().statusLine();
    int chosen = 0;
    // QMenu::triggered covers every entry of the menu, so a click that chose a neighbour by
    // mistake would be counted too.
    QObject::connect(&shown, &QMenu::triggered, [&] { ++chosen; });
    shown.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));

    // Neither highlighted under the pointer nor chosen by a click, which leaves the menu open.
    const QPoint onStatus = shown.actionGeometry(status).center();
    QTest::mouseMove(&shown, onStatus);
    // Gives a highlight time to appear; checked at once, its absence would prove nothing.
    QTest::qWait(50);
    EXPECT_EQ(shown.activeAction(), nullptr);
    QTest::mouseClick(&shown, Qt::LeftButton, {}, onStatus);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(chosen, 0);

    // The arrow keys pass both by: the first stop is the command below the status line.
    std::vector<std::string> stops;
    // One press for each action, the skipped ones included, is at least as many as there are
    // stops, so the keys get past the heading as well as the status line.
    for (int i = 0; i < shown.actions().size(); ++i) {
        QTest::keyClick(&shown, Qt::Key_Down);
        ASSERT_NE(shown.activeAction(), nullptr);
        stops.push_back(shown.activeAction()->text().toStdString());
    }
    EXPECT_EQ(stops.front(), "Open Accessibility Settings…");
    for (const std::string& stop : stops) {
        EXPECT_NE(stop, "Accessibility access required");
        EXPECT_NE(stop, "Placement");
    }
    shown.hide();
}

TEST_F(Menu, MarksExactlyTheMoversPlacementAndWritesTheChoiceThrough) {
    // Stored before the launch, so that the placement comes from the settings and not from the
    // default.
    sim.settings.setString(placementKey, "bottomLeft");
    auto& app = launchedShell();
    // Collects every marked title and does not stop at the first, so that no mark and two marks
    // both show up as a wrong list.
    auto checkedTitles = [&] {
        Lines titles;
        for (const Placement placement : allPlacements) {
            if (app.menu().placementEntry(placement)->isChecked()) {
                titles.push_back(app.menu().placementEntry(placement)->text().toStdString());
            }
        }
        return titles;
    };
    EXPECT_EQ(checkedTitles(), Lines{"Bottom Left"});

    app.menu().placementEntry(Placement::center)->trigger();
    EXPECT_EQ(mover().placement(), Placement::center);
    EXPECT_EQ(sim.settings.string(placementKey), "center");
    EXPECT_EQ(checkedTitles(), Lines{"Center"});

    // Choosing the checked option again keeps it checked; the group never goes empty.
    app.menu().placementEntry(Placement::center)->trigger();
    EXPECT_EQ(checkedTitles(), Lines{"Center"});

    // The other direction: the menu has to follow the mover, not only its own clicks.
    mover().setPlacement(Placement::topRight);  // a change that does not come from the menu
    EXPECT_EQ(checkedTitles(), Lines{"Top Right (System Default)"});
}

TEST_F(Menu, ALongStatusTakesSeveralLinesEachWithTheWholeTextAsItsTooltip) {
    sim::SimDesktopPlacement& means = sim.placementMeans.desktopMeans;
    sim.placementMeans.active = true;
    means.statusText =
        "Add Quillmoor's modes to mako's config to place its banners, then run makoctl reload";
    launchedShell();
    const Lines entries = testing::visibleEntries(menu());
    ASSERT_GE(entries.size(), 4u);
    // The break falls between words. The first line has 41 characters and would have 47 with
    // "place" added; the rest fits on a second line of 42.
    EXPECT_EQ(Lines(entries.begin(), entries.begin() + 3),
              (Lines{"text: Add Quillmoor's modes to mako's config to",
                     "text: place its banners, then run makoctl reload", "---"}));
    EXPECT_EQ(shell->menu().statusLine()->toolTip().toStdString(), means.statusText);

    means.statusText = "Placing banners";
    sim.placementMeans.changed();
    // Lets work that the change may have put off run before the menu is read.
    sim.scheduler.runDue();
    const Lines after = testing::visibleEntries(menu());
    ASSERT_GE(after.size(), 2u);
    // The divider right after the first line shows that the second line of the longer status is
    // gone and not left behind empty or with its old text.
    EXPECT_EQ(Lines(after.begin(), after.begin() + 2), (Lines{"text: Placing banners", "---"}));
}

// A daemon may name itself anything: an "&" in its name is shown, not taken for a key's mark,
// and markup in it is shown as typed.
TEST_F(Menu, ADaemonsNameIsShownAsItIsInTheStatusAndItsTooltip) {
    sim::SimDesktopPlacement& means = sim.placementMeans.desktopMeans;
    sim.placementMeans.active = true;
    means.statusText = "Watching Tom&Jerry's <b>daemon</b>";
    launchedShell();
    const QAction* line = shell->menu().statusLine();
    // Qt derives iconText from the action's text by taking out the key marks. The name comes back
    // whole only if its "&" was doubled in the text; a single one would give "TomJerry's".
    EXPECT_EQ(line->iconText(), QStringLiteral("Watching Tom&Jerry's <b>daemon</b>"));
    QTextDocument tooltip;
    // Reads the tooltip as rich text, as Qt shows one that contains markup. Unescaped, the <b>
    // tags would be taken as formatting and be missing from the plain text.
    tooltip.setHtml(line->toolTip());
    EXPECT_EQ(tooltip.toPlainText(), QStringLiteral("Watching Tom&Jerry's <b>daemon</b>"));
}

TEST_F(Menu, TheIconsTooltipSaysWhereBannersGoAndTheStatus) {
    sim.accessibility.setTrusted(false);
    auto& app = launchedShell();
    // Reads the tooltip anew at each call, so each check below sees its present text.
    const auto tooltip = [&] { return app.statusItem().trayIcon().toolTip().toStdString(); };
    EXPECT_EQ(tooltip(), "Quillmoor: banners at Top Center\nAccessibility access required");
    app.menu().placementEntry(Placement::bottomLeft)->trigger();
    EXPECT_EQ(tooltip(), "Quillmoor: banners at Bottom Left\nAccessibility access required");
    // A change the menu did not make.
    sim.launchNotificationCenter();
    // The grant is noticed only by the mover's poll, hence the advance by one interval. The
    // placement line must stay as it was while the status line changes.
    sim.accessibility.setTrusted(true);
    sim.scheduler.advanceBy(permissionPollInterval);
    EXPECT_EQ(tooltip(), "Quillmoor: banners at Bottom Left\nWatching Notification Center");
}

TEST_F(Menu, ChosenPlacementMovesAnOpenBannerAtOnce) {
    // The banner is open before the program starts, so the launch itself has to find and move it.
    auto& window = addBannerWindow(sim.launchNotificationCenter());
    auto& app = launchedShell();
    ASSERT_EQ(window.position, (Point{514, 25}));  // top centre

    app.menu().placementEntry(Placement::topRight)->trigger();
    EXPECT_EQ(window.position, (Point{1040, 25}));  // back where the system put it
}

TEST_F(Menu, MarksThePlacementOfTheDaemonsOwnPositionWhereverItIs) {
    auto& window = addBannerWindow(sim.launchNotificationCenter());
    auto& app = launchedShell();
    const auto title = [&](Placement p) {
        return app.menu().placementEntry(p)->text().toStdString();
    };
    EXPECT_EQ(title(Placement::topRight), "Top Right (System Default)");

    // The daemon is seen to show banners at bottom left: that entry leaves them alone now,
    // and top right moves them there like any other.
    sim.accessibility.setOwnStackCorner(StackCorner{Alignment::start, Alignment::end});
    // The new corner alone changes nothing in the menu: the mover takes it in when it looks at a
    // window, which this call makes it do.
    mover().evaluateWindow(sim.accessibility.element(window));
    EXPECT_EQ(title(Placement::bottomLeft), "Bottom Left (System Default)");
    EXPECT_EQ(title(Placement::topRight), "Top Right");
    app.menu().placementEntry(Placement::bottomLeft)->trigger();
    EXPECT_EQ(window.position, (Point{1040, 25}));  // left where the daemon put it
}

TEST_F(Menu, SwitchesWriteThroughTheMover) {
    auto& app = launchedShell();

    // The entry, the mover and the simulated login item must all agree afterwards, so each of them
    // is checked.
    app.menu().launchAtLogin()->trigger();
    EXPECT_TRUE(mover().launchAtLogin());
    EXPECT_EQ(sim.loginItems.currentStatus, LoginItemStatus::enabled);
    EXPECT_TRUE(app.menu().launchAtLogin()->isChecked());

    app.menu().debugLogging()->trigger();
    EXPECT_TRUE(mover().debugLogging());
    EXPECT_EQ(sim.settings.boolean(debugLoggingKey), true);
    EXPECT_TRUE(app.shared().log().debugLogActive());
    EXPECT_TRUE(app.menu().debugLogging()->isChecked());

    // The same entry switches off again, and the debug log has to stop with it, not just the check
    // mark.
    app.menu().debugLogging()->trigger();
    EXPECT_FALSE(mover().debugLogging());
    EXPECT_FALSE(app.shared().log().debugLogActive());
    EXPECT_FALSE(app.menu().debugLogging()->isChecked());
}

TEST_F(Menu, RefusedLaunchAtLoginFlipsBack) {
    // Qt checks the entry as soon as it is triggered, before the service has answered, so after a
    // refusal the menu has to take the mark away itself.
    sim.loginItems.registerError = "The operation couldn’t be completed.";
    auto& app = launchedShell();

    app.menu().launchAtLogin()->trigger();
    EXPECT_FALSE(app.menu().launchAtLogin()->isChecked());
    EXPECT_FALSE(mover().launchAtLogin());
    // Taking the mark back must not count as another choice by the user: there is just the one
    // attempt to register.
    EXPECT_EQ(sim.loginItems.registerCalls, 1);
    EXPECT_EQ(systemLogMessages(),
              Lines{"Launch at login change failed: The operation couldn’t be completed."});
}

TEST_F(Menu, ActionsReachTheirServices) {
    sim.accessibility.setTrusted(false);
    auto& app = launchedShell();

    app.menu().openAccessibilitySettings()->trigger();
    EXPECT_EQ(sim.workspace.openedURLs,
              Lines{"x-apple.systempreferences:com.apple.preference.security?"
                    "Privacy_Accessibility"});

    const auto logFile = home.logFile();
    // The file must not exist yet, or the checks below could not show that the entry creates it.
    // It is made empty, so that there is something to reveal before anything was logged.
    ASSERT_FALSE(std::filesystem::exists(logFile));
    app.menu().showLogFile()->trigger();
    EXPECT_TRUE(std::filesystem::exists(logFile));
    EXPECT_EQ(std::filesystem::file_size(logFile), 0u);
    ASSERT_EQ(sim.workspace.revealed.size(), 1u);
    EXPECT_EQ(sim.workspace.revealed[0], std::vector<std::filesystem::path>{logFile});

    app.menu().dumpWindows()->trigger();
    EXPECT_EQ(sim.workspace.revealed.size(), 2u);  // the dump shows the log file itself
    // The file was empty a moment ago, so any size above 0 comes from the dump.
    EXPECT_GT(std::filesystem::file_size(logFile), 0u);
}

TEST_F(Menu, WhenNothingShowsTheLogFileTheUserIsToldWhereItIs) {
    sim.workspace.fileViewerFails = true;
    auto& app = launchedShell();
    // Looks the boxes up afresh at each call, by object name and only while visible, so a closed
    // box no longer counts even if it has not been deleted yet.
    auto notices = [] {
        std::vector<QMessageBox*> shown;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box != nullptr && box->isVisible() &&
                box->objectName() == QStringLiteral("logFileNotShown")) {
                shown.push_back(box);
            }
        }
        return shown;
    };
    app.menu().showLogFile()->trigger();
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_TRUE(
        notices()[0]->informativeText().contains(QString::fromStdString(home.logFile().string())));
    // A modal box would block the menu, and the next command is triggered while this one is still
    // open.
    EXPECT_FALSE(notices()[0]->isModal());
    testing::saveRendering(notices()[0]->grab().toImage(), "log-file-not-shown.png");

    app.menu().dumpWindows()->trigger();  // the dump shows the log file too
    // The second failure gets a box of its own; the first one was not closed and still counts.
    EXPECT_EQ(notices().size(), 2u);
    // The list was made before the loop began, so closing a box does not disturb the walk through
    // it.
    for (QMessageBox* box : notices()) {
        box->close();
    }

    // With the old boxes closed and the viewer working again, a box found now could only come from
    // this last command.
    sim.workspace.fileViewerFails = false;
    app.menu().showLogFile()->trigger();
    EXPECT_TRUE(notices().empty());
}

TEST_F(Menu, TestNotificationIsPostedByATaskOfItsOwn) {
    // Marks the welcome as already shown, so that the notifications counted below are those of the
    // test entry alone.
    sim.settings.setBool("hasShownWelcomeNotification", true);
    auto& app = launchedShell();

    app.menu().showTestNotification()->trigger();
    app.menu().showTestNotification()->trigger();
    EXPECT_TRUE(sim.notifications.authorizationRequests.empty());  // the entry returns at once
    sim.scheduler.runDue();
    ASSERT_EQ(sim.notifications.posted.size(), 2u);
    // Each choice makes a notification with its own identifier, so the second stands beside the
    // first and does not replace it.
    EXPECT_NE(sim.notifications.posted[0].identifier, sim.notifications.posted[1].identifier);
}

TEST_F(Menu, TestNotificationBeforeLaunchMakesTheNotifier) {
    auto& app = makeShell();  // the event loop has not run: no launch yet
    ASSERT_FALSE(app.shared().hasNotifier());
    // The notifier is otherwise made during the launch, so the entry has to make it on demand when
    // it is chosen earlier.
    app.menu().showTestNotification()->trigger();
    EXPECT_TRUE(app.shared().hasNotifier());
    sim.scheduler.runDue();
    // runDue does not move the time forward, and no launch has taken place, so the single
    // notification is the test one and not the welcome.
    EXPECT_EQ(sim.notifications.posted.size(), 1u);
}

TEST_F(Menu, AboutOpensOneWindowAndBringsItForward) {
    auto& app = launchedShell();
    app.menu().about()->trigger();
    QWidget* first = app.windows().aboutWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("About Quillmoor"));

    app.menu().about()->trigger();
    EXPECT_EQ(app.windows().aboutWindow(), first);
    // Counts windows by title among all of the application's, because aboutWindow() names just one
    // and would not reveal a second.
    int aboutWindows = 0;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        aboutWindows +=
            window->windowTitle() == QStringLiteral("About Quillmoor") && window->isVisible();
    }
    EXPECT_EQ(aboutWindows, 1);

    // Closing, as the window's close control does, ends the window and not the program.
    QTimer::singleShot(0, first, [first] { first->close(); });
    // The program forgets the window only once the event loop has run, so this waits and does not
    // check straight after the close.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return app.windows().aboutWindow() == nullptr; }));
    EXPECT_FALSE(app.hasTerminated());
    // Opening again after a close has to give a visible window, not the closed one still
    // remembered.
    app.menu().about()->trigger();
    ASSERT_NE(app.windows().aboutWindow(), nullptr);
    EXPECT_TRUE(app.windows().aboutWindow()->isVisible());
}

}  // namespace
}  // namespace quillmoor
