/*
 * Derives fonts and text colours from the body font and palette the caller passes in, keeping no
 * state. The resized styles share one scaling helper, and the weaker colours are the primary one
 * at a fixed opacity.
 */
#include "app/TextStyles.h"

namespace quillmoor::app {

namespace {
QFont scaled(const QFont& body, qreal factor) {
    QFont font = body;
    // A QFont holds its size in points or in pixels and reports -1 for the other unit, so the unit
    // in use is the one scaled: a 26-pixel body gives a 44-pixel title.
    if (body.pointSizeF() > 0) {
        font.setPointSizeF(body.pointSizeF() * factor);
    } else if (body.pixelSize() > 0) {
        font.setPixelSize(qRound(body.pixelSize() * factor));
    }
    return font;
}
}  // namespace

QFont textStyleFont(TextStyle style, const QFont& body) {
    switch (style) {
        case TextStyle::body:
            return body;
        case TextStyle::title:
            return scaled(body, 22.0 / 13.0);
        case TextStyle::headline: {
            QFont font = body;
            font.setWeight(QFont::Bold);
            return font;
        }
        case TextStyle::callout:
            return scaled(body, 12.0 / 13.0);
    }
    return body;
}

QColor primaryColor(const QPalette& palette, qreal opacity) {
    QColor color = palette.color(QPalette::WindowText);
    // Multiplies the palette's own alpha instead of replacing it: 0.8 at opacity 0.55 becomes
    // 0.44.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor secondaryColor(const QPalette& palette) {
    return primaryColor(palette, 0.55);
}

QColor tertiaryColor(const QPalette& palette) {
    return primaryColor(palette, 0.3);
}

}  // namespace quillmoor::app
