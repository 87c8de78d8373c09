#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

namespace quillmoor::app {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so that being told
// to stop by the system, a terminal or the session ends the program the same orderly way as
// Quit. The handlers only write the signal's number into a pipe (all they may safely do);
// the event loop reads it.
//
// The program catches the signals from the first moment with catchFromNow(), before any Qt
// object exists: a signal that arrives while it starts waits in the pipe until an instance
// reads it. Otherwise the first instance installs the handlers itself and puts the earlier
// ones back when it is destroyed. One instance may read the pipe at a time; a second one
// installs and reads nothing.
class TerminationSignals final : public QObject {
    Q_OBJECT
  public:
    static constexpr std::array<int, 3> caught = {SIGTERM, SIGINT, SIGHUP};

    // Catches the signals for the rest of the process's life. False when no pipe could be
    // made; the signals then keep their default action. Later calls only answer.
    static bool catchFromNow();

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool isInstalled() const { return installed_; }

    // Emits terminationRequested now for a signal that already arrived; false when none did.
    bool deliverPending();

  Q_SIGNALS:
    void terminationRequested(int signalNumber);

  private:
    bool installed_ = false;
    bool ownsHandlers_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quillmoor::app
