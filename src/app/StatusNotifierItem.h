#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

#include "app/DBusMenuTypes.h"

class QMenu;

namespace quillmoor::app {

class MenuExport;
class StatusNotifierItemAdaptor;

// `point` moved onto the screen under it, or the nearest edge of the primary screen: a
// caller may name any point, 32767,32767 too.
QPoint onScreen(QPoint point);

// The program's icon as a StatusNotifierItem, the status-area icon of panels that speak it
// (Xfce's, LXQt's, KDE Plasma's, waybar, GNOME's AppIndicator extension). It says it is a
// menu and publishes that menu (com.canonical.dbusmenu), so that the panel opens its own
// drawing of the menu on either click, the one menu the user sees there. A panel that asks
// the item to show it (ContextMenu, or Activate from a panel that draws no menus) gets the
// program's own menu at the place it names.
//
// Lives on the main thread; the menu must outlive it.
class StatusNotifierItem final : public QObject {
    Q_OBJECT
  public:
    // `showMenu` opens the program's own menu at a point on the screen.
    StatusNotifierItem(QMenu* menu, QIcon icon, std::function<void(QPoint)> showMenu,
                       QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Takes the item's name on the session bus and serves the item and its menu; false where
    // that bus or the name is not to be had.
    bool publish();
    // Tells the panel's watcher of the item, without waiting; `done` gets whether it took it.
    void registerWithWatcher(std::function<void(bool)> done);

    void setToolTip(const QString& toolTip);
    QString serviceName() const { return serviceName_; }

    // What the adaptor answers.
    QString iconName() const { return icon_.name(); }
    QList<DBusImage> iconPixmaps() const;
    DBusToolTip toolTip() const;
    void showMenuAt(QPoint point) const { showMenu_(point); }

  private:
    QList<DBusImage> makePixmaps() const;

    QIcon icon_;
    mutable std::optional<QList<DBusImage>> pixmaps_;
    std::function<void(QPoint)> showMenu_;
    QString toolTip_;
    QString serviceName_;
    StatusNotifierItemAdaptor* adaptor_;
    MenuExport* menuExport_;
    bool published_ = false;
};

// org.kde.StatusNotifierItem itself.
class StatusNotifierItemAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<quillmoor::app::DBusImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ none)
    Q_PROPERTY(QList<quillmoor::app::DBusImage> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ none)
    Q_PROPERTY(QList<quillmoor::app::DBusImage> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ none)
    Q_PROPERTY(quillmoor::app::DBusToolTip ToolTip READ toolTip)
  public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const;
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconThemePath() const { return {}; }
    QDBusObjectPath menu() const;
    bool itemIsMenu() const { return true; }
    QString iconName() const { return item_->iconName(); }
    QList<DBusImage> iconPixmap() const { return item_->iconPixmaps(); }
    QString none() const { return {}; }
    QList<DBusImage> noPixmaps() const { return {}; }
    DBusToolTip toolTip() const { return item_->toolTip(); }

  public Q_SLOTS:
    void ContextMenu(int x, int y);
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString& orientation);

  Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

  private:
    StatusNotifierItem* item_;
};

}  // namespace quillmoor::app
