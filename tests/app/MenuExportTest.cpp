// The menu as a panel gets it over com.canonical.dbusmenu: what each entry says, choices made
// in the panel's drawing, and changes told as they happen.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>

#include "QtEventLoop.h"
#include "app/CallBudget.h"
#include "app/MenuExport.h"

namespace quillmoor {
namespace {

using app::DBusMenuNode;
using app::MenuExport;
using app::MenuExportAdaptor;

// The tests find entries by their place in this menu: 0 status, 1 divider, 2 left, 3 right, 4
// login, 5 the submenu, 6 hidden. Members are initialised in the order they are declared, so
// moving one of these lines or putting an entry between them shifts the numbers used below.
class MenuExportTest : public ::testing::Test {
  protected:
    QMenu menu;
    // The text holds both characters that need care in a label: an underscore, which marks a key
    // in the exported menu, and an ampersand, which marks one in Qt.
    QAction* status = menu.addAction(QStringLiteral("Watching my_daemon & more"));
    QAction* divider = menu.addSeparator();
    // A QActionGroup is exclusive unless told otherwise, which is what makes its two entries radio
    // buttons, while login, checkable on its own, gets a checkmark.
    QActionGroup group{&menu};
    QAction* left = menu.addAction(QStringLiteral("Top Left"));
    QAction* right = menu.addAction(QStringLiteral("Top Right"));
    QAction* login = menu.addAction(QStringLiteral("Launch at Login"));
    QMenu* more = menu.addMenu(QStringLiteral("Troubleshooting"));
    QAction* debug = more->addAction(QStringLiteral("Debug Logging"));
    QAction* hidden = menu.addAction(QStringLiteral("Switch On"));

    MenuExportTest() {
        status->setEnabled(false);
        for (QAction* a : {left, right}) {
            a->setCheckable(true);
            group.addAction(a);
        }
        right->setChecked(true);
        QPixmap arrow(16, 16);
        arrow.fill(Qt::black);
        // Only this entry has a picture, so it serves both the icon check and the test of how
        // often pictures are made.
        left->setIcon(QIcon(arrow));
        login->setCheckable(true);
        hidden->setVisible(false);
    }

