#include "app/MenuExport.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QBuffer>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

namespace quillmoor::app {

namespace {
constexpr int pictureSide = 16;

// The menu's words the way the protocol writes them: "_" marks the key letter, so a "_" of
// the text is doubled; Qt's "&" key marks become "_", a "&&" a plain "&".
QString label(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('_')) {
            out += QStringLiteral("__");
        } else if (c == QLatin1Char('&') && i + 1 < text.size()) {
            out += text.at(i + 1) == QLatin1Char('&') ? QStringLiteral("&") : QStringLiteral("_");
            if (text.at(i + 1) == QLatin1Char('&')) {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray png(const QIcon& icon, bool enabled) {
    const qreal scale = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    const QPixmap pixmap = icon.pixmap(QSize(pictureSide, pictureSide), scale,
                                       enabled ? QIcon::Normal : QIcon::Disabled);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

QVariantMap propertiesOf(QAction* action) {
    QVariantMap properties;
    if (action->isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        properties.insert(QStringLiteral("visible"), action->isVisible());
        return properties;
    }
    properties.insert(QStringLiteral("label"), label(action->text()));
    properties.insert(QStringLiteral("enabled"), action->isEnabled());
    properties.insert(QStringLiteral("visible"), action->isVisible());
    if (action->isCheckable()) {
        const QActionGroup* group = action->actionGroup();
        const bool radio =
            group != nullptr && group->exclusionPolicy() != QActionGroup::ExclusionPolicy::None;
        properties.insert(QStringLiteral("toggle-type"),
                          radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    if (action->menu() != nullptr) {
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    if (!action->icon().isNull() && action->isIconVisibleInMenu()) {
        properties.insert(QStringLiteral("icon-data"), png(action->icon(), action->isEnabled()));
    }
    return properties;
}

QVariantMap only(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty()) {
        return properties;
    }
    QVariantMap kept;
    for (const QString& name : names) {
        if (properties.contains(name)) {
            kept.insert(name, properties.value(name));
        }
    }
    return kept;
}
}  // namespace

MenuExport::MenuExport(QMenu* menu, QObject* parent)
    : QObject(parent), menu_(menu), adaptor_(new MenuExportAdaptor(this)) {
    registerDBusMenuTypes();
    watch(menu_);
}

MenuExport::~MenuExport() = default;

bool MenuExport::publish(QDBusConnection bus, const QString& path) {
    return bus.registerObject(path, this, QDBusConnection::ExportAdaptors);
}

void MenuExport::watch(QMenu* menu) {
    menu->installEventFilter(this);
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            watch(action->menu());
        }
    }
}

int MenuExport::idOf(QAction* action) {
    if (const auto found = ids_.constFind(action); found != ids_.constEnd()) {
        return *found;
    }
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    connect(action, &QObject::destroyed, this, [this, action, id] {
        ids_.remove(action);
        actions_.remove(id);
    });
    return id;
}

bool MenuExport::has(int id) const {
    return id == 0 || !actions_.value(id).isNull();
}

QMenu* MenuExport::menuOf(int id) const {
    if (id == 0) {
        return menu_;
    }
    const QAction* action = actions_.value(id);
    return action != nullptr ? action->menu() : nullptr;
}

void MenuExport::children(QMenu* menu, int depth, const QStringList& names, DBusMenuNode& node) {
    if (depth == 0) {
        return;
    }
    for (QAction* action : menu->actions()) {
        node.children.append(this->node(action, depth - 1, names));
    }
}

DBusMenuNode MenuExport::node(QAction* action, int depth, const QStringList& names) {
    DBusMenuNode node;
    node.id = idOf(action);
    node.properties = only(propertiesOf(action), names);
    if (QMenu* submenu = action->menu()) {
        watch(submenu);
        children(submenu, depth, names, node);
    }
    return node;
}

uint MenuExport::layout(int parentId, int depth, const QStringList& names, DBusMenuNode& node) {
    node = DBusMenuNode{};
    node.id = parentId;
    if (parentId == 0) {
        node.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (QAction* action = actions_.value(parentId)) {
        node.properties = only(propertiesOf(action), names);
    }
    if (QMenu* menu = menuOf(parentId)) {
        children(menu, depth < 0 ? -1 : depth, names, node);
    }
    return revision_;
}

QVariantMap MenuExport::properties(int id, const QStringList& names) {
    if (id == 0) {
        return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    }
    QAction* action = actions_.value(id);
    return action != nullptr ? only(propertiesOf(action), names) : QVariantMap{};
}

QList<DBusMenuItem> MenuExport::groupProperties(const QList<int>& ids, const QStringList& names) {
    QList<DBusMenuItem> items;
    for (const int id : ids) {
        if (has(id)) {
            items.append(DBusMenuItem{id, properties(id, names)});
        }
    }
    return items;
}

bool MenuExport::event(int id, const QString& eventId) {
    if (!has(id)) {
        return false;
    }
    if (eventId == QLatin1String("clicked") && id != 0) {
        // After the answer: what the entry does may take a while, or open a window.
        QTimer::singleShot(0, this, [action = actions_.value(id)] {
            if (action != nullptr && action->isEnabled()) {
                action->trigger();
            }
        });
    }
    return true;
}

bool MenuExport::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ActionChanged:
            if (const auto found = ids_.constFind(static_cast<QActionEvent*>(event)->action());
                found != ids_.constEnd()) {
                changed_.insert(*found);
                tellSoon();
            }
            break;
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
            layoutChanged_ = true;
            tellSoon();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void MenuExport::tellSoon() {
    if (tellScheduled_) {
        return;
    }
    tellScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        tellScheduled_ = false;
        if (layoutChanged_) {
            layoutChanged_ = false;
            changed_.clear();
            Q_EMIT adaptor_->LayoutUpdated(++revision_, 0);
            return;
        }
        QList<DBusMenuItem> updated;
        for (const int id : std::as_const(changed_)) {
            if (has(id)) {
                updated.append(DBusMenuItem{id, properties(id)});
            }
        }
        changed_.clear();
        if (!updated.isEmpty()) {
            Q_EMIT adaptor_->ItemsPropertiesUpdated(updated, {});
        }
    });
}

MenuExportAdaptor::MenuExportAdaptor(MenuExport* menu) : QDBusAbstractAdaptor(menu), menu_(menu) {
    setAutoRelaySignals(false);
}

QString MenuExportAdaptor::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

uint MenuExportAdaptor::GetLayout(int parentId, int recursionDepth,
                                  const QStringList& propertyNames, DBusMenuNode& layout) {
    return menu_->layout(parentId, recursionDepth, propertyNames, layout);
}

QList<DBusMenuItem> MenuExportAdaptor::GetGroupProperties(const QList<int>& ids,
                                                          const QStringList& propertyNames) {
    return menu_->groupProperties(ids, propertyNames);
}

QDBusVariant MenuExportAdaptor::GetProperty(int id, const QString& name) {
    return QDBusVariant(menu_->properties(id, {name}).value(name));
}

void MenuExportAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    menu_->event(id, eventId);
}

QList<int> MenuExportAdaptor::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> notFound;
    for (const DBusMenuEvent& event : events) {
        if (!menu_->event(event.id, event.eventId)) {
            notFound.append(event.id);
        }
    }
    return notFound;
}

bool MenuExportAdaptor::AboutToShow(int) {
    return false;  // every change is told as it happens
}

QList<int> MenuExportAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    for (const int id : ids) {
        if (!menu_->has(id)) {
            idErrors.append(id);
        }
    }
    return {};
}

}  // namespace quillmoor::app
