#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/Desktop.h"

class QWidget;

namespace quillmoor::app {

class AboutView;

inline constexpr const char* aboutSceneIdentifier = "about";

// The program's windows, opened by identifier. A scene has at most one window: opening it
// again brings the open one to the front instead of making a second.
class WindowScenes final : public QObject {
    Q_OBJECT
  public:
    explicit WindowScenes(const Desktop& desktop, QObject* parent = nullptr);
    ~WindowScenes() override;

    // Opens the scene's window, or raises the open one, and makes it the active window.
    // Null for an unknown identifier.
    QWidget* openWindow(const QString& identifier);

    // The open About window, or null.
    AboutView* aboutWindow() const;

  private:
    const Desktop& desktop_;
    QPointer<AboutView> about_;
};

}  // namespace quillmoor::app
