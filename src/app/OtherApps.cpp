/*
 * Holds the fixed list of apps the About window shows, with taglines marked for translation here
 * and translated where a row is built.
 */
#include "app/OtherApps.h"

namespace quillmoor::app {

const std::array<OtherApp, 5>& otherApps() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until static objects are destroyed at exit. The marking macro leaves the English text
    // unchanged; its context "About" has to match the one the row passes to translate, or no
    // translation is found.
    static const std::array<OtherApp, 5> apps = {
        OtherApp{
            "Tallyho",
            QT_TRANSLATE_NOOP("About", "Counts words, characters and reading time as you type."),
            "https://vellacott.app/tallyho", "TallyhoIcon"},
        OtherApp{"Pebblepad",
                 QT_TRANSLATE_NOOP("About", "A scratch pad one click away on your panel."),
                 "https://vellacott.app/pebblepad", "PebblepadIcon"},
        OtherApp{"Harbourlight",
                 QT_TRANSLATE_NOOP("About",
                                   "Warms and dims every display at sunset, brightens them "
                                   "again at dawn, and remembers a separate level for "
                                   "each screen you plug in."),
                 "https://vellacott.app/harbourlight", "HarbourlightIcon"},
        OtherApp{"Clipwright",
                 QT_TRANSLATE_NOOP("About", "A private, searchable clipboard history."),
                 "https://vellacott.app/clipwright", "ClipwrightIcon"},
        OtherApp{"Ferrymark",
                 QT_TRANSLATE_NOOP(
                     "About", "Sends links from your computer to your phone, no account needed."),
                 "https://vellacott.app/ferrymark", "FerrymarkIcon"},
    };
    return apps;
}

}  // namespace quillmoor::app