    static DBusMenuNode whole(MenuExport& exported) {
        DBusMenuNode root;
        // Asks from the root, which has the number 0, with -1 for no limit of depth and an empty
        // list for every property.
        exported.layout(0, -1, {}, root);
        return root;
    }
};

TEST_F(MenuExportTest, EachEntrySaysWhatThePanelNeedsToDrawIt) {
    MenuExport exported(&menu);
    const DBusMenuNode root = whole(exported);
    // The hidden entry is counted too: it is exported with "visible" false and not left out.
    ASSERT_EQ(root.children.size(), 7);
    const auto property = [&](int index, const char* name) {
        return root.children.at(index).properties.value(QLatin1String(name));
    };
    // Key marks: a "_" of the text doubled, Qt's "&" (here none: "& " is a plain one).
    EXPECT_EQ(property(0, "label").toString(), QStringLiteral("Watching my__daemon _ more"));
    EXPECT_EQ(property(0, "enabled").toBool(), false);
    EXPECT_EQ(property(1, "type").toString(), QStringLiteral("separator"));
    EXPECT_EQ(property(2, "toggle-type").toString(), QStringLiteral("radio"));
    EXPECT_EQ(property(2, "toggle-state").toInt(), 0);
    EXPECT_FALSE(property(2, "icon-data").toByteArray().isEmpty());
    EXPECT_EQ(property(3, "toggle-state").toInt(), 1);
    EXPECT_EQ(property(4, "toggle-type").toString(), QStringLiteral("checkmark"));
    EXPECT_EQ(property(5, "children-display").toString(), QStringLiteral("submenu"));
    ASSERT_EQ(root.children.at(5).children.size(), 1);
    EXPECT_EQ(root.children.at(5).children.at(0).properties.value(QStringLiteral("label")),
              QStringLiteral("Debug Logging"));
    EXPECT_EQ(property(6, "visible").toBool(), false);
    EXPECT_FALSE(root.children.at(0).properties.contains(QStringLiteral("shortcut")));

    // Numbers stay; a depth and a choice of properties are kept to.
    DBusMenuNode shallow;
    // A depth of 1 gives the root's entries without their own children, so the submenu is there,
    // under the same number, but empty.
    exported.layout(0, 1, {QStringLiteral("label")}, shallow);
    EXPECT_EQ(shallow.children.at(5).id, root.children.at(5).id);
    EXPECT_TRUE(shallow.children.at(5).children.isEmpty());
    EXPECT_EQ(shallow.children.at(2).properties.keys(), QStringList{QStringLiteral("label")});
    DBusMenuNode submenu;
    // A layout can start at any entry: asked for by its number, the submenu becomes the root and
    // its single entry the only child.
    exported.layout(root.children.at(5).id, -1, {}, submenu);
    EXPECT_EQ(submenu.children.size(), 1);
}

TEST_F(MenuExportTest, AClickInThePanelsDrawingChoosesTheEntryOnlyIfItCanBeChosen) {
    MenuExport exported(&menu);
    const DBusMenuNode root = whole(exported);
    // Both entries count into the same number, so a click that wrongly chose the inactive one
    // would make it 2.
    int chosen = 0;
    QObject::connect(left, &QAction::triggered, [&] { ++chosen; });
    QObject::connect(status, &QAction::triggered, [&] { ++chosen; });
    // The result only says whether the number names an entry. It is true for the inactive entry
    // and for a mere hover, though neither chooses anything, and false for 9999.
    EXPECT_TRUE(exported.event(root.children.at(2).id, QStringLiteral("clicked")));
    EXPECT_TRUE(exported.event(root.children.at(0).id, QStringLiteral("clicked")));  // inactive
    EXPECT_TRUE(exported.event(root.children.at(2).id, QStringLiteral("hovered")));
    EXPECT_FALSE(exported.event(9999, QStringLiteral("clicked")));
    // The test waits on the event loop and does not expect the entry to be chosen by the time
    // event() returns.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return left->isChecked(); }));
    testing::runEventLoopFor(std::chrono::milliseconds(50));  // the inactive one stays unchosen
    EXPECT_EQ(chosen, 1);
}

TEST_F(MenuExportTest, ChangesAreToldAsABurstOnceTheyAreMade) {
    MenuExport exported(&menu);
    const DBusMenuNode root = whole(exported);
    auto* adaptor = exported.findChild<MenuExportAdaptor*>();
    ASSERT_NE(adaptor, nullptr);
    QSignalSpy properties(adaptor, &MenuExportAdaptor::ItemsPropertiesUpdated);
    QSignalSpy layout(adaptor, &MenuExportAdaptor::LayoutUpdated);

    // Three changes to two entries within one turn of the event loop: they are to arrive as one
    // signal with two items, and the status only with its last text, "Watching mako".
    status->setText(QStringLiteral("Watching dunst"));
    login->setChecked(true);
    status->setText(QStringLiteral("Watching mako"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return properties.size() == 1; }));
    const auto updated = properties.at(0).at(0).value<QList<app::DBusMenuItem>>();
    ASSERT_EQ(updated.size(), 2);
    // Items are matched by number, since their order in the signal is not part of what is tested.
    for (const app::DBusMenuItem& item : updated) {
        if (item.id == root.children.at(0).id) {
            EXPECT_EQ(item.properties.value(QStringLiteral("label")),
                      QStringLiteral("Watching mako"));
        } else {
            EXPECT_EQ(item.id, root.children.at(4).id);
            EXPECT_EQ(item.properties.value(QStringLiteral("toggle-state")), 1);
        }
    }

    const uint before = exported.revision();
    // A new entry changes the structure and not just a property, so it is told by LayoutUpdated,
    // whose first argument is the new revision. A revision that did not grow would give a panel no
    // sign that its copy is old.
    menu.addAction(QStringLiteral("New"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return layout.size() == 1; }));
    EXPECT_GT(layout.at(0).at(0).toUInt(), before);
    EXPECT_EQ(whole(exported).children.size(), 8);
}

