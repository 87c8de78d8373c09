/*
 * Draws a picture that a callback renders anew on each paint, so no pixmap is kept that a move to
 * a screen of another density would leave stale.
 */
#include "app/DecorativeImage.h"

#include <QPainter>
#include <QPainterPath>

#include "app/AccessibleViews.h"

namespace quillmoor::app {

DecorativeImage::DecorativeImage(Render render, QSize size, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), render_(std::move(render)), cornerRadius_(cornerRadius) {
    setFixedSize(size);
    setAccessibilityHidden(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QPixmap DecorativeImage::pixmap() const {
    return render_(size(), devicePixelRatioF());
}

void DecorativeImage::paintEvent(QPaintEvent*) {
    const QPixmap picture = pixmap();
    // A callback with no picture to give leaves the widget blank but still taking up its fixed
    // size.
    if (picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (cornerRadius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        painter.setClipPath(clip);
    }
    // Filling the rectangle scales the pixmap: 64 pixels cover a widget 32 wide.
    painter.drawPixmap(rect(), picture);
}

}  // namespace quillmoor::app
