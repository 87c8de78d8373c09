#include "app/ExternalLink.h"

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
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setOpenExternalLinks(false);
    setAccessibleName(shown);
    setToolTip(QString::fromStdString(urlString_));
    connect(this, &QLabel::linkActivated, this, [this] { open(); });
}

void ExternalLink::open() {
    if (isLink_) {
        (void)workspace_.openURL(urlString_);  // nothing more can be done when it fails
    }
}

}  // namespace quillmoor::app
