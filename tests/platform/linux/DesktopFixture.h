#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/LinuxDesktop.h"

namespace quillmoor::linuxdesktop::testing {

using namespace std::chrono_literals;

// Runs the event loop (Qt's, and with it GLib's, where AT-SPI events arrive) until `done`
// holds or `limit` has passed; the result is the last answer of `done`. A stuck test fails
// instead of hanging.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s);
// Runs the event loop for `duration`.
void pump(std::chrono::milliseconds duration);

// A notification daemon started by a test, ended (also when stopped) when the test ends.
class Daemon {
  public:
    explicit Daemon(std::string name) : name_(std::move(name)) {}
    ~Daemon() { stop(); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    // Starts it and waits until it owns org.freedesktop.Notifications.
    bool start();
    void stop();
    void pause();   // SIGSTOP
    void resume();  // SIGCONT
    ProcessId pid() const;
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::unique_ptr<QProcess> process_;
};

// Whether the session bus name has an owner now.
bool nameHasOwner(const QString& name);

// Posts a banner with notify-send; `expireMs` as its -t.
void postBanner(const std::string& title, const std::string& body, int expireMs = 20000);

// The daemon's banner windows as AT-SPI reports them, in root coordinates, independent of
// the layer under test: its application's showing children with a size.
std::vector<Rect> daemonWindowFrames(ProcessId pid);

// The daemons every suite runs against, from scripts/daemons.txt. When the list cannot be
// read, one name that no daemon has, so that the tests made from it fail instead of
// vanishing.
std::vector<std::string> suiteDaemons();

// One LinuxDesktop per test, on the desktop the test script made.
class LinuxDesktopTest : public ::testing::Test {
  protected:
    LinuxDesktopTest();
    ~LinuxDesktopTest() override;

    std::unique_ptr<LinuxDesktop> layer;
    // Replaces the desktop with one made with `options`.
    void remake(LinuxDesktop::Options options);
    std::vector<std::string> diagnostics;
};

}  // namespace quillmoor::linuxdesktop::testing
