#include "app/MenuBarContentView.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>

#include "app/PlacementLabels.h"
#include "app/Symbols.h"
#include "platform/MainThreadTask.h"

namespace quillmoor::app {

namespace {
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
}  // namespace

MenuBarContentView::MenuBarContentView(SharedInstances& shared, OpenWindow openWindow,
                                       Terminate terminate, QObject* parent)
    : QObject(parent),
      shared_(shared),
      mover_(shared.mover()),
      openWindow_(std::move(openWindow)),
      terminate_(std::move(terminate)),
      menu_(std::make_unique<QMenu>()) {
    build();
    refresh();
    listener_ = mover_->addListener([this](NotificationMover::Property) { refresh(); });
}

MenuBarContentView::~MenuBarContentView() {
    mover_->removeListener(listener_);
}

QAction* MenuBarContentView::placementEntry(Placement placement) const {
    return placementEntries_.at(static_cast<std::size_t>(placement));
}

void MenuBarContentView::build() {
    QMenu& menu = *menu_;
    menu.setTitle(QStringLiteral("Quillmoor"));

    menu.setStyle(&style_);

    // A line of text, not a command: drawn like an inactive entry, and choosing it does
    // nothing. It is a plain entry and not a disabled one, so that menus exported to the
    // desktop's own tray show it too.
    statusLine_ = menu.addAction(QString());
    MenuStyle::markAsTextLine(statusLine_);

    openSettings_ = menu.addAction(QStringLiteral("Open Accessibility Settings…"));
    connect(openSettings_, &QAction::triggered, this,
            [this] { mover_->openAccessibilitySettings(); });

    menu.addSeparator();
    addPlacementPicker();
    menu.addSeparator();

    showTestNotification_ = menu.addAction(QStringLiteral("Show Test Notification"));
    connect(showTestNotification_, &QAction::triggered, this, [this] {
        // The post waits for the notification service; the menu does not.
        startTask(shared_.desktop().scheduler, [notifier = shared_.notifier()](TaskContext&) {
            notifier->postTestNotification();
        });
    });

    launchAtLogin_ = menu.addAction(QStringLiteral("Launch at Login"));
    launchAtLogin_->setCheckable(true);
    connect(launchAtLogin_, &QAction::triggered, this, [this](bool on) {
        mover_->setLaunchAtLogin(on);
        refresh();  // a refused change may leave the value as it was, without a notice
    });

    menu.addSeparator();

    debugLogging_ = menu.addAction(QStringLiteral("Debug Logging"));
    debugLogging_->setCheckable(true);
    connect(debugLogging_, &QAction::triggered, this, [this](bool on) {
        mover_->setDebugLogging(on);
        refresh();
    });

    dumpWindows_ = menu.addAction(QStringLiteral("Dump Notification Windows to Log"));
    connect(dumpWindows_, &QAction::triggered, this, [this] { mover_->dumpWindowsToLog(); });

    showLogFile_ = menu.addAction(QStringLiteral("Show Log File"));
    connect(showLogFile_, &QAction::triggered, this, [this] { shared_.log().revealLogFile(); });

    menu.addSeparator();

    about_ = menu.addAction(QStringLiteral("About Quillmoor…"));
    connect(about_, &QAction::triggered, this, [this] { openWindow_(QStringLiteral("about")); });

    quit_ = menu.addAction(QStringLiteral("Quit Quillmoor"));
    // The platform's quit keys; where the platform names none, the usual Ctrl+Q.
    quit_->setShortcuts(QKeySequence::Quit);
    if (quit_->shortcuts().isEmpty()) {
        quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    }
    quit_->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit_, &QAction::triggered, this, [this] { terminate_(); });
}

void MenuBarContentView::addPlacementPicker() {
    menu_->addSection(QStringLiteral("Placement"));
    placements_ = new QActionGroup(menu_.get());
    placements_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const Placement placement : allPlacements) {
        const PlacementLabel label = placementLabel(placement);
        QAction* entry = menu_->addAction(symbolIcon(label.symbol), text(label.title));
        entry->setIconVisibleInMenu(true);
        entry->setCheckable(true);
        entry->setData(static_cast<int>(placement));
        placements_->addAction(entry);
        placementEntries_.at(static_cast<std::size_t>(placement)) = entry;
        connect(entry, &QAction::triggered, this, [this, placement] {
            mover_->setPlacement(placement);
            refresh();
        });
    }
}

void MenuBarContentView::refresh() {
    const QString status = QString::fromStdString(mover_->status());
    statusLine_->setText(status);
    openSettings_->setVisible(!mover_->isTrusted());
    for (const Placement placement : allPlacements) {
        placementEntry(placement)->setChecked(placement == mover_->placement());
    }
    launchAtLogin_->setChecked(mover_->launchAtLogin());
    debugLogging_->setChecked(mover_->debugLogging());
}

}  // namespace quillmoor::app
