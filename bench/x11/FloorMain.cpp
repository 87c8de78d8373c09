// quillmoor_x11_floor: the benchmark's floor mover (FloorMover) on a plain poll loop, no
// toolkit. Prints "ready" once the watch is in force; stops when standard input closes.
#include <cstdio>
#include <optional>

#include "FloorMover.h"
#include "RootEvents.h"

int main() {
    std::optional<quillmoor::bench::RootEvents> x = quillmoor::bench::RootEvents::open();
    if (!x) {
        std::fprintf(stderr, "quillmoor_x11_floor: cannot open the X display\n");
        return 1;
    }
    quillmoor::bench::FloorMover mover(*x);
    std::printf("ready\n");
    std::fflush(stdout);
    return x->run([&](const xcb_generic_event_t& event, std::int64_t) { mover.handle(event); },
                  [] {})
               ? 0
               : 1;
}
