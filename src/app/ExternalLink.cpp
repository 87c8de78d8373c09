#include "app/ExternalLink.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "app/Links.h"

namespace quillmoor::app {

ExternalLink::ExternalLink(std::string title, std::string urlString, Workspace& workspace,
                           QWidget* parent)
    : QLabel(parent),
      title_(std::move(title)),
      urlString_(std::move(urlString)),
      workspace_(workspace),
      isLink_(parseLink(urlString_).has_value()) {
    if (!isLink_) {
        setVisible(false);
        return;
    }
    const QString shown = QString::fromStdString(title_);
    setTextFormat(Qt::RichText);
    // The page opens through the workspace, so the href only marks the text as a link.
    setText(QStringLiteral("<a href=\"link\">%1</a>").arg(shown.toHtmlEscaped()));
    // The keyboard reaches the whole widget, not the link inside the text: a label's own link
    // focus shows nothing until the link is tabbed into.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setFocusPolicy(Qt::StrongFocus);
    setOpenExternalLinks(false);
    setAccessibleName(shown);
    setToolTip(QString::fromStdString(urlString_));
    connect(this, &QLabel::linkActivated, this, [this] { open(); });
}

void ExternalLink::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            open();
            event->accept();
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

void ExternalLink::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Styles draw the frame only after a focus change by the keyboard; the link that has the
    // focus as the window opens needs it as much.
    frame.state |= QStyle::State_KeyboardFocusChange;
    frame.rect = contentsRect();
    frame.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

void ExternalLink::open() {
    if (isLink_) {
        (void)workspace_.openURL(urlString_);  // nothing more can be done when it fails
    }
}

}  // namespace quillmoor::app
