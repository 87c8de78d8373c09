#pragma once

#include <QProxyStyle>

class QAction;

namespace quillmoor::app {

// How the tray menu draws two kinds of entry that the desktop's style has no look for:
// - a line of text: drawn like an inactive entry and never highlighted, although the entry
//   stays enabled (choosing it does nothing);
// - an option with a symbol: its check mark in the check column as for any option, and the
//   symbol after the title, in a column at the trailing edge. (Styles otherwise put the
//   symbol into the check column and show the choice only as a pressed symbol.)
class MenuStyle final : public QProxyStyle {
    Q_OBJECT
  public:
    static constexpr int symbolSide = 16;
    static constexpr int symbolGap = 12;     // between the title and the symbol
    static constexpr int trailingInset = 8;  // between the symbol and the menu's edge

    // Draws everything else the way the application's own style does.
    MenuStyle();

    // Marks an entry as a line of text.
    static void markAsTextLine(QAction* action);
    static bool isTextLine(const QAction* action);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};

}  // namespace quillmoor::app
