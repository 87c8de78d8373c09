#pragma once

#include <QObject>

#include "app/AppDelegate.h"
#include "app/AppWindows.h"
#include "app/MenuBarContentView.h"
#include "app/SharedEngine.h"
#include "app/StatusItem.h"
#include "app/TerminationSignals.h"
#include "platform/Desktop.h"

namespace quillmoor::app {

// The application shell: the status-area item with its menu, the About window scene and the
// delegate that starts the engine once the event loop runs and stops it when the application
// terminates. Termination is one path whatever asks for it (Quit, SIGTERM, SIGINT, SIGHUP,
// the session manager): the event loop ends, and the mover is stopped before exec() returns,
// which puts every moved banner back.
//
// Needs a QApplication; lives on the main thread.
class MyApp final : public QObject {
    Q_OBJECT
  public:
    // The desktop must outlive the shell.
    explicit MyApp(const Desktop& desktop, QObject* parent = nullptr);
    ~MyApp() override;

    SharedEngine& shared() { return shared_; }
    MenuBarContentView& menu() { return menu_; }
    StatusItem& statusItem() { return statusItem_; }
    AppWindows& windows() { return windows_; }
    bool hasFinishedLaunching() const { return launched_; }
    bool hasTerminated() const { return terminated_; }

    // Ends the application the orderly way: quits the event loop; the mover is stopped as it
    // ends.
    void terminate();

  Q_SIGNALS:
    // After the launch sequence has run.
    void didFinishLaunching();

  private:
    void finishLaunching();
    void willTerminate();

    SharedEngine shared_;
    AppDelegate delegate_;
    AppWindows windows_;
    MenuBarContentView menu_;
    StatusItem statusItem_;
    TerminationSignals signals_;
    bool launched_ = false;
    bool terminated_ = false;
};

}  // namespace quillmoor::app
