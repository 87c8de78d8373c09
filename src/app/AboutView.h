#pragma once

#include <QWidget>

#include "platform/ApplicationBundle.h"
#include "platform/Workspace.h"

namespace quillmoor::app {

// The content of the About window: the program's icon, name, version and description, two
// links to the maker's sites, and the maker's other apps, each row of which opens that app's
// page. It reads the version from the bundle's info dictionary and changes nothing.
class AboutView final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int fixedWidth = 440;
    static constexpr int padding = 24;
    static constexpr int spacing = 20;
    static constexpr int iconSide = 96;

    AboutView(Workspace& workspace, ApplicationBundle& bundle, QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QLayout* makeHeader(Workspace& workspace, ApplicationBundle& bundle);
    QLayout* makeOtherApps(Workspace& workspace);
    // The height follows the content at the fixed width, wrapped lines included.
    void fitHeight();
};

}  // namespace quillmoor::app
