#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

namespace quillmoor::app {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so that being told
// to stop by the system, a terminal or the session ends the program the same orderly way as
// Quit. The handlers only write the signal's number into a pipe (all they may safely do);
// the event loop reads it. One instance may hold the handlers at a time; a second one
// installs nothing. The earlier handlers come back when the instance is destroyed.
class TerminationSignals final : public QObject {
    Q_OBJECT
  public:
    static constexpr std::array<int, 3> caught = {SIGTERM, SIGINT, SIGHUP};

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool isInstalled() const { return installed_; }

  Q_SIGNALS:
    void terminationRequested(int signalNumber);

  private:
    void readPending();

    bool installed_ = false;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::array<struct sigaction, caught.size()> previous_{};
};

}  // namespace quillmoor::app
