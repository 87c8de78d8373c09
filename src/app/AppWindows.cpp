/*
 * Keeps at most one About window, made on demand and tracked by a QPointer that turns null when
 * the window is deleted. Opening either reuses the visible window or builds, equips and centres a
 * new one, then shows, raises and activates it.
 */
#include "app/AppWindows.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>

#include "app/AboutView.h"
#include "app/QuitKeys.h"

namespace quillmoor::app {

namespace {
// The shortcuts are children of the window and go with it. The quit handler holds its own copy of
// the callback.
void addKeys(QWidget* window, const std::function<void()>& terminate) {
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, window);
        QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
    }
    auto* quit = new QShortcut(quitKeys(), window);
    QObject::connect(quit, &QShortcut::activated, window, [terminate] { terminate(); });
}
}  // namespace

AppWindows::AppWindows(const Desktop& desktop, Terminate terminate, QObject* parent)
    : QObject(parent), desktop_(desktop), terminate_(std::move(terminate)) {}

AppWindows::~AppWindows() {
    // The window has no parent to delete it; if it is already gone, the pointer is null and this
    // does nothing.
    delete about_.data();
}

AboutView* AppWindows::aboutWindow() const {
    return about_.data();
}

QWidget* AppWindows::openWindow(const QString& identifier) {
    if (identifier != QLatin1String(aboutWindowIdentifier)) {
        return nullptr;
    }
    if (!about_.isNull() && about_->isHidden()) {
        about_.clear();  // closed and on its way out; a closed window is not shown again
    }
    if (about_.isNull()) {
        // Closing the window ends it; the next opening builds the content afresh.
        about_ = new AboutView(desktop_.workspace, desktop_.bundle);
        about_->setAttribute(Qt::WA_DeleteOnClose);
        about_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint);
        about_->setWindowTitle(QCoreApplication::translate("About", "About Quillmoor"));
        addKeys(about_, terminate_);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The view fixed its size in its constructor, so it can be centred before it is shown:
            // 440 wide in an area of 1920 from x = 0, it starts at x = 740.
            QRect frame(QPoint(0, 0), about_->size());
            frame.moveCenter(screen->availableGeometry().center());
            about_->move(frame.topLeft());
        }
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
    return about_.data();
}

}  // namespace quillmoor::app
