/*
 * Gives Qt its accessible objects for the application, the About view, its app rows and its links,
 * through one factory that picks by class name. Where the factory returns null, Qt goes on to its
 * other factories and its built-in objects. Widgets are left out by a mark stored on the widget
 * itself, which the filtering object reads afresh on every query. No list of children is kept
 * here, so a widget hidden, added or removed later shows up in the next answer.
 */
#include "app/AccessibleViews.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <mutex>

#include "app/ExternalLink.h"

namespace quillmoor::app {

namespace {

constexpr const char* hiddenProperty = "quillmoorAccessibilityHidden";

// A view whose accessible children are its child widgets less the hidden ones.
class FilteringAccessible final : public QAccessibleWidget {
  public:
    // The role is settled here, once: a view that is embedded or made a window later keeps the
    // role it had when first asked about.
    explicit FilteringAccessible(QWidget* widget)
        : QAccessibleWidget(widget,
                            widget->isWindow() ? QAccessible::Window : QAccessible::Client) {}

    // The count, the lookup by index and the reverse lookup all go through shownChildren(), so
    // their indexes agree. With children A, B and C and B hidden, the count is 2, child(1) is C
    // and the index of C is 1.
    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const auto children = shownChildren();
        if (index < 0 || index >= children.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        // An object that is no widget casts to null, which is never in the list, so the answer is
        // -1.
        return int(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    // Keeps the order of QObject::children(), so what is read first follows the order in which the
    // widgets were made, not their place in the layout. The cast drops layouts and other objects
    // that are no widgets; windows and menus are left out because they do not belong to the view's
    // content.
    QList<QWidget*> shownChildren() const {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && !qobject_cast<QMenu*>(child) &&
                !isAccessibilityHidden(child)) {
                shown.append(child);
            }
        }
        return shown;
    }
};

// A button read as one element: its name, its hint and a press action; the labels and
// pictures it is drawn from are not read on their own.
class SingleButtonAccessible final : public QAccessibleWidget {
  public:
    explicit SingleButtonAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Button) {}

    // These three have to agree that there are no children, or a screen reader would still reach
    // the labels inside the row.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
                // click() takes the same path as a mouse click, signals included, and does nothing
                // on a disabled button.
                button->click();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// A link read as a link: its title, the address as its description, and a press action
// that opens it.
class LinkAccessible final : public QAccessibleWidget {
  public:
    explicit LinkAccessible(ExternalLink* link) : QAccessibleWidget(link, QAccessible::Link) {}

    // Name and description come from the link itself rather than from the widget's accessible name
    // properties; other kinds of text are left to Qt.
    QString text(QAccessible::Text kind) const override {
        const auto* link = static_cast<const ExternalLink*>(widget());
        switch (kind) {
            case QAccessible::Name:
                return QString::fromStdString(link->title());
            case QAccessible::Description:
                return QString::fromStdString(link->urlString());
            default:
                return QAccessibleWidget::text(kind);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        state.focusable = true;
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // The cast holds because the constructor accepts nothing but an ExternalLink.
            static_cast<ExternalLink*>(widget())->open();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// The program as screen readers see it: its windows, and its menu while it is open. Qt's own
// application object leaves popup windows out of its children, so that the menu opened from
// the status area had no place in the tree a screen reader walks.
class ApplicationAccessible final : public QAccessibleObject {
  public:
    explicit ApplicationAccessible(QObject* application) : QAccessibleObject(application) {}

    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? QGuiApplication::applicationDisplayName() : QString();
    }
    // The application is the root of the tree, so it has no parent.
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return int(roots().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto all = roots();
        return index >= 0 && index < all.size() ? all.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The const_cast only makes the types match for the search; the pointer is compared, not
        // used to change anything.
        return int(roots().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    // Answers with the root of the focused window, not the focused widget in it, and with null
    // while no window of the program has the focus.
    QAccessibleInterface* focusChild() const override {
        QWindow* focused = QGuiApplication::focusWindow();
        return focused != nullptr ? focused->accessibleRoot() : nullptr;
    }

  private:
    static QList<QAccessibleInterface*> roots() {
        QList<QAccessibleInterface*> list;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // A popup counts only while visible, which is how a menu enters the tree on opening
            // and leaves it on closing. Other windows are listed even when hidden.
            if (window->type() == Qt::Desktop ||
                (window->type() == Qt::Popup && !window->isVisible())) {
                continue;
            }
            if (QAccessibleInterface* root = window->accessibleRoot()) {
                list.append(root);
            }
        }
        return list;
    }
};

// Qt calls this with the object's own class name first and then with those of its base classes,
// until a factory answers. The names include the namespace, so renaming or moving one of these
// classes without changing the text here silently brings back Qt's default object. Qt takes
// ownership of what is returned.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QApplication") && object == QCoreApplication::instance()) {
        return new ApplicationAccessible(object);
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String("quillmoor::app::AboutView")) {
        return new FilteringAccessible(widget);
    }
    if (className == QLatin1String("quillmoor::app::OtherAppRow")) {
        return new SingleButtonAccessible(widget);
    }
    if (auto* link = qobject_cast<ExternalLink*>(object);
        link != nullptr && className == QLatin1String("quillmoor::app::ExternalLink")) {
        return new LinkAccessible(link);
    }
    return nullptr;
}

}  // namespace

void installAccessibleViews() {
    static std::once_flag once;
    // Each AboutView calls this from its constructor, so the once flag keeps it to a single
    // registration.
    std::call_once(once, [] { QAccessible::installFactory(&makeInterface); });
}

void setAccessibilityHidden(QWidget* widget) {
    widget->setProperty(hiddenProperty, true);
}

bool isAccessibilityHidden(const QWidget* widget) {
    // A widget never marked has no such property; the invalid value converts to false, so widgets
    // are shown by default.
    return widget->property(hiddenProperty).toBool();
}

}  // namespace quillmoor::app
