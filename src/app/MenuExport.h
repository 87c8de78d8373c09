#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <optional>

#include "app/CallBudget.h"
#include "app/DBusMenuTypes.h"

class QAction;
class QMenu;

namespace quillmoor::app {

class MenuExportAdaptor;

// Publishes a menu over com.canonical.dbusmenu, so that a panel draws it its own way: each
// entry with its title, whether it can be chosen, shown, ticked (as a switch or one of a
// group), its picture and its submenu. A choice made in the panel's copy triggers the entry.
// Changes of the menu (an entry's text, state or presence) are told to the panel as they
// happen, a burst of them at once. Entries keep their number for as long as they live.
//
// Any program on the bus may ask, as often and as much as it likes, so what one request costs
// is bounded: an entry's properties (its picture above all) are made once per change, not per
// request; a request naming more than maxIds entries or maxNames properties is refused, and so
// are a caller's requests past its CallBudget. An entry named twice is answered once. Every
// request is answered, a refused one with a D-Bus error.
//
// Lives on the main thread; the menu must outlive it.
class MenuExport final : public QObject, public QDBusContext {
    Q_OBJECT
  public:
    // Far more than a menu of this program has, or a panel asks for at once.
    static constexpr qsizetype maxIds = 1024;
    static constexpr qsizetype maxNames = 64;

    // A request not carried out, as the D-Bus error it is answered with.
    struct Refusal {
        QString name;
        QString message;
    };

    explicit MenuExport(QMenu* menu, QObject* parent = nullptr);
    ~MenuExport() override;

    // Serves the menu at `path` on `bus`; false when the path is taken.
    bool publish(QDBusConnection bus, const QString& path);

    // What the adaptor answers.
    uint layout(int parentId, int depth, const QStringList& names, DBusMenuNode& node);
    // The entries of `ids` there are, each once, with the properties of `names` (all when
    // empty); refused past maxIds distinct ids or maxNames names.
    std::optional<Refusal> groupProperties(const QList<int>& ids, const QStringList& names,
                                           QList<DBusMenuItem>& items);
    QVariantMap properties(int id, const QStringList& names = {});
    // One property of one entry; refused for an entry or a property that is not there.
    std::optional<Refusal> property(int id, const QString& name, QVariant& value);
    // Whether the caller of the D-Bus request being answered is within its budget; a call
    // made from this program always is.
    std::optional<Refusal> admit();
    // Answers the D-Bus request being answered with `refusal`.
    void refuse(const Refusal& refusal);
    // Carries out a "clicked" on entry `id`; false for an entry that is not there.
    bool event(int id, const QString& eventId);
    bool has(int id) const;
    uint revision() const { return revision_; }

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    int idOf(QAction* action);
    // The action's properties, made once for each change of it.
    const QVariantMap& propertiesOf(QAction* action);
    QMenu* menuOf(int id) const;
    DBusMenuNode node(QAction* action, int depth, const QStringList& names);
    void children(QMenu* menu, int depth, const QStringList& names, DBusMenuNode& node);
    void watch(QMenu* menu);
    void tellSoon();

    QMenu* menu_;
    MenuExportAdaptor* adaptor_;
    QHash<QAction*, int> ids_;
    QHash<int, QPointer<QAction>> actions_;
    QHash<QAction*, QVariantMap> properties_;
    CallBudget budget_;
    int nextId_ = 1;
    uint revision_ = 1;
    QSet<int> changed_;
    bool layoutChanged_ = false;
    bool tellScheduled_ = false;
};

// com.canonical.dbusmenu itself.
class MenuExportAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
  public:
    explicit MenuExportAdaptor(MenuExport* menu);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

  public Q_SLOTS:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   quillmoor::app::DBusMenuNode& layout);
    QList<quillmoor::app::DBusMenuItem> GetGroupProperties(const QList<int>& ids,
                                                           const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<quillmoor::app::DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

  Q_SIGNALS:
    void ItemsPropertiesUpdated(const QList<quillmoor::app::DBusMenuItem>& updatedProps,
                                const QList<quillmoor::app::DBusMenuItemKeys>& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

  private:
    MenuExport* menu_;
};

}  // namespace quillmoor::app
