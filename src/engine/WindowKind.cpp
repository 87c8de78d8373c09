/*
 * Turns a window's classification into short text. Only a banner includes its rect, size before
 * position, as in "banner 344x80 at 1080,40".
 */
#include "engine/WindowKind.h"

#include "platform/TextForms.h"

namespace quillmoor {

std::string WindowKind::description() const {
    switch (case_) {
        case Case::banner:
            return "banner " + integerText(rect_.width()) + "x" + integerText(rect_.height()) +
                   " at " + integerText(rect_.minX()) + "," + integerText(rect_.minY());
        case Case::panel:
            return "panel";
        case Case::widgets:
            return "widgets";
        case Case::empty:
            return "empty";
        case Case::unknown:
            return "unknown";
        case Case::indeterminate:
            return "indeterminate";
    }
    // Reached only if the stored case is outside the enum.
    return "unknown";
}

}  // namespace quillmoor
