// The shell in the user's language: every text it shows goes through translation, and the
// German and French translations are there for each of them.
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include "AppFixture.h"
#include "MarkingTranslator.h"
#include "app/AboutView.h"
#include "app/AppWindows.h"
#include "app/ExternalLink.h"
#include "app/MenuBarContentView.h"
#include "app/OtherAppRow.h"
#include "app/OtherApps.h"
#include "app/TrayPresence.h"

namespace quillmoor {
namespace {

using testing::MarkingTranslator;

// Installed for one test, and taken away again whatever happens.
class InstalledTranslator {
  public:
    // Keeps only a reference, and Qt does not take ownership either, so the translator must
    // outlive this object. Declaring it before this one in the same scope is enough: locals are
    // destroyed in reverse order.
    explicit InstalledTranslator(QTranslator& translator) : translator_(translator) {
        QCoreApplication::installTranslator(&translator_);
    }
    ~InstalledTranslator() { QCoreApplication::removeTranslator(&translator_); }

  private:
    QTranslator& translator_;
};

class Translation : public testing::AppFixture {
  protected:
    // Every menu entry with text, submenus' too, but the status lines: those are the
    // desktop's, and the simulated desktop keeps its texts as they are.
    std::vector<QAction*> entries(const QMenu& menu) {
        // Collected depth first: a submenu's own entry comes first, then what it holds, then the
        // entry after it.
        std::vector<QAction*> found;
        for (QAction* action : menu.actions()) {
            // A skipped action is not descended into either, so a submenu without a title would
            // hide its entries from the check.
            if (action->isSeparator() || action->text().isEmpty() ||
                shell->menu().isStatusLine(action)) {
                continue;
            }
            found.push_back(action);
            if (action->menu() != nullptr) {
                const std::vector<QAction*> inner = entries(*action->menu());
                found.insert(found.end(), inner.begin(), inner.end());
            }
        }
        return found;
    }

    // Waits until the window is really on screen, so that callers can read its labels or grab it.
    // The wait is checked with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that
    // returns a value.
    app::AboutView& openAbout() {
        shell->windows().openWindow(QString::fromLatin1(app::aboutWindowIdentifier));
        app::AboutView* about = shell->windows().aboutWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
        return *about;
    }
};

TEST_F(Translation, NoTextTheShellShowsBypassesTranslation) {
    MarkingTranslator marking;
    // In place before the shell starts, so that texts made once at launch also pass through the
    // translator.
    InstalledTranslator installed(marking);
    launchedShell();

    const std::vector<QAction*> shown = entries(menu());
    // A lower bound, so that the loop below cannot pass merely because the menu came back empty or
    // nearly so.
    EXPECT_GE(shown.size(), 19u);  // the commands, the heading, the nine placements, the submenu's
    // A placement's name may be followed by the desktop's word for its own placement.
    for (const QAction* entry : shown) {
        EXPECT_TRUE(entry->text().startsWith(QStringLiteral("⟦")) &&
                    entry->text().contains(QStringLiteral("⟧")))
            << entry->text().toStdString();
    }
    const QString summary = shell->menu().summary();
    // Only the summary's first line is checked: section 0 to 0 is the text before the first line
    // break, or all of it when there is none.
    EXPECT_TRUE(MarkingTranslator::marked(summary.section(QLatin1Char('\n'), 0, 0)))
        << summary.toStdString();

    app::AboutView& about = openAbout();
    EXPECT_TRUE(MarkingTranslator::marked(about.window()->windowTitle()));
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        const QString text = label->text();
        // The programs' names and the maker's addresses are the same in every language.
        const bool name = text == QLatin1String("Quillmoor") ||
                          std::any_of(app::otherApps().begin(), app::otherApps().end(),
                                      [&](const app::OtherApp& other) {
                                          return text.toStdString() == other.name;
                                      });
        // Links are left out here because the next loop checks them by their title.
        if (text.isEmpty() || name || qobject_cast<const app::ExternalLink*>(label) != nullptr) {
            continue;
        }
        EXPECT_TRUE(MarkingTranslator::marked(text)) << text.toStdString();
    }
    for (const app::ExternalLink* link : about.findChildren<app::ExternalLink*>()) {
        const QString title = QString::fromStdString(link->title());
        // A title that holds the address is shown as it is; any other link title is wording and
        // must be marked.
        if (!title.contains(QLatin1String("vellacott.app"))) {
            EXPECT_TRUE(MarkingTranslator::marked(title)) << title.toStdString();
        }
    }
    for (const app::OtherAppRow* row : about.findChildren<app::OtherAppRow*>()) {
        EXPECT_TRUE(MarkingTranslator::marked(row->accessibleDescription()));
        // Only the closing mark is required, so the name may begin with something untranslated,
        // but must end in translated text.
        EXPECT_TRUE(row->accessibleName().endsWith(QStringLiteral("⟧")))
            << row->accessibleName().toStdString();
    }

    // The banners the shell posts of its own.
    for (const bool inTray : {true, false}) {
        // The first line must be marked as a whole and the text must end inside a mark. Lines
        // between are not checked, as the welcome without an icon has the command "quillmoor
        // --placement bottomRight" on a line of its own.
        const QString welcome = QString::fromStdString(app::TrayPresence::welcomeText(inTray));
        EXPECT_TRUE(MarkingTranslator::marked(welcome.section(QLatin1Char('\n'), 0, 0)));
        EXPECT_TRUE(welcome.endsWith(QStringLiteral("⟧"))) << welcome.toStdString();
    }
    for (const std::string_view text :
         {app::TrayPresence::noTrayTitle, app::TrayPresence::alreadyRunningTitle,
          app::TrayPresence::iconHint, app::TrayPresence::commandLineHint}) {
        // The constants hold the untranslated wording; what the user reads is the result of
        // shown(), so that is what must be marked.
        EXPECT_TRUE(
            MarkingTranslator::marked(QString::fromStdString(app::TrayPresence::shown(text))));
    }
}

TEST_F(Translation, GermanAndFrenchWordTheMenuAndAbout) {
    const struct {
        const char* language;
        const char* quit;
        const char* heading;
        const char* about;
    } cases[] = {
        {"de", "Quillmoor beenden", "Ort", "Über Quillmoor"},
        {"fr", "Quitter Quillmoor", "Emplacement", "À propos de Quillmoor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QTranslator translator;
        // Looks for "quillmoor_de" or "quillmoor_fr" in the translations folder, where Qt also
        // tries the name with ".qm" added. A failed load ends the test before a shell is started.
        ASSERT_TRUE(translator.load(QStringLiteral("quillmoor_") + QLatin1String(c.language),
                                    QStringLiteral(QUILLMOOR_TRANSLATIONS_DIR)));
        InstalledTranslator installed(translator);
        launchedShell();
        const std::vector<std::string> lines = testing::visibleEntries(menu());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.quit), lines.end());
        // The helper puts "heading: " before a heading's text, so German is looked up as "heading:
        // Ort".
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("heading: ") + c.heading),
                  lines.end());
        testing::saveRendering(menu().grab().toImage(),
                               (std::string("menu-") + c.language + ".png").c_str());
        app::AboutView& about = openAbout();
        EXPECT_EQ(about.window()->windowTitle().toStdString(), c.about);
        testing::saveRendering(about.grab().toImage(),
                               (std::string("about-") + c.language + ".png").c_str());
        // The shell goes while its translator is still installed, and before the next round
        // launches one in the other language. Left to the end of the round, the translator would
        // be removed under a living shell, and Qt would send its windows a language change.
        shell.reset();
    }
}

}  // namespace
}  // namespace quillmoor
