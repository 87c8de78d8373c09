#include "app/DesktopPalette.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

namespace quillmoor::app {

DesktopPalette::~DesktopPalette() {
    qApp->removeEventFilter(this);
}

void DesktopPalette::follow(linuxdesktop::ColourScheme scheme) {
    scheme_ = scheme;
    update();
}

void DesktopPalette::update() {
    using linuxdesktop::ColourScheme;
    const bool qtDark = isDark(QApplication::palette());
    std::optional<QPalette> wanted;
    if (scheme_ == ColourScheme::dark && !qtDark) {
        wanted = darkPalette();
    } else if (scheme_ == ColourScheme::light && qtDark) {
        wanted = lightPalette();
    }
    if (wanted.has_value() == override_.has_value() &&
        (!wanted || isDark(*wanted) == isDark(*override_))) {
        return;
    }
    override_ = wanted;
    // Windows shown later, and Qt's palette changing, matter only while Qt's colours are
    // overridden: the filter sees every event of the program, so it is there only then.
    if (override_) {
        qApp->installEventFilter(this);
        if (!qtToolTips_) {
            qtToolTips_ = QToolTip::palette();
        }
        QToolTip::setPalette(*override_);
    } else {
        qApp->removeEventFilter(this);
        if (qtToolTips_) {
            QToolTip::setPalette(*qtToolTips_);
            qtToolTips_.reset();
        }
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        apply(window);
    }
}

bool DesktopPalette::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
        update();  // Qt's theme changed its colours: they may agree with the desktop now
    } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
        // A window about to be shown for the first time, or again (a menu is made once).
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow()) {
            apply(widget);
        }
    }
    return false;
}

void DesktopPalette::apply(QWidget* window) const {
    // A palette that sets nothing gives the window back what it inherits.
    window->setPalette(override_.value_or(QPalette()));
}

QPalette DesktopPalette::lightPalette() {
    const QPalette style = QApplication::style()->standardPalette();
    if (!isDark(style)) {
        return style;
    }
    QPalette light(QColor(0xef, 0xef, 0xef), QColor(0xf6, 0xf5, 0xf4));
    light.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
    light.setColor(QPalette::Text, QColor(0x2e, 0x34, 0x36));
    light.setColor(QPalette::WindowText, QColor(0x2e, 0x34, 0x36));
    light.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    light.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    return light;
}

bool DesktopPalette::isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

QPalette DesktopPalette::darkPalette() {
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xee, 0xee, 0xec);
    const QColor dimmed(0x91, 0x91, 0x90);
    // The base, which Fusion fills check boxes with, stands out from the window: a switch in
    // the menu must show where it is.
    QPalette palette(text, window, QColor(0x4a, 0x4a, 0x4a), QColor(0x1b, 0x1b, 0x1b),
                     QColor(0x2a, 0x2a, 0x2a), text, QColor(0xff, 0xff, 0xff),
                     QColor(0x5a, 0x5a, 0x5a), window);
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::Shadow, QColor(0x00, 0x00, 0x00));
    palette.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::ToolTipBase, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    palette.setColor(QPalette::LinkVisited, QColor(0xa3, 0x8b, 0xe0));
    palette.setColor(QPalette::PlaceholderText, dimmed);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4a, 0x4a, 0x4a));
    return palette;
}

}  // namespace quillmoor::app
