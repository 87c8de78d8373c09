/*
 * Tests the About window's content, layout, links, rows and accessibility against the simulated
 * desktop. Some tests build an AboutView, a link or a row directly on the simulated workspace,
 * while those about focus and closing open the window through the shell. Clicks, key presses and
 * accessibility actions are judged by the addresses that end up in the workspace's openedURLs, so
 * no browser is involved. States that settle through the Qt event loop are polled for rather than
 * read at once.
 */
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QUrl>

#include "AppFixture.h"
#include "app/AboutView.h"
#include "app/Artwork.h"
#include "app/DecorativeImage.h"
#include "app/ExternalLink.h"
#include "app/OtherAppRow.h"
#include "app/VersionText.h"

namespace quillmoor {
namespace {

using app::AboutView;
using app::ExternalLink;
using app::OtherAppRow;

class About : public testing::AppFixture {
  protected:
    void SetUp() override {
        makeShell();  // the shell's application icon and accessibility views
    }

    // Builds the view outside the shell's window handling and waits until it is exposed, so that
    // geometry and renderings read afterwards belong to a laid-out window. The caller owns the
    // view.
    std::unique_ptr<AboutView> shownView() {
        auto view = std::make_unique<AboutView>(sim.workspace, sim.bundle);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // A label that is not found gives a marker text, so the comparison fails with a readable
    // message instead of a null dereference.
    static QString labelText(const QWidget& view, const char* name) {
        const auto* label = view.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }
};

TEST_F(About, ShowsTheProgramItsLinksAndTheOtherApps) {
    auto view = shownView();
    testing::saveRendering(view->grab().toImage(), "about.png");

    EXPECT_EQ(view->width(), 440);
    EXPECT_EQ(view->layout()->contentsMargins(), QMargins(24, 24, 24, 24));
    EXPECT_EQ(view->layout()->spacing(), 20);
    EXPECT_EQ(view->findChild<app::DecorativeImage*>(QStringLiteral("icon"))->size(),
              QSize(96, 96));
    EXPECT_EQ(labelText(*view, "name"), QStringLiteral("Quillmoor"));
    EXPECT_EQ(labelText(*view, "version"), QStringLiteral("Version 1.0 (1)"));
    EXPECT_EQ(labelText(*view, "description"),
              QStringLiteral("Puts your desktop’s notification banners where you want them."));
    EXPECT_EQ(labelText(*view, "heading"), QStringLiteral("More apps by Vellacott"));
    // Every text holds on this desktop: none names another system or its parts.
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        for (const char* foreign : {"Mac", "menu bar", "Notification Center", "Finder"}) {
            EXPECT_FALSE(label->text().contains(QLatin1String(foreign)))
                << label->text().toStdString();
        }
    }

    const auto links = view->findChildren<ExternalLink*>();
    // Stops the test here on a wrong count, because links.back() below needs a list that is not
    // empty.
    ASSERT_EQ(links.size(), 3);
    for (const ExternalLink* link : links) {
        EXPECT_TRUE(link->isVisible()) << link->title();
        const QUrl url(QString::fromStdString(link->urlString()));
        EXPECT_TRUE(url.host().endsWith(QStringLiteral("vellacott.app"))) << link->urlString();
        // The link to all apps is titled with words, so it is left out of the comparison between
        // title and host.
        if (link->objectName() != QStringLiteral("seeAll")) {
            EXPECT_EQ(QString::fromStdString(link->title()), url.host());  // titled by host
        }
    }
    EXPECT_EQ(links.back()->title(), "See all apps…");

