/*
 * Builds the About view once, in the constructor: a header, a divider line and the list of other
 * apps, stacked in one vertical layout. The two make functions return layouts without a parent,
 * which the constructor hands to the outer layout, while the widgets in them are children of the
 * view from the start. The width is fixed and the height is measured from the finished layout,
 * then measured again whenever the view is shown or its font or style changes.
 */
#include "app/AboutView.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/AccessibleViews.h"
#include "app/DecorativeImage.h"
#include "app/ExternalLink.h"
#include "app/OtherAppRow.h"
#include "app/OtherApps.h"
#include "app/TextStyles.h"
#include "app/VersionText.h"

namespace quillmoor::app {

namespace {
// Plain text format shows characters such as < or & in a translation literally instead of reading
// them as markup. The parent owns the label, so callers never delete it.
QLabel* textLabel(const QString& text, const QFont& font, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Works on a copy of the label's own palette, so that the other colour roles stay as they were.
void useColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

ExternalLink* link(const MakerLink& maker, Workspace& workspace, QWidget* parent) {
    // A link's title is a domain name or a text to translate; a lookup leaves a domain as it is.
    return new ExternalLink(
        QCoreApplication::translate("About", std::string(maker.title).c_str()).toStdString(),
        std::string(maker.urlString), workspace, parent);
}
}  // namespace

AboutView::AboutView(Workspace& workspace, ApplicationBundle& bundle, QWidget* parent)
    : QWidget(parent) {
    installAccessibleViews();
    setFixedWidth(fixedWidth);

    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(padding, padding, padding, padding);
    content->setSpacing(spacing);
    content->addLayout(makeHeader(workspace, bundle));

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette line = divider->palette();
    // A Plain frame is drawn in the WindowText colour, so tinting the line means changing that
    // role.
    line.setColor(QPalette::WindowText, primaryColor(line, 0.12));
    divider->setPalette(line);
    content->addWidget(divider);

    content->addLayout(makeOtherApps(workspace));
    // Has to come after both layouts are in place, since the height is measured from them.
    fitHeight();
}

QLayout* AboutView::makeHeader(Workspace& workspace, ApplicationBundle& bundle) {
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    const QFont body = font();

    // The icon is handed over as a function of size and pixel ratio, not as a finished pixmap, so
    // it can be rendered for the screen it is drawn on.
    auto* icon = new DecorativeImage(
        [](QSize size, qreal dpr) { return QApplication::windowIcon().pixmap(size, dpr); },
        QSize(iconSide, iconSide), 0, this);
    icon->setObjectName(QStringLiteral("icon"));
    header->addWidget(icon, 0, Qt::AlignHCenter);

    QFont titleFont = textStyleFont(TextStyle::title, body);
    titleFont.setWeight(QFont::Bold);
    header->addWidget(textLabel(QStringLiteral("Quillmoor"), titleFont, "name", this), 0,
                      Qt::AlignHCenter);

    auto* version = textLabel(QString::fromStdString(versionText(bundle.infoDictionary())),
                              textStyleFont(TextStyle::callout, body), "version", this);
    useColor(version, secondaryColor(version->palette()));
    header->addWidget(version, 0, Qt::AlignHCenter);

    auto* description =
        textLabel(QCoreApplication::translate(
                      "About", "Puts your desktop’s notification banners where you want them."),
                  textStyleFont(TextStyle::callout, body), "description", this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    description->setContentsMargins(0, 4, 0, 0);
    // Added without an alignment, so the label takes the full column, 440 - 2 * 24 = 392 pixels,
    // and wraps there. With one it would be laid out at its size hint instead.
    header->addWidget(description);

    auto* links = new QHBoxLayout;
    links->setSpacing(20);
    links->setContentsMargins(0, 8, 0, 0);
    // Equal stretches before and after the links keep them centred as a group.
    links->addStretch(1);
    for (const MakerLink& maker : headerLinks) {
        links->addWidget(link(maker, workspace, this), 0, Qt::AlignVCenter);
    }
    links->addStretch(1);
    header->addLayout(links);
    return header;
}

QLayout* AboutView::makeOtherApps(Workspace& workspace) {
    auto* others = new QVBoxLayout;
    others->setSpacing(6);
    others->setAlignment(Qt::AlignLeading);

    auto* heading = textLabel(QCoreApplication::translate("About", "More apps by Vellacott"),
                              textStyleFont(TextStyle::headline, font()), "heading", this);
    heading->setContentsMargins(8, 0, 8, 0);
    others->addWidget(heading);

    for (const OtherApp& app : otherApps()) {
        others->addWidget(new OtherAppRow(app, workspace, this));
    }

    auto* seeAll = link(allAppsLink, workspace, this);
    seeAll->setObjectName(QStringLiteral("seeAll"));
    seeAll->setFont(textStyleFont(TextStyle::callout, font()));
    seeAll->setContentsMargins(8, 4, 8, 0);
    others->addWidget(seeAll, 0, Qt::AlignLeading);
    return others;
}

// A wrapped label's height depends on its width, so the plain size hint will not do when the
// layout has height-for-width. The width passed is the whole 440, as the layout takes its own
// margins off before it wraps the text.
void AboutView::fitHeight() {
    if (QLayout* content = layout()) {
        const int height = content->hasHeightForWidth() ? content->totalHeightForWidth(fixedWidth)
                                                        : content->totalSizeHint().height();
        setFixedHeight(height);
    }
}

void AboutView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitHeight();
    }
}

void AboutView::showEvent(QShowEvent* event) {
    // Measured before the window appears, because Qt may polish the children with their final
    // style only on the way to the first show, after the constructor took its measure.
    fitHeight();
    QWidget::showEvent(event);
}

}  // namespace quillmoor::app
