#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/StackAlignment.h"
#include "platform/Workspace.h"

namespace quillmoor {

// How a means of placing banners gives one placement.
enum class PlacementReach {
    exact,    // banners land there
    nearest,  // banners land at the nearest place the means has
    none,     // the means cannot put banners anywhere near
};

// A desktop's own way of placing its banners, where no program may move the banners'
// windows or there are none to move: a GNOME Shell extension, a compositor script, a
// daemon's own setting. The engine hands it the user's placement in place of moving windows,
// with the same life cycle: placed at start and on every change, and the desktop's own
// placement given back at that placement and when the engine stops.
//
// Failure: none of the calls fails. What goes wrong (the desktop refuses, a part the user
// must switch on is off) shows in the status, and the means tells its observers when that
// changes.
class DesktopPlacement {
  public:
    virtual ~DesktopPlacement() = default;

    // The status while this means is the one in use: how banners are placed, or what keeps
    // them from being placed.
    virtual std::string status() = 0;
    // The status while the user's placement is one this means cannot give.
    virtual std::string unreachableText(StackCorner where) = 0;
    // Where the desktop shows banners on its own, and how the menu marks that placement
    // after its name ("GNOME Shell's own").
    virtual StackCorner ownCorner() = 0;
    virtual std::string ownPlacementText() = 0;
    virtual PlacementReach reach(StackCorner where) = 0;
    // Places banners at `where` from now on; none gives back the desktop's own placement.
    // Returns at once: the desktop carries it out in its own time.
    virtual void place(std::optional<StackCorner> where) = 0;
    // Gives the desktop its own placement back before the program ends: place(none), done
    // by the time it returns (each call to the desktop with a short timeout).
    virtual void restoreNow() = 0;

    // What the user may do for this means to work (switch a part of Quillmoor on), as the
    // title of a menu entry; none when there is nothing to do. Never done without the user.
    virtual std::optional<std::string> offer() = 0;
    // Does what offer() names; the outcome shows in the status.
    virtual void acceptOffer() = 0;
};

// Chooses how the banners of the desktop's notification daemon are placed.
class PlacementMeans {
  public:
    virtual ~PlacementMeans() = default;

    // The desktop's own means for the banners of the daemon, process `daemon` (none: no
    // daemon runs now), or null where the engine moves the banners' windows itself (or finds
    // out that it cannot). The means lives as long as this object.
    virtual DesktopPlacement* forDaemon(std::optional<ProcessId> daemon) = 0;

    // Calls `handler` on the main thread whenever an answer of forDaemon or anything a means
    // answers may have changed, until the token is destroyed. Never called from inside a call
    // of this interface.
    virtual std::unique_ptr<SystemObserverToken> addObserver(std::function<void()> handler) = 0;
};

}  // namespace quillmoor
