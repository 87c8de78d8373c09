#pragma once

class QWidget;

namespace quillmoor::app {

// What screen readers see of the program: its menu, while open, among its windows; in the
// About window decorative pictures are left out, each other-app row is one button read as its
// name and tagline with a hint, without the parts it is drawn from, and links are links.
// Installed once per process, before the first window; later calls do nothing.
void installAccessibleViews();

// Leaves the widget out of what screen readers see of the About window.
void setAccessibilityHidden(QWidget* widget);
bool isAccessibilityHidden(const QWidget* widget);

}  // namespace quillmoor::app