// Any program may ask anything: entries named many times are answered once, requests past the
// bounds and names of nothing are refused (the adaptor answers those with the D-Bus error).
TEST_F(MenuExportTest, RequestsAreBoundedAndWhatIsNotThereIsRefused) {
    MenuExport exported(&menu);
    const DBusMenuNode root = whole(exported);
    const int leftId = root.children.at(2).id;
    QList<app::DBusMenuItem> items;

    // The call returns an error or nothing, so false here means the request was answered: 100,000
    // mentions of one entry give one item.
    EXPECT_FALSE(exported.groupProperties(QList<int>(100000, leftId), {}, items));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).id, leftId);

    QList<int> many;
    // The numbers 1 to maxIds + 1 are all different, so dropping repeats cannot bring this request
    // within the bound; it is one too many. Most need not name an entry for the request to be
    // refused.
    for (int id = 1; id <= MenuExport::maxIds + 1; ++id) {
        many.append(id);
    }
    const auto tooMany = exported.groupProperties(many, {}, items);
    ASSERT_TRUE(tooMany);
    EXPECT_TRUE(tooMany->name.endsWith(QStringLiteral("LimitsExceeded")));
    // The item from the request before must be gone as well: a refused request leaves no earlier
    // answer in the caller's list.
    EXPECT_TRUE(items.isEmpty());
    const auto tooManyNames = exported.groupProperties(
        {leftId}, QStringList(MenuExport::maxNames + 1, QStringLiteral("label")), items);
    ASSERT_TRUE(tooManyNames);
    EXPECT_TRUE(tooManyNames->name.endsWith(QStringLiteral("LimitsExceeded")));

    QVariant value;
    EXPECT_FALSE(exported.property(leftId, QStringLiteral("label"), value));
    EXPECT_EQ(value.toString(), QStringLiteral("Top Left"));
    const struct {
        const char* what;
        int id;
        QString name;
    } missing[] = {
        {"an entry that is not there", 9999, QStringLiteral("label")},
        {"a property it has not", leftId, QStringLiteral("no-such-property")},
        {"a name of a megabyte", leftId, QString(1 << 20, QLatin1Char('x'))},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.what);
        const auto refused = exported.property(c.id, c.name, value);
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->name.endsWith(QStringLiteral("InvalidArgs")));
        // One of the names is 1,048,576 characters long (1 << 20), so the message cannot repeat a
        // name in full without failing here.
        EXPECT_LT(refused->message.size(), 200);
    }
}

// An entry's picture is made once for each change of the entry, not for every request.
TEST_F(MenuExportTest, PicturesAreMadeOncePerChange) {
    MenuExport exported(&menu);
    const int leftId = whole(exported).children.at(2).id;
    const auto picture = [&] {
        return exported.properties(leftId).value(QStringLiteral("icon-data")).toByteArray();
    };
    const QByteArray first = picture();
    // Compares addresses, not contents: a QByteArray shares its buffer when copied, so the same
    // address means the stored picture was handed out again. A picture made anew could have equal
    // bytes. Holding `first` also keeps its buffer from being freed and its address used again.
    EXPECT_EQ(picture().constData(), first.constData()) << "made again for a second request";
    // Disabling the entry is a change that shows in its picture, since Qt draws a disabled icon
    // differently. The stored picture therefore has to be dropped, and the new one kept in its
    // turn.
    left->setEnabled(false);
    const QByteArray disabled = picture();
    EXPECT_NE(disabled, first) << "the picture of the entry before its change";
    EXPECT_EQ(picture().constData(), disabled.constData());
}

TEST(CallBudget, EachCallerHasABurstThenARateOfItsOwn) {
    using Clock = app::CallBudget::Clock;
    // A burst of 3 calls, then 10 a second, which is one call every 100 ms. The time is passed to
    // take(), so the test needs no real waiting.
    app::CallBudget budget(3, 10);
    const Clock::time_point start = Clock::now();
    const QString flooder = QStringLiteral(":1.7");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(budget.take(flooder, start));
    }
    EXPECT_FALSE(budget.take(flooder, start));
    EXPECT_TRUE(budget.take(QStringLiteral(":1.8"), start)) << "the panel pays for the flooder";
    // After 50 ms only half a call has come back, so this one is refused. The refusal must cost
    // nothing: at 100 ms exactly one call is there, and the next at the same moment is refused
    // again.
    EXPECT_FALSE(budget.take(flooder, start + std::chrono::milliseconds(50)));
    EXPECT_TRUE(budget.take(flooder, start + std::chrono::milliseconds(100)));
    EXPECT_FALSE(budget.take(flooder, start + std::chrono::milliseconds(100)));
    // Whole again after a pause, however long, and never more than whole.
    for (int i = 0; i < 3; ++i) {
        // An hour at 10 a second would add up to 36,000 calls, but the budget is capped at the
        // burst of 3, so the fourth call is refused.
        EXPECT_TRUE(budget.take(flooder, start + std::chrono::hours(1)));
    }
    EXPECT_FALSE(budget.take(flooder, start + std::chrono::hours(1)));
    // Many callers, each asking once, keep the table small and lose nobody's budget.
    for (int i = 0; i < 10000; ++i) {
        EXPECT_TRUE(budget.take(QStringLiteral(":2.%1").arg(i), start + std::chrono::hours(2)));
    }
}

}  // namespace
}  // namespace quillmoor
