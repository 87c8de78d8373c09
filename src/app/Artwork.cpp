/*
 * Turns the bundled SVG resources into pixmaps and icons. Apart from the tray icon, everything is
 * drawn by renderFitted, which takes a resource path, a logical size, a device pixel ratio and an
 * optional tint. A symbol icon keeps only its path and is drawn again for each request, while the
 * application icon is drawn once per size and keeps its own colours. A symbol or image name
 * without a resource ends in a null pixmap or icon, not in an error.
 */
#include "app/Artwork.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <optional>

#include "platform/linux/session/ApplicationId.h"

namespace quillmoor::app {

namespace {

QString symbolPath(std::string_view name) {
    return QStringLiteral(":/symbols/") + QString::fromUtf8(name.data(), qsizetype(name.size())) +
           QStringLiteral(".svg");
}

QString imagePath(std::string_view name) {
    return QStringLiteral(":/images/") + QString::fromUtf8(name.data(), qsizetype(name.size())) +
           QStringLiteral(".svg");
}

// Renders an SVG into `size`, centred and scaled to fit with its aspect ratio kept.
QPixmap renderFitted(const QString& path, QSize size, qreal dpr,
                     const std::optional<QColor>& tint) {
    QSvgRenderer renderer(path);
    // A path that names no readable SVG shows up here as an invalid renderer. An empty size would
    // give a pixmap that no painter can open.
    if (!renderer.isValid() || size.isEmpty()) {
        return {};
    }
    // The pixmap is sized in device pixels but painted in logical ones: 16x16 at a ratio of 2
    // makes 32x32 pixels, across which the painter still counts 16 units.
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap holds undefined pixels, and the tint below relies on the undrawn ones having
    // zero alpha.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A drawing of 100x50 asked for at 32x32 becomes 32x16 and starts at (0, 8).
    QSizeF drawn = renderer.defaultSize();
    drawn.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target(
        QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn);
    renderer.render(&painter, target);
    if (tint) {
        // SourceIn takes the colour from the fill and the coverage from what is already drawn, so
        // soft edges stay soft and the background stays clear.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), *tint);
    }
    return pixmap;
}

// Draws a symbol at whatever size and mode it is asked for, so menus, the tray and high
// density screens all get crisp pixels.
class SymbolIconEngine final : public QIconEngine {
  public:
    explicit SymbolIconEngine(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect.topLeft(), scaledPixmap(rect.size(), mode, state, dpr));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        return renderFitted(path_, size, scale, colorFor(mode));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SymbolIconEngine(path_); }
    QString key() const override { return QStringLiteral("quillmoor-symbol"); }
    bool isNull() override { return !QFile::exists(path_); }

  private:
    static QColor colorFor(QIcon::Mode mode) {
        // Read at each drawing, so a changed palette shows at the next one without building the
        // icon again.
        const QPalette palette = QGuiApplication::palette();
        switch (mode) {
            case QIcon::Disabled:
                return palette.color(QPalette::Disabled, QPalette::WindowText);
            case QIcon::Active:
            case QIcon::Selected:
                return palette.color(QPalette::Active, QPalette::HighlightedText);
            case QIcon::Normal:
                break;
        }
        return palette.color(QPalette::Active, QPalette::WindowText);
    }

    QString path_;
};

}  // namespace

bool hasSymbol(std::string_view name) {
    return QFile::exists(symbolPath(name));
}

QPixmap symbolPixmap(std::string_view name, QSize size, const QColor& color,
                     qreal devicePixelRatio) {
    return renderFitted(symbolPath(name), size, devicePixelRatio, color);
}

QIcon symbolIcon(std::string_view name) {
    if (!hasSymbol(name)) {
        return {};
    }
    // The QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(symbolPath(name)));
}

QPixmap bundleImage(std::string_view imageName, QSize size, qreal devicePixelRatio) {
    return renderFitted(imagePath(imageName), size, devicePixelRatio, std::nullopt);
}

QIcon trayIcon() {
    const std::string_view name = linuxdesktop::symbolicIconName;
    return QIcon::fromTheme(QString::fromLatin1(name.data(), qsizetype(name.size())),
                            QIcon(QStringLiteral(":/icons/tray.svg")));
}

QIcon applicationIcon() {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 96, 128, 192, 256}) {
        icon.addPixmap(renderFitted(QStringLiteral(":/icons/quillmoor.svg"), QSize(side, side), 1.0,
                                    std::nullopt));
    }
    return icon;
}

}  // namespace quillmoor::app
