#include "app/WindowScenes.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/AboutView.h"

namespace quillmoor::app {

WindowScenes::WindowScenes(const Desktop& desktop, QObject* parent)
    : QObject(parent), desktop_(desktop) {}

WindowScenes::~WindowScenes() {
    delete about_.data();
}

AboutView* WindowScenes::aboutWindow() const {
    return about_.data();
}

QWidget* WindowScenes::openWindow(const QString& identifier) {
    if (identifier != QLatin1String(aboutSceneIdentifier)) {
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
        about_->setWindowTitle(QStringLiteral("About Quillmoor"));
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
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