    const auto rows = view->findChildren<OtherAppRow*>();
    ASSERT_EQ(rows.size(), 5);
    // The set drops duplicates, so its size reaches 5 at the end only if the five names differ.
    std::set<std::string> names;
    for (const OtherAppRow* row : rows) {
        names.insert(row->app().name);
        EXPECT_TRUE(QUrl(QString::fromStdString(row->app().urlString))
                        .host()
                        .endsWith(QStringLiteral("vellacott.app")));
        EXPECT_FALSE(app::bundleImage(row->app().imageName, QSize(44, 44)).isNull())
            << row->app().imageName;
        // The window is 440 wide with a margin of 24, so content has to end by x = 416.
        EXPECT_LE(row->geometry().right(), 440 - 24);
    }
    EXPECT_EQ(names.size(), 5u);  // rows are known by their names
}

TEST_F(About, LinksAreReadAsLinksOpenFromTheKeyboardAndShowTheirFocus) {
    // Opened through the shell, and waited for until active, because a widget gets the keyboard
    // focus only in an active window.
    QWidget* about = shell->windows().openWindow(QStringLiteral("about"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    auto* link = about->findChildren<ExternalLink*>().front();

    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(link);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Link);
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(), link->title());
    EXPECT_TRUE(read->state().focusable);
    ASSERT_NE(read->actionInterface(), nullptr);
    // A screen reader's press has to open the link just as a click would. This is the first of the
    // three openings counted at the end.
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(sim.workspace.openedURLs, std::vector<std::string>{link->urlString()});

    // The first link has the focus as the window opens, and shows it.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return link->hasFocus(); }));
    // The same link is drawn with and without the focus. The pictures can differ only if the link
    // paints a mark for it.
    const QImage focused = link->grab().toImage();
    link->clearFocus();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !link->hasFocus(); }));
    EXPECT_NE(link->grab().toImage(), focused) << "no focus mark";
    link->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    // Three openings in all: the accessibility press, Return and Space.
    EXPECT_EQ(sim.workspace.openedURLs.size(), 3u);
}

TEST_F(About, EscapeAndCtrlWCloseTheWindowAndNotTheProgram) {
    // Each pass opens the window anew, since the pass before it has closed it.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        QWidget* about = shell->windows().openWindow(QStringLiteral("about"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(about));
        QTest::keySequence(about, keys);
        EXPECT_TRUE(
            testing::runEventLoopUntil([&] { return shell->windows().aboutWindow() == nullptr; }));
        // Qt by default quits an application when its last window closes, so closing this one must
        // be shown to leave the shell running.
        EXPECT_FALSE(shell->hasTerminated());
    }
}

// Each of the two values falls back on its own: a missing or non-string short version reads "1.0"
// and a missing or non-string build reads "1". With only the build "7" given, the text is
// therefore "Version 1.0 (7)".
TEST_F(About, VersionTextFallsBackPerValue) {
    struct Case {
        const char* name;
        std::optional<InfoDictionary> info;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"both strings",
         InfoDictionary{{"CFBundleShortVersionString", std::string("2.3")},
                        {"CFBundleVersion", std::string("41")}},
         "Version 2.3 (41)"},
        {"no short version", InfoDictionary{{"CFBundleVersion", std::string("7")}},
         "Version 1.0 (7)"},
        {"values that are not strings",
         InfoDictionary{{"CFBundleShortVersionString", std::int64_t{2}}, {"CFBundleVersion", true}},
         "Version 1.0 (1)"},
        {"empty dictionary", InfoDictionary{}, "Version 1.0 (1)"},
        {"no dictionary", std::nullopt, "Version 1.0 (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dictionary is set before the view is built, and the view is never shown: the version
        // label has to be filled in by construction alone.
        sim.bundle.info = c.info;
        const AboutView view(sim.workspace, sim.bundle);
        EXPECT_EQ(labelText(view, "version"), QString::fromLatin1(c.text));
    }
}

TEST_F(About, TheBuildsVersionStringsReachTheWindow) {
    sim.bundle.info = app::buildInfoDictionary();
    const AboutView view(sim.workspace, sim.bundle);
    // The expected text is joined from the test's own macros, not from the dictionary, so the two
    // routes have to agree on the version.
    EXPECT_EQ(labelText(view, "version"), QStringLiteral("Version " QUILLMOOR_TEST_VERSION_SHORT
                                                         " (" QUILLMOOR_TEST_VERSION_BUILD ")"));
}

TEST_F(About, LinkThatDoesNotParseShowsNothingAndTakesNoSpace) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The spacing makes leftovers visible: if the two broken links kept only their gaps, the good
    // link would start at x = 40 instead of 0.
    layout->setSpacing(20);
    auto* broken = new ExternalLink("broken", "not a link", sim.workspace);
    auto* empty = new ExternalLink("empty", "", sim.workspace);
    auto* good = new ExternalLink("vellacott.app", "https://vellacott.app", sim.workspace);
    layout->addWidget(broken);
    layout->addWidget(empty);
    layout->addWidget(good);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

    EXPECT_FALSE(broken->isVisible());
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(good->x(), 0);  // neither the broken links nor their spacing take room
    // A hidden link cannot be clicked, so open() is called directly to show that this path opens
    // nothing either.
    broken->open();
    EXPECT_TRUE(sim.workspace.openedURLs.empty());

    QTest::mouseClick(good, Qt::LeftButton, {}, good->rect().center());
    EXPECT_EQ(sim.workspace.openedURLs, std::vector<std::string>{"https://vellacott.app"});
}

