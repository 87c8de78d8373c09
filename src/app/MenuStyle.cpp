/*
 * Draws and measures checkable menu entries that have an icon in two parts: the base style handles
 * the entry with its icon removed, then the icon is painted at the trailing edge. Drawing and
 * measuring use the same test for such entries, so the room reserved matches what is painted;
 * other entries go to the base style unchanged.
 */
#include "app/MenuStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace quillmoor::app {

namespace {
bool isOptionWithSymbol(const QStyleOptionMenuItem& item) {
    return item.checkType != QStyleOptionMenuItem::NotCheckable && !item.icon.isNull();
}
}  // namespace

// Passing the name makes the proxy create its own instance of that style; passing the
// application's style object would take ownership of it.
MenuStyle::MenuStyle() : QProxyStyle(QApplication::style()->name()) {}

int MenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    if (hint == SH_Menu_AllowActiveAndDisabled) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || item == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (!isOptionWithSymbol(*item)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    // The option is const, so a copy loses its icon; that leaves the check column to the check
    // mark.
    QStyleOptionMenuItem withoutSymbol(*item);
    withoutSymbol.icon = QIcon();
    QProxyStyle::drawControl(element, &withoutSymbol, painter, widget);

    const bool selected = item->state & State_Selected;
    const bool enabled = item->state & State_Enabled;
    // Disabled is tested first, so an entry both disabled and selected is drawn as disabled.
    const QIcon::Mode mode = !enabled   ? QIcon::Disabled
                             : selected ? QIcon::Selected
                                        : QIcon::Normal;
    // In an entry spanning x 0 to 199, the centre falls on 183 and the symbol covers 176 to 191,
    // leaving 8 pixels. For right-to-left text visualRect mirrors this to 8 to 23.
    QRect symbol(0, 0, symbolSide, symbolSide);
    symbol.moveCenter(
        QPoint(item->rect.right() - trailingInset - symbolSide / 2, item->rect.center().y()));
    item->icon.paint(painter, visualRect(item->direction, item->rect, symbol), Qt::AlignCenter,
                     mode, item->checked ? QIcon::On : QIcon::Off);
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || item == nullptr || !isOptionWithSymbol(*item)) {
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    QStyleOptionMenuItem withoutSymbol(*item);
    withoutSymbol.icon = QIcon();
    QSize measured = QProxyStyle::sizeFromContents(type, &withoutSymbol, size, widget);
    // The base style measured without the icon, so 12 + 16 = 28 pixels are added for the gap and
    // the symbol.
    measured.rwidth() += symbolGap + symbolSide;
    return measured;
}

}  // namespace quillmoor::app
