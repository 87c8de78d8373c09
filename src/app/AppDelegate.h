#pragma once

#include "app/SharedEngine.h"

namespace quillmoor::app {

// Starts the engine when the application has finished launching and stops it when the
// application terminates. Lives on the main thread.
class AppDelegate {
  public:
    explicit AppDelegate(SharedEngine& shared) : shared_(shared) {}

    // In this order: the shared mover, its start(), the shared notifier, and the welcome
    // notification, which waits for the mover's trust. Nothing started here is waited for.
    void applicationDidFinishLaunching();

    // Stops the mover, which puts every moved banner back where the system had it.
    void applicationWillTerminate();

  private:
    SharedEngine& shared_;
};

}  // namespace quillmoor::app
