#include "app/MenuBarContentView.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include "app/Artwork.h"
#include "app/LogFileNotice.h"
#include "app/PlacementLabels.h"
#include "app/QuitKeys.h"
#include "app/StatusLines.h"
#include "platform/MainThreadTask.h"

#include <QTextDocument>

namespace quillmoor::app {

namespace {
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
// An entry's text that may hold a name from outside (a daemon's): an "&" in it is shown as
// such, not taken for the mark of a key.
QString entryText(std::string_view s) {
    return text(s).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
}  // namespace

MenuBarContentView::MenuBarContentView(SharedEngine& shared, OpenWindow openWindow,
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

    // Lines of text, not commands. Disabled, so that this menu and the copy the panel draws
    // from the exported menu both show them as information: never highlighted, skipped by the
    // arrow keys, and choosing one does nothing. A long status takes several lines rather
    // than a menu as wide as the text; the whole text is also each line's tooltip.
    menu.setToolTipsVisible(true);
    for (QAction*& line : statusLines_) {
        line = menu.addAction(QString());
        line->setEnabled(false);
    }

    openSettings_ =
        menu.addAction(QCoreApplication::translate("Menu", "Open Accessibility Settings…"));
    connect(openSettings_, &QAction::triggered, this,
            [this] { mover_->openAccessibilitySettings(); });

    // What the desktop's own means of placing banners needs the user to allow (switching on
    // a part of Quillmoor in the desktop); its title comes from the means.
    offer_ = menu.addAction(QString());
    connect(offer_, &QAction::triggered, this, [this] { mover_->acceptOffer(); });

    menu.addSeparator();
    addPlacementPicker();
    menu.addSeparator();

    showTestNotification_ =
        menu.addAction(QCoreApplication::translate("Menu", "Show Test Notification"));
    connect(showTestNotification_, &QAction::triggered, this, [this] {
        // The post waits for the notification service; the menu does not.
        startTask(shared_.desktop().scheduler, [notifier = shared_.notifier()](TaskContext&) {
            notifier->postTestNotification();
        });
    });

    launchAtLogin_ = menu.addAction(QCoreApplication::translate("Menu", "Launch at Login"));
    launchAtLogin_->setCheckable(true);
    connect(launchAtLogin_, &QAction::triggered, this, [this](bool on) {
        mover_->setLaunchAtLogin(on);
        refresh();  // a refused change may leave the value as it was, without a notice
    });

    menu.addSeparator();

    // What only a fault calls for stays out of the way of the user's choices.
    QMenu* troubleshooting = menu.addMenu(QCoreApplication::translate("Menu", "Troubleshooting"));
    troubleshooting->setStyle(&style_);
    debugLogging_ =
        troubleshooting->addAction(QCoreApplication::translate("Menu", "Debug Logging"));
    debugLogging_->setCheckable(true);
    connect(debugLogging_, &QAction::triggered, this, [this](bool on) {
        mover_->setDebugLogging(on);
        refresh();
    });

    dumpWindows_ = troubleshooting->addAction(
        QCoreApplication::translate("Menu", "Dump Notification Windows to Log"));
    connect(dumpWindows_, &QAction::triggered, this, [this] { mover_->dumpWindowsToLog(); });

    showLogFile_ = troubleshooting->addAction(QCoreApplication::translate("Menu", "Show Log File"));
    connect(showLogFile_, &QAction::triggered, this, [this] { shared_.log().revealLogFile(); });
    // Also for the dump, which shows the log file when it is done.
    shared_.log().setRevealFailureHandler(
        [](const std::filesystem::path& file) { showLogFileNotShown(file); });

    menu.addSeparator();

    about_ = menu.addAction(QCoreApplication::translate("Menu", "About Quillmoor…"));
    connect(about_, &QAction::triggered, this, [this] { openWindow_(QStringLiteral("about")); });

    // No key is shown beside Quit: the panel draws its own copy of this menu, and with it
    // open or closed no window of Quillmoor's has the keyboard, so the key could not work
    // (short of grabbing it from every other program). While this menu itself is open, the
    // usual quit key works all the same.
    quit_ = menu.addAction(QCoreApplication::translate("Menu", "Quit Quillmoor"));
    connect(quit_, &QAction::triggered, this, [this] { terminate_(); });
    auto* quitKey = new QShortcut(quitKeys(), &menu);
    connect(quitKey, &QShortcut::activated, this, [this] { terminate_(); });
}

void MenuBarContentView::addPlacementPicker() {
    // A heading as an inactive entry rather than a section: the exported menu has no
    // titled separators, and the panel's copy would lose the title.
    QAction* heading = menu_->addAction(QCoreApplication::translate("Menu", "Placement"));
    heading->setEnabled(false);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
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

bool MenuBarContentView::isStatusLine(const QAction* action) const {
    return std::find(statusLines_.begin(), statusLines_.end(), action) != statusLines_.end();
}

QString MenuBarContentView::summary() const {
    return summary_;
}

void MenuBarContentView::refresh() {
    // The engine's first status is written where no language is known; the others come
    // translated from the desktop's layer, and a lookup leaves them as they are.
    const std::string statusText =
        QCoreApplication::translate("Status", mover_->status().c_str()).toStdString();
    const QString status = QString::fromStdString(statusText);
    const std::vector<std::string> lines = statusLines(statusText, statusWidth, maxStatusLines);
    for (std::size_t i = 0; i < statusLines_.size(); ++i) {
        QAction* line = statusLines_.at(i);
        line->setText(i < lines.size() ? entryText(lines[i]) : QString());
        // Qt takes a tooltip that looks like markup for markup; a name from outside is text.
        line->setToolTip(Qt::mightBeRichText(status) ? Qt::convertFromPlainText(status) : status);
        line->setVisible(i == 0 || i < lines.size());
    }
    const QString summary = QCoreApplication::translate("Menu", "Quillmoor: banners at %1")
                                .arg(text(placementLabel(mover_->placement()).title)) +
                            QLatin1Char('\n') + status;
    if (summary != summary_) {
        summary_ = summary;
        Q_EMIT summaryChanged(summary_);
    }
    const std::optional<std::string> offer = mover_->offer();
    offer_->setText(offer ? entryText(*offer) : QString());
    offer_->setVisible(offer.has_value());
    // A desktop that places its banners itself needs no accessibility access.
    openSettings_->setVisible(!mover_->isTrusted() && mover_->desktopMeans() == nullptr);
    const std::optional<ProcessId> daemon = mover_->observedPID();
    DesktopPlacement* means = mover_->desktopMeans();
    const std::string ownText = means != nullptr
                                    ? means->ownPlacementText()
                                    : shared_.desktop().bannerProcess.ownPlacementText(daemon);
    for (const Placement placement : allPlacements) {
        QAction* entry = placementEntry(placement);
        entry->setText(entryText(placementTitle(placement, mover_->ownPlacement(), ownText)));
        entry->setChecked(placement == mover_->placement());
        // A placement the desktop's means cannot give is shown, but cannot be chosen; the
        // status says why while it is the chosen one.
        entry->setEnabled(mover_->reach(placement) != PlacementReach::none ||
                          placement == mover_->placement());
    }
    launchAtLogin_->setChecked(mover_->launchAtLogin());
    debugLogging_->setChecked(mover_->debugLogging());
}

}  // namespace quillmoor::app
