#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Screens.h"
#include "platform/linux/screens/ScreenLayout.h"

class QScreen;

namespace quillmoor::linuxdesktop {

// The display list from Qt (one QScreen per RandR monitor), in X root-window pixels. Needs a
// QGuiApplication. Qt lists the primary monitor first, so it holds the global origin.
class QtScreens final : public QObject, public Screens {
  public:
    explicit QtScreens(QObject* parent = nullptr);

    ScreenLayout layout() const;

    std::vector<Screen> screens() override;
    // The screen of the window with the keyboard focus, else the primary screen.
    std::optional<Screen> mainScreen() override;

    // Called on the main thread once after each burst of changes of the display list, a
    // monitor's geometry or its work area (Qt reports one change as several signals).
    void setChangeHandler(std::function<void()> handler) { handler_ = std::move(handler); }

  private:
    void watch(QScreen* screen);
    void noteChange();

    QTimer coalesce_;
    std::function<void()> handler_;
    // Read from Qt at the first use after a change: each banner moved asks for the screens.
    mutable std::optional<ScreenLayout> layout_;
};

}  // namespace quillmoor::linuxdesktop
