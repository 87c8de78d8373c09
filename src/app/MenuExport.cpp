/*
 * Serves a live QMenu to a D-Bus panel and reports the menu's changes back. Requests enter through
 * the adaptor's slots, which check limits and then ask MenuExport; it finds actions by number and
 * reads their properties from a cache filled on first use. In the other direction, an event filter
 * on the menu and its submenus drops stale cache entries and collects changes, which a zero timer
 * sends as one signal. Number 0 stands for the menu itself, so actions are counted from 1.
 */
#include "app/MenuExport.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QBuffer>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

namespace quillmoor::app {

namespace {
constexpr int pictureSide = 16;

// The menu's words the way the protocol writes them: "_" marks the key letter, so a "_" of
// the text is doubled; Qt's "&" key marks become "_", a "&&" a plain "&".
QString label(const QString& text) {
    // For example, "a_b && &Quit" becomes "a__b & _Quit". A lone "&" at the very end has no letter
    // to mark and is copied as it stands.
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

// The picture depends on whether the action is enabled, so it has to be made again when that
// changes. The side is in logical pixels: at a ratio of 2 the pixmap may be up to 32 pixels wide.
// An icon that yields no pixmap leaves the bytes empty.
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

QVariantMap makeProperties(QAction* action) {
    QVariantMap properties;
    // A separator carries only its type and visibility, so asking it for a label or an enabled
    // state finds nothing.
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
        // An action in a group whose policy is None can be ticked independently of the others, so
        // it is shown as a checkmark like an ungrouped one.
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

const QString limitsExceeded = QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// Names the entry does not have are left out silently; the caller sees them only as missing keys.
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

// The adaptor is a child of this object: that is how ExportAdaptors finds it, and how it gets
// deleted.
MenuExport::MenuExport(QMenu* menu, QObject* parent)
    : QObject(parent), menu_(menu), adaptor_(new MenuExportAdaptor(this)) {
    registerDBusMenuTypes();
    watch(menu_);
}

MenuExport::~MenuExport() = default;

bool MenuExport::publish(QDBusConnection bus, const QString& path) {
    return bus.registerObject(path, this, QDBusConnection::ExportAdaptors);
}

// Runs again for submenus met while a layout is built. Qt keeps a filter object just once per
// watched object, so repeated calls do not deliver an event twice.
void MenuExport::watch(QMenu* menu) {
    menu->installEventFilter(this);
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            watch(action->menu());
        }
    }
}

// Numbers are handed out when an action is first put into a layout and are not reused, so a number
// kept by a panel cannot come to mean another entry.
int MenuExport::idOf(QAction* action) {
    if (const auto found = ids_.constFind(action); found != ids_.constEnd()) {
        return *found;
    }
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    // When this runs the action is already being destroyed, so its pointer serves only as a key.
    // Without the removal, a new action allocated at the same address would inherit the old number
    // and properties.
    connect(action, &QObject::destroyed, this, [this, action, id] {
        ids_.remove(action);
        actions_.remove(id);
        properties_.remove(action);
    });
    return id;
}

// The reference points into the hash and may not survive the next insertion, so callers copy from
// it at once. The action must already have a number, because the cleanup set up in idOf is what
// removes its cache entry.
const QVariantMap& MenuExport::propertiesOf(QAction* action) {
    auto found = properties_.find(action);
    if (found == properties_.end()) {
        found = properties_.insert(action, makeProperties(action));
    }
    return *found;
}

bool MenuExport::has(int id) const {
    return id == 0 || !actions_.value(id).isNull();
}

// Null both for an unknown number and for an entry without a submenu.
QMenu* MenuExport::menuOf(int id) const {
    if (id == 0) {
        return menu_;
    }
    const QAction* action = actions_.value(id);
    return action != nullptr ? action->menu() : nullptr;
}

// Depth counts the levels still to be listed. With 1, the entries are added but get depth 0
// themselves, so their submenus stay empty; a negative depth counts down without meeting 0 and
// yields the whole tree.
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
    // The number comes first, since it connects the cleanup that the cached properties rely on.
    node.id = idOf(action);
    node.properties = only(propertiesOf(action), names);
    if (QMenu* submenu = action->menu()) {
        // A submenu may have been attached after the constructor walked the menu; watching it here
        // catches its later changes.
        watch(submenu);
        children(submenu, depth, names, node);
    }
    return node;
}

// Callers check parentId with has() beforehand: an unknown number would give a bare node without
// properties or children. The root's one property is sent whatever names were asked for.
uint MenuExport::layout(int parentId, int depth, const QStringList& names, DBusMenuNode& node) {
    node = DBusMenuNode{};
    node.id = parentId;
    if (parentId == 0) {
        node.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (QAction* action = actions_.value(parentId)) {
        node.properties = only(propertiesOf(action), names);
    }
    if (QMenu* menu = menuOf(parentId)) {
        // Every negative depth becomes -1, because counting down from the lowest int would
        // overflow.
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

// Numbers without an entry are skipped in the answer but still count towards the limit, while
// repeats do not: 5, 5, 7 counts as two.
std::optional<MenuExport::Refusal> MenuExport::groupProperties(const QList<int>& ids,
                                                               const QStringList& names,
                                                               QList<DBusMenuItem>& items) {
    items.clear();
    if (names.size() > maxNames) {
        return Refusal{
            limitsExceeded,
            QStringLiteral("at most %1 property names, not %2").arg(maxNames).arg(names.size())};
    }
    QSet<int> seen;
    for (const int id : ids) {
        if (seen.contains(id)) {
            continue;
        }
        // Tested before the insertion, so 1024 distinct numbers pass and the next new one is
        // refused. The items gathered so far are dropped, so a refusal carries no partial answer.
        if (seen.size() == maxIds) {
            items.clear();
            return Refusal{limitsExceeded,
                           QStringLiteral("at most %1 entries at once").arg(maxIds)};
        }
        seen.insert(id);
        if (has(id)) {
            items.append(DBusMenuItem{id, properties(id, names)});
        }
    }
    return std::nullopt;
}

std::optional<MenuExport::Refusal> MenuExport::property(int id, const QString& name,
                                                        QVariant& value) {
    if (!has(id)) {
        return Refusal{invalidArgs, QStringLiteral("no entry %1").arg(id)};
    }
    // A missing property comes back as an invalid QVariant, which is how the absence is recognised
    // below.
    value = properties(id, {name}).value(name);
    if (!value.isValid()) {
        // The name comes from outside: only so much of it is said back.
        return Refusal{invalidArgs,
                       QStringLiteral("entry %1 has no property %2").arg(id).arg(name.left(64))};
    }
    return std::nullopt;
}

// The test for a D-Bus call must come first: message() is meaningful only during one, and local
// calls thus spend nothing. The budget is kept by the sender's bus name.
std::optional<MenuExport::Refusal> MenuExport::admit() {
    if (!calledFromDBus() || budget_.take(message().service())) {
        return std::nullopt;
    }
    return Refusal{limitsExceeded, QStringLiteral("too many requests; ask again later")};
}

// Sending an error makes Qt drop the slot's normal reply, so whatever a slot returns after this
// does not reach the caller. For a local call this does nothing.
void MenuExport::refuse(const Refusal& refusal) {
    if (calledFromDBus()) {
        sendErrorReply(refusal.name, refusal.message);
    }
}

// Other event names, and a click on the root, are accepted without effect.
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
            // The cache entry goes before anything is sent, so the update is built from fresh
            // values.
            properties_.remove(static_cast<QActionEvent*>(event)->action());
            // An action without a number has not been given to any panel, so there is nothing to
            // tell.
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
    // The base returns false, so the menu still handles the event itself.
    return QObject::eventFilter(watched, event);
}

// The first change starts the timer and later ones in the same pass only add to what it will send.
void MenuExport::tellSoon() {
    if (tellScheduled_) {
        return;
    }
    tellScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signals go out, so a change made while they are emitted schedules
        // another round.
        tellScheduled_ = false;
        if (layoutChanged_) {
            layoutChanged_ = false;
            // LayoutUpdated for parent 0 makes the panel fetch the whole tree again, so single
            // property updates would be redundant. Two new titles and an added entry in one pass
            // thus give one signal, with the revision going from 1 to 2.
            changed_.clear();
            Q_EMIT adaptor_->LayoutUpdated(++revision_, 0);
            return;
        }
        QList<DBusMenuItem> updated;
        for (const int id : std::as_const(changed_)) {
            // An entry may have been destroyed between its change and this timer.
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
    // MenuExport emits the adaptor's signals directly and has none of its own to relay.
    setAutoRelaySignals(false);
}

QString MenuExportAdaptor::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

// The budget is asked before any other work. The name limit and the entry are checked here because
// layout() checks neither; the zeros returned are placeholders behind the error.
uint MenuExportAdaptor::GetLayout(int parentId, int recursionDepth,
                                  const QStringList& propertyNames, DBusMenuNode& layout) {
    if (const auto refused = menu_->admit()) {
        menu_->refuse(*refused);
        return 0;
    }
    if (propertyNames.size() > MenuExport::maxNames) {
        menu_->refuse({limitsExceeded,
                       QStringLiteral("at most %1 property names").arg(MenuExport::maxNames)});
        return 0;
    }
    if (!menu_->has(parentId)) {
        menu_->refuse({invalidArgs, QStringLiteral("no entry %1").arg(parentId)});
        return 0;
    }
    return menu_->layout(parentId, recursionDepth, propertyNames, layout);
}

QList<DBusMenuItem> MenuExportAdaptor::GetGroupProperties(const QList<int>& ids,
                                                          const QStringList& propertyNames) {
    QList<DBusMenuItem> items;
    auto refused = menu_->admit();
    if (!refused) {
        refused = menu_->groupProperties(ids, propertyNames, items);
    }
    if (refused) {
        menu_->refuse(*refused);
    }
    return items;
}

QDBusVariant MenuExportAdaptor::GetProperty(int id, const QString& name) {
    QVariant value;
    auto refused = menu_->admit();
    if (!refused) {
        refused = menu_->property(id, name, value);
    }
    if (refused) {
        // Qt cannot send an empty variant; the error goes instead of this answer.
        menu_->refuse(*refused);
        return QDBusVariant(QVariant(0));
    }
    return QDBusVariant(value);
}

void MenuExportAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (const auto refused = menu_->admit()) {
        menu_->refuse(*refused);
        return;
    }
    if (!menu_->event(id, eventId)) {
        menu_->refuse({invalidArgs, QStringLiteral("no entry %1").arg(id)});
    }
}

// The whole group costs one request of the budget. Unknown numbers are reported in the result
// while the other events are still carried out, each in its own timer call and in the order given.
QList<int> MenuExportAdaptor::EventGroup(const QList<DBusMenuEvent>& events) {
    if (const auto refused = menu_->admit()) {
        menu_->refuse(*refused);
        return {};
    }
    if (events.size() > MenuExport::maxIds) {
        menu_->refuse(
            {limitsExceeded, QStringLiteral("at most %1 events at once").arg(MenuExport::maxIds)});
        return {};
    }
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

// The empty result says that no menu has to be fetched again; only numbers without an entry are
// reported, through idErrors.
QList<int> MenuExportAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    if (ids.size() > MenuExport::maxIds) {
        menu_->refuse(
            {limitsExceeded, QStringLiteral("at most %1 entries at once").arg(MenuExport::maxIds)});
        return {};
    }
    for (const int id : ids) {
        if (!menu_->has(id)) {
            idErrors.append(id);
        }
    }
    return {};
}

}  // namespace quillmoor::app
