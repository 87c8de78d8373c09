/*
 * Turns termination signals into a Qt signal on the event loop. The handler only writes the signal
 * number into a socket pair; a notifier on the other end wakes deliverPending, which empties it
 * and emits. Handlers can be installed before any object exists, and the bytes then wait in the
 * socket until a reader is constructed. One object at a time is the reader.
 */
#include "app/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace quillmoor::app {

namespace {
// The process-wide pipe. The handler reads only the write end, an atomic; the rest is
// touched on the main thread.
std::atomic<int> signalPipe{-1};
// An atomic that took a lock could deadlock in a handler that interrupts the lock's holder.
static_assert(std::atomic<int>::is_always_lock_free);
int readEnd = -1;
bool caughtForGood = false;
bool readerPresent = false;
std::array<struct sigaction, TerminationSignals::caught.size()> previousActions{};

extern "C" void onTerminationSignal(int signalNumber) {
    // The write may change errno under the code that was interrupted, so it is put back at the
    // end.
    const int savedErrno = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // Non-blocking: when the pipe is full a request is already pending.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

bool installHandlers() {
    if (signalPipe.load() >= 0) {
        return true;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    readEnd = ends[0];
    // Stored before the handlers go in, so that the first signal caught already finds the write
    // end.
    signalPipe.store(ends[1]);
    struct sigaction action {};
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < TerminationSignals::caught.size(); ++i) {
        ::sigaction(TerminationSignals::caught[i], &action, &previousActions[i]);
    }
    return true;
}

void uninstallHandlers() {
    // The earlier actions come back before the descriptors are closed, so that a signal arriving
    // later does not write to a closed one.
    for (std::size_t i = 0; i < TerminationSignals::caught.size(); ++i) {
        ::sigaction(TerminationSignals::caught[i], &previousActions[i], nullptr);
    }
    const int writeEnd = signalPipe.exchange(-1);
    ::close(readEnd);
    ::close(writeEnd);
    readEnd = -1;
}
}  // namespace

bool TerminationSignals::catchFromNow() {
    if (installHandlers()) {
        caughtForGood = true;
    }
    return caughtForGood;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (readerPresent) {
        return;
    }
    // Must be read before installHandlers, which sets the pipe. It tells whether the handlers were
    // there already, in which case this object leaves them in place.
    const bool early = signalPipe.load() >= 0;
    if (!installHandlers()) {
        return;  // without a pipe the signals keep their default action
    }
    ownsHandlers_ = !early;
    readerPresent = true;
    installed_ = true;
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { deliverPending(); });
}

TerminationSignals::~TerminationSignals() {
    if (!installed_) {
        return;
    }
    // The notifier goes first, as it must not watch a descriptor that is closed below.
    delete notifier_;
    readerPresent = false;
    if (ownsHandlers_ && !caughtForGood) {
        uninstallHandlers();
    }
}

// Drains everything but emits once, with the first number: 15 and then 2 waiting give a single
// request with 15. No signal is numbered 0, so 0 stands for nothing received.
bool TerminationSignals::deliverPending() {
    if (!installed_) {
        return false;
    }
    unsigned char received[16];
    int first = 0;
    for (;;) {
        const ssize_t count = ::read(readEnd, received, sizeof received);
        if (count <= 0) {
            break;
        }
        if (first == 0) {
            first = received[0];
        }
    }
    if (first == 0) {
        return false;
    }
    Q_EMIT terminationRequested(first);
    return true;
}

}  // namespace quillmoor::app
