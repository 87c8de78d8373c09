/*
 * Places dunst's banners by writing or removing one configuration file, and puts into words how
 * far that has taken effect. place() compares the file on disk with the wanted text and changes it
 * only when they differ. It then records the failure or, in staleIn_, the dunst process still
 * running on the old text. setDaemon() names that process and drops the mark once another one
 * runs; status() reads both records.
 */
#include "platform/linux/desktops/DunstPlacement.h"

#include "platform/linux/desktops/DunstOrigin.h"
#include "platform/linux/desktops/MeansReach.h"
#include "platform/linux/session/Translation.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
// Any outcome but a completed read counts as empty text, so without a readable dunstrc ownCorner()
// falls back to the corner dunst uses when no origin is set.
std::string readOrEmpty(const std::filesystem::path& path) {
    BoundedRead read = readBoundedFile(path, daemonConfigLimit, "dunst config");
    return read.outcome == BoundedRead::Outcome::read ? std::move(read.text) : std::string();
}
}  // namespace

DunstPlacement::DunstPlacement(const DiagnosticSink& diagnostics) : diagnostics_(diagnostics) {}

std::filesystem::path DunstPlacement::userConfig() {
    return configHome() / "dunst" / "dunstrc";
}

std::filesystem::path DunstPlacement::dropInPath() {
    return configHome() / "dunst" / "dunstrc.d" / "90-quillmoor.conf";
}

void DunstPlacement::setDaemon(ProcessId pid) {
    daemon_ = pid;
    if (staleIn_ && *staleIn_ != pid) {
        staleIn_.reset();  // restarted: it read the drop-in as it stands
    }
}

std::string DunstPlacement::status() {
    std::error_code error;
    // The checks go from the obstacle that blocks most to the least: after a failed write a
    // restart would not help, and without a dunstrc even a restarted dunst skips the drop-in.
    if (failure_) {
        return filledIn(translated("Status", "Could not place dunst's banners: %1"), {*failure_});
    }
    if (!std::filesystem::exists(userConfig(), error)) {
        return filledIn(translated("Status",
                                   "dunst reads Quillmoor's placement only with a "
                                   "dunstrc of yours: create %1 (it may be empty), "
                                   "then restart dunst"),
                        {userConfig().string()});
    }
    if (staleIn_) {
        return translated("Status",
                          "dunst shows its banners at the new placement from its "
                          "next start: restart dunst");
    }
    return translated("Status", "Placing dunst's banners with its origin setting");
}

std::string DunstPlacement::unreachableText(StackCorner) {
    return translated("Status", "dunst cannot place banners there");
}

StackCorner DunstPlacement::ownCorner() {
    return dunst::ownCorner(readOrEmpty(userConfig()));
}

PlacementReach DunstPlacement::reach(StackCorner where) {
    return reachOf(DesktopMeansKind::dunstOrigin, where);
}

void DunstPlacement::place(std::optional<StackCorner> where) {
    const std::filesystem::path path = dropInPath();
    std::error_code error;
    const bool present = std::filesystem::exists(path, error);
    const std::string wanted = where ? dunst::dropIn(*where) : std::string();
    if (where ? present && readOrEmpty(path) == wanted : !present) {
        return;  // as it is
    }
    // remove() answers false both when the file is already gone and when it could not be deleted;
    // only the second sets `error`, so only that counts as a failure.
    std::optional<std::string> failure;
    if (where) {
        failure = replaceFileAtomically(path, wanted, LinkHandling::replaceLink);
    } else if (!std::filesystem::remove(path, error) && error) {
        failure = error.message();
    }
    if (failure) {
        report(diagnostics_, LogLevel::error,
               "could not change " + path.string() + ": " + *failure);
    } else {
        // Before setDaemon() has named a process daemon_ is empty, and the mark stays empty with
        // it.
        staleIn_ = daemon_;
    }
    failure_ = failure;
}

}  // namespace quillmoor::linuxdesktop