TEST_F(About, RowsHighlightUnderThePointerAndOpenFromAnywhereInside) {
    auto view = shownView();
    const auto rows = view->findChildren<OtherAppRow*>();
    ASSERT_EQ(rows.size(), 5);
    OtherAppRow* first = rows[0];
    OtherAppRow* second = rows[1];

    QTest::mouseMove(first, first->rect().center());
    // Hovering is polled for, as the pointer's move may take effect only once the event loop
    // turns.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return first->isHovering(); }));
    EXPECT_FALSE(second->isHovering());
    testing::saveRendering(view->grab().toImage(), "about-hover.png");

    QTest::mouseMove(second, second->rect().center());
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return second->isHovering(); }));
    EXPECT_FALSE(first->isHovering());

    // The padding's corner and the empty middle between the text and the symbol.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 40, first->height() - 2));
    // The parentheses build a vector of two copies of the address, one for each click.
    EXPECT_EQ(sim.workspace.openedURLs, std::vector<std::string>(2, first->app().urlString));
}

TEST_F(About, RowWhoseAddressDoesNotParseDoesNothing) {
    // The address has nothing before its first colon, so even if the row passed it on,
    // SimWorkspace::openURL would return false and record nothing.
    OtherAppRow row(app::OtherApp{"Nowhere", "Has no page.", "::", "TallyhoIcon"}, sim.workspace);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.rect().center());
    EXPECT_TRUE(sim.workspace.openedURLs.empty());
}

TEST_F(About, LongTaglineWrapsInsteadOfBeingCut) {
    auto view = shownView();
    const auto rows = view->findChildren<OtherAppRow*>();
    // Picks the row with the most text, the likeliest to need a second line. Lengths are in bytes,
    // which is enough for choosing a candidate.
    const auto longest = std::max_element(rows.begin(), rows.end(), [](auto* a, auto* b) {
        return a->app().tagline.size() < b->app().tagline.size();
    });
    // max_element returns end() for an empty list, so this has to hold before the iterator is
    // dereferenced.
    ASSERT_NE(longest, rows.end());
    for (const QLabel* label : (*longest)->findChildren<QLabel*>()) {
        // The tagline's label is recognised by its text. The first match is checked and ends the
        // test, so reaching the end of the loop means that no label shows the tagline.
        if (label->text().toStdString() != (*longest)->app().tagline) {
            continue;
        }
        EXPECT_TRUE(label->wordWrap());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));  // nothing cut
        // With a font height of 15 the bound is 28: a single line of 15 fails and two lines of 30
        // pass.
        EXPECT_GT(label->height(), 2 * label->fontMetrics().height() - 2);  // wrapped
        // The label's right edge is converted to the view's coordinates first, as its own position
        // is relative to its parent.
        EXPECT_LE(label->mapTo(view.get(), QPoint(label->width(), 0)).x(), 440 - 24);
        return;
    }
    FAIL() << "no tagline label";
}

TEST_F(About, ScreenReadersGetRowsAsButtonsAndNoPictures) {
    auto view = shownView();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(window, nullptr);
    int rowsRead = 0;
    // Only the window's direct accessible children are visited, so the rows have to appear at that
    // level to be counted.
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        ASSERT_NE(child, nullptr);
        // child() and indexOfChild() have to be inverses of each other, or a reader moving between
        // siblings would lose its place.
        EXPECT_EQ(window->indexOfChild(child), i);
        EXPECT_EQ(qobject_cast<app::DecorativeImage*>(child->object()), nullptr);
        if (auto* row = qobject_cast<OtherAppRow*>(child->object())) {
            ++rowsRead;
            EXPECT_EQ(child->role(), QAccessible::Button);
            EXPECT_EQ(child->text(QAccessible::Name).toStdString(),
                      row->app().name + ", " + row->app().tagline);
            EXPECT_EQ(child->text(QAccessible::Description),
                      QStringLiteral("Opens the app\u2019s web page"));
            // The row's name already joins the app's name and tagline, so offering its labels as
            // children would have them read twice.
            EXPECT_EQ(child->childCount(), 0);
        }
    }
    // Without this count the checks inside the branch would pass even if no row were exposed.
    EXPECT_EQ(rowsRead, 5);
}

}  // namespace
}  // namespace quillmoor
