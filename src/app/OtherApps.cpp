#include "app/OtherApps.h"

namespace quillmoor::app {

const std::array<OtherApp, 5>& otherApps() {
    static const std::array<OtherApp, 5> apps = {
        OtherApp{"Tallyho", "Counts words, characters and reading time as you type.",
                 "https://vellacott.app/tallyho", "TallyhoIcon"},
        OtherApp{"Pebblepad", "A scratch pad one click away on your panel.",
                 "https://vellacott.app/pebblepad", "PebblepadIcon"},
        OtherApp{"Harbourlight",
                 "Warms and dims every display at sunset, brightens them again at dawn, and "
                 "remembers a separate level for each screen you plug in.",
                 "https://vellacott.app/harbourlight", "HarbourlightIcon"},
        OtherApp{"Clipwright", "A private, searchable clipboard history.",
                 "https://vellacott.app/clipwright", "ClipwrightIcon"},
        OtherApp{"Ferrymark", "Sends links from your computer to your phone, no account needed.",
                 "https://vellacott.app/ferrymark", "FerrymarkIcon"},
    };
    return apps;
}

}  // namespace quillmoor::app
