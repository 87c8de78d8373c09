/*
 * Builds one clickable row and reacts to the pointer, the keyboard and clicks. The constructor
 * does all the building: it translates the tagline, sets up the button and lays out the icon, two
 * labels and the trailing symbol as child widgets. After that the row itself paints only what lies
 * behind them. Enter and leave events both go through setHovering, whose flag paintEvent reads,
 * and a click ends in openPage, which hands the address to the workspace.
 */
#include "app/OtherAppRow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/Artwork.h"
#include "app/DecorativeImage.h"
#include "app/Links.h"
#include "app/TextStyles.h"

namespace quillmoor::app {

namespace {
constexpr int trailingSymbolSide = 18;

QLabel* passiveLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the row
    // Shown literally: markup characters in a name or tagline are never taken for rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

// Takes the app by value because it rewrites the copy's tagline: app() then gives the translated
// text, while the list's entry stays as it was. The workspace is kept by reference and must
// outlive the row.
OtherAppRow::OtherAppRow(OtherApp app, Workspace& workspace, QWidget* parent)
    : QAbstractButton(parent), app_(std::move(app)), workspace_(workspace) {
    // The taglines are written in English in the list and shown in the user's language.
    app_.tagline = QCoreApplication::translate("About", app_.tagline.c_str()).toStdString();
    setAccessibleName(QString::fromStdString(app_.name + ", " + app_.tagline));
    setAccessibleDescription(QCoreApplication::translate("About", otherAppRowHint));
    // Tab reaches the row but a click does not focus it, so using the mouse does not bring up the
    // focus ring.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { openPage(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(spacing);

    const std::string imageName = app_.imageName;
    row->addWidget(
        new DecorativeImage(
            [imageName](QSize size, qreal dpr) { return bundleImage(imageName, size, dpr); },
            QSize(iconSide, iconSide), cornerRadius, this),
        0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* name = passiveLabel(QString::fromStdString(app_.name), this);
    QFont nameFont = textStyleFont(TextStyle::body, font());
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    auto* tagline = passiveLabel(QString::fromStdString(app_.tagline), this);
    tagline->setFont(textStyleFont(TextStyle::callout, font()));
    QPalette secondary = tagline->palette();
    secondary.setColor(QPalette::WindowText, secondaryColor(secondary));
    tagline->setPalette(secondary);
    tagline->setWordWrap(true);  // as many lines as it needs, never cut short
    tagline->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    text->addWidget(name);
    text->addWidget(tagline);
    // The text takes the free width, which keeps the symbol at the trailing edge; the right
    // margin is the spacer's share of the row's spacing.
    text->setContentsMargins(0, 0, spacing, 0);
    row->addLayout(text, 1);

    // Reads the row's palette each time the image asks for its pixmap, rather than fixing a colour
    // here.
    row->addWidget(new DecorativeImage(
                       [this](QSize size, qreal dpr) {
                           return symbolPixmap("arrow.up.right.square", size,
                                               tertiaryColor(palette()), dpr);
                       },
                       QSize(trailingSymbolSide, trailingSymbolSide), 0, this),
                   0, Qt::AlignVCenter);
}

void OtherAppRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    if (isHovering_) {
        painter.fillPath(background, primaryColor(palette(), 0.06));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        // The 1.5 wide pen is centred on its path, so on the bare rectangle 0.75 of it would fall
        // outside the widget and be clipped; the inset of 0.75 keeps the whole stroke visible.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius,
                                cornerRadius);
    }
}

void OtherAppRow::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void OtherAppRow::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

// Repaints only when the state changes, so a repeated enter or leave costs nothing.
void OtherAppRow::setHovering(bool hovering) {
    if (isHovering_ != hovering) {
        isHovering_ = hovering;
        update();
    }
}

void OtherAppRow::openPage() {
    if (parseLink(app_.urlString)) {
        (void)workspace_.openURL(app_.urlString);  // nothing more can be done when it fails
    }
}

}  // namespace quillmoor::app
