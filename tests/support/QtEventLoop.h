#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace quillmoor::testing {

// Runs the Qt event loop until `done` holds, checking after every turn of the loop; false
// when `timeout` passes first, so a stuck test fails instead of hanging.
inline bool runEventLoopUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout = std::chrono::seconds{5}) {
    if (done()) {
        return true;
    }
    const QDeadlineTimer deadline(timeout);
    bool met = false;
    QEventLoop loop;
    QTimer check;
    check.setInterval(std::chrono::milliseconds{1});
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        met = done();
        if (met || deadline.hasExpired()) {
            loop.quit();
        }
    });
    check.start();
    loop.exec();
    return met;
}

// Runs the loop for a while whatever happens, for checks that something does not happen.
inline void runEventLoopFor(std::chrono::milliseconds duration) {
    const QDeadlineTimer deadline(duration);
    runEventLoopUntil([&] { return deadline.hasExpired(); }, duration * 2);
}

// For test programs with a GUI application object: without a display they run on the
// offscreen platform, also when their tests are only being listed.
inline void useOffscreenPlatformUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

}  // namespace quillmoor::testing
