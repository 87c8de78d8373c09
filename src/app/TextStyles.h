#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace quillmoor::app {

// The text styles of the About window, mapped onto the desktop's fonts: sizes keep their
// proportions to the body text (a 13-point body, a 22-point title, a 12-point callout).
enum class TextStyle { body, title, headline, callout };

QFont textStyleFont(TextStyle style, const QFont& body);

// Foreground levels below the normal text colour, for less important text and symbols.
QColor secondaryColor(const QPalette& palette);
QColor tertiaryColor(const QPalette& palette);
// The normal text colour at `opacity`.
QColor primaryColor(const QPalette& palette, qreal opacity = 1.0);

}  // namespace quillmoor::app
