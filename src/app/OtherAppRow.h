#pragma once

#include <QAbstractButton>

#include "app/OtherApps.h"
#include "platform/Workspace.h"

namespace quillmoor::app {

// The hint screen readers give for a row.
inline constexpr const char* otherAppRowHint =
    QT_TRANSLATE_NOOP("About", "Opens the app’s web page");

// One of the maker's other apps in the About window: icon, name, tagline and a trailing
// symbol. The whole padded row is the click target and opens the app's page; the row is
// highlighted while the pointer is over it.
class OtherAppRow final : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int padding = 8;
    static constexpr int spacing = 12;
    static constexpr int iconSide = 44;
    static constexpr qreal cornerRadius = 10;

    OtherAppRow(OtherApp app, Workspace& workspace, QWidget* parent = nullptr);

    const OtherApp& app() const { return app_; }
    bool isHovering() const { return isHovering_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void setHovering(bool hovering);
    // Opens the app's page; nothing when its address does not parse.
    void openPage();

    OtherApp app_;
    Workspace& workspace_;
    bool isHovering_ = false;
};

}  // namespace quillmoor::app
