#pragma once

#include <QProxyStyle>

namespace quillmoor::app {

// How the tray menu draws an option with a symbol, which the desktop's style has no look for:
// its check mark in the check column as for any option, and the symbol after the title, in a
// column at the trailing edge. (Styles otherwise put the symbol into the check column and
// show the choice only as a pressed symbol.) Inactive entries (the status line, headings)
// are never highlighted, whatever the style would do, so the arrow keys pass them by.
class MenuStyle final : public QProxyStyle {
    Q_OBJECT
  public:
    static constexpr int symbolSide = 16;
    static constexpr int symbolGap = 12;     // between the title and the symbol
    static constexpr int trailingInset = 8;  // between the symbol and the menu's edge

    // Draws everything else the way the application's own style does.
    MenuStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};

}  // namespace quillmoor::app
