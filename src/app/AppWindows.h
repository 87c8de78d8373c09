#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/Desktop.h"

class QWidget;

namespace quillmoor::app {

class AboutView;

inline constexpr const char* aboutWindowIdentifier = "about";

// The program's windows, opened by identifier. A scene has at most one window: opening it
// again brings the open one to the front instead of making a second. Escape and Ctrl+W close
// a window; the desktop's quit key (Ctrl+Q) ends the program through `terminate`.
class AppWindows final : public QObject {
    Q_OBJECT
  public:
    using Terminate = std::function<void()>;

    AppWindows(const Desktop& desktop, Terminate terminate, QObject* parent = nullptr);
    ~AppWindows() override;

    // Opens the scene's window, or raises the open one, and makes it the active window.
    // Null for an unknown identifier.
    QWidget* openWindow(const QString& identifier);

    // The open About window, or null.
    AboutView* aboutWindow() const;

  private:
    const Desktop& desktop_;
    Terminate terminate_;
    QPointer<AboutView> about_;
};

}  // namespace quillmoor::app
