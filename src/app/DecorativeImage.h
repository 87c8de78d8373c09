#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace quillmoor::app {

// A fixed-size picture that only decorates: screen readers skip it (see AccessibleViews).
// It is drawn when painted, at the screen's pixel density, optionally clipped to a rounded
// rectangle.
class DecorativeImage final : public QWidget {
    Q_OBJECT
  public:
    // Renders the picture for a logical size and a device pixel ratio.
    using Render = std::function<QPixmap(QSize size, qreal devicePixelRatio)>;

    DecorativeImage(Render render, QSize size, qreal cornerRadius = 0, QWidget* parent = nullptr);

    // The picture as it is drawn now.
    QPixmap pixmap() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Render render_;
    qreal cornerRadius_;
};

}  // namespace quillmoor::app
