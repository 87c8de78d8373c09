// quillmoor_x11_qt_floor: the benchmark's floor mover (FloorMover) inside a Qt Widgets
// application, as Quillmoor runs: the same event loop (GLib's, which the accessibility
// library needs), Qt's own connection to the X server, the X socket read when a
// QSocketNotifier says it is readable. What it costs beyond quillmoor_x11_floor is what the
// toolkit costs per banner before any of Quillmoor's own work (tuned as Quillmoor is: Qt's
// connection does not hear the pointer cross the root window). Prints "ready" once the watch
// is in force; stops when standard input closes.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <optional>

#include "FloorMover.h"
#include "RootEvents.h"
#include "app/RootCrossings.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quillmoor::app::stopHearingRootCrossings();
    std::optional<quillmoor::bench::RootEvents> x = quillmoor::bench::RootEvents::open();
    if (!x) {
        std::fprintf(stderr, "quillmoor_x11_qt_floor: cannot open the X display\n");
        return 1;
    }
    quillmoor::bench::FloorMover mover(*x);
    const auto handle = [&](const xcb_generic_event_t& event, std::int64_t) {
        mover.handle(event);
    };
    QSocketNotifier events(xcb_get_file_descriptor(x->connection()), QSocketNotifier::Read);
    QObject::connect(&events, &QSocketNotifier::activated, [&] {
        if (!x->takeIn(handle)) {
            QApplication::exit(1);
        }
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            QApplication::quit();
        }
    });
    (void)x->takeIn(handle);  // what came before the notifier
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
