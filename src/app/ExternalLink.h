#pragma once

#include <QLabel>
#include <string>

#include "platform/Workspace.h"

namespace quillmoor::app {

// A link to a web page, showing `title` verbatim, that opens its address through the
// workspace when clicked, or from the keyboard with Return, Enter or Space once it has the
// focus, which it shows with the style's focus frame. Screen readers meet it as a link.
// When the address does not parse as a link the widget stays hidden and takes no space in
// its layout.
class ExternalLink final : public QLabel {
    Q_OBJECT
  public:
    ExternalLink(std::string title, std::string urlString, Workspace& workspace,
                 QWidget* parent = nullptr);

    const std::string& title() const { return title_; }
    const std::string& urlString() const { return urlString_; }
    bool isLink() const { return isLink_; }

    // What a click does: opens the address; nothing for an address that does not parse.
    void open();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string title_;
    std::string urlString_;
    Workspace& workspace_;
    bool isLink_ = false;
};

}  // namespace quillmoor::app
