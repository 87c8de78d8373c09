#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <string_view>

namespace quillmoor::app {

// The symbols and images shipped with the program, looked up by the names the menus and
// windows use ("arrow.up.left", "arrow.right", ...). They are drawn in one colour and tinted
// when drawn, so they follow the palette the way text does.

bool hasSymbol(std::string_view name);

// The symbol at `size` (logical pixels) in `color`; a null pixmap for an unknown name.
QPixmap symbolPixmap(std::string_view name, QSize size, const QColor& color,
                     qreal devicePixelRatio = 1.0);

// An icon of the symbol for any size: the text colour of the application's palette, the
// highlighted-text colour while selected or active (a highlighted menu entry) and the
// disabled text colour when disabled. A null icon for an unknown name.
QIcon symbolIcon(std::string_view name);

// An image of the application bundle (other apps' icons), scaled to fit `size` with its
// aspect ratio kept; a null pixmap when there is no image of that name.
QPixmap bundleImage(std::string_view imageName, QSize size, qreal devicePixelRatio = 1.0);

// The program's own icon, in full colour.
QIcon applicationIcon();

// The icon for the desktop's status area: the bell from the icon theme where Quillmoor is
// installed (so panels that recolour symbolic icons can do so), else the bundled bell. Both
// draw a dark bell inside a light rim, which stands out on dark and light panels alike.
QIcon trayIcon();

}  // namespace quillmoor::app
