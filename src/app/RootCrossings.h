#pragma once

namespace quillmoor::app {

// Qt's X11 connection asks to hear the pointer enter and leave the root window. That happens
// whenever a window is shown, moved or closed under a pointer that rests on the desktop's
// background: with banners there, each banner woke Qt's event thread and then this program's
// main thread, for events it has no use for (its own windows hear their own crossings). Stops
// hearing them, keeping the rest of what Qt asked for. Does nothing off X11.
void stopHearingRootCrossings();

}  // namespace quillmoor::app
