/*
 * Maps roles to names many to one, so a name cannot be turned back into its role. The switch
 * answers the common roles without a call; the others have their libatspi name rebuilt letter by
 * letter.
 */
#include "platform/linux/atspi/AtspiRoles.h"

#include <cctype>

#include "platform/linux/atspi/GObjectRef.h"

namespace quillmoor::linuxdesktop {

std::string platformRoleName(AtspiRole role) {
    switch (role) {
        case ATSPI_ROLE_APPLICATION:
            return "AXApplication";
        case ATSPI_ROLE_WINDOW:
        case ATSPI_ROLE_FRAME:
        case ATSPI_ROLE_DIALOG:
        case ATSPI_ROLE_ALERT:
            return "AXWindow";
        case ATSPI_ROLE_FILLER:
        case ATSPI_ROLE_PANEL:
        case ATSPI_ROLE_SECTION:
        case ATSPI_ROLE_GROUPING:
        case ATSPI_ROLE_NOTIFICATION:
            return "AXGroup";
        case ATSPI_ROLE_LABEL:
        case ATSPI_ROLE_STATIC:
            return "AXStaticText";
        case ATSPI_ROLE_PUSH_BUTTON:
            return "AXButton";
        case ATSPI_ROLE_ICON:
        case ATSPI_ROLE_IMAGE:
            return "AXImage";
        case ATSPI_ROLE_TEXT:
        case ATSPI_ROLE_PARAGRAPH:
            return "AXTextArea";
        case ATSPI_ROLE_LINK:
            return "AXLink";
        case ATSPI_ROLE_SCROLL_PANE:
            return "AXScrollArea";
        case ATSPI_ROLE_PROGRESS_BAR:
            return "AXProgressIndicator";
        default:
            break;
    }
    // The string is newly allocated and ours to free, so every path past the null check must reach
    // g_free.
    gchar* raw = atspi_role_get_name(role);
    if (raw == nullptr) {
        return "AXUnknown";
    }
    std::string name = "AX";
    // True at first, so that the first letter is raised too. Separators are dropped and raise the
    // next letter, several in a row counting as one: "toggle button" gives "AXToggleButton".
    bool upper = true;
    for (const char* c = raw; *c != '\0'; ++c) {
        if (*c == ' ' || *c == '-' || *c == '_') {
            upper = true;
            continue;
        }
        // std::toupper is undefined for negative values other than EOF, which a plain char may
        // hold.
        const auto ch = static_cast<unsigned char>(*c);
        name += static_cast<char>(upper ? std::toupper(ch) : ch);
        upper = false;
    }
    g_free(raw);
    return name;
}

}  // namespace quillmoor::linuxdesktop
