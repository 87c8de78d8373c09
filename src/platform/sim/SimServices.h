#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ApplicationBundle.h"
#include "platform/LoginItems.h"
#include "platform/Screens.h"
#include "platform/SettingsStore.h"
#include "platform/SystemEventHandlers.h"
#include "platform/SystemLog.h"
#include "platform/UserFolders.h"
#include "platform/UserNotificationCenter.h"
#include "platform/Workspace.h"

namespace quillmoor::sim {

class SimScheduler;

// The display list; tests set it directly.
class SimScreens final : public Screens {
  public:
    std::vector<Screen> list;
    // None: the first screen of the list is the main screen.
    std::optional<std::optional<Screen>> mainOverride;

    std::vector<Screen> screens() override { return list; }
    std::optional<Screen> mainScreen() override;
};

using SettingValue = std::variant<std::string, bool, std::vector<std::uint8_t>>;

class SimSettings final : public SettingsStore {
  public:
    std::map<std::string, SettingValue, std::less<>> values;
    std::map<std::string, int, std::less<>> writes;  // writes per key
    std::optional<std::string> saveFailure;          // what whenSaved answers

    std::optional<std::string> string(std::string_view key) override;
    std::optional<bool> boolean(std::string_view key) override;
    std::optional<std::vector<std::uint8_t>> data(std::string_view key) override;
    void setString(std::string_view key, const std::string& value) override;
    void setBool(std::string_view key, bool value) override;
    void setData(std::string_view key, const std::vector<std::uint8_t>& value) override;
    void whenSaved(SaveOutcome done) override { done(saveFailure); }

    int writesOf(std::string_view key) const;
};

// A login-item service whose answers tests script. A successful register makes the status
// enabled and a successful unregister not registered; a failure leaves the status alone.
class SimLoginItems final : public LoginItems {
  public:
    LoginItemStatus currentStatus = LoginItemStatus::notRegistered;
    std::optional<std::string> registerError;
    std::optional<std::string> unregisterError;
    int registerCalls = 0;
    int unregisterCalls = 0;

    LoginItemStatus status() override { return currentStatus; }
    LoginItemResult registerApp() override;
    LoginItemResult unregisterApp() override;
};

// A notification centre whose answers tests script. Completions run on the scheduler, as
// delay-0 work after the call.
class SimNotificationCenter final : public UserNotificationCenter {
  public:
    explicit SimNotificationCenter(SimScheduler& scheduler) : scheduler_(scheduler) {}

    bool grantAuthorization = true;
    std::optional<std::string> authorizationError;
    std::optional<std::string> addError;
    std::vector<unsigned> authorizationRequests;  // the options of each request
    std::vector<NotificationRequest> posted;      // every request handed to add()

    void requestAuthorization(
        unsigned options,
        std::function<void(bool, std::optional<std::string>)> completion) override;
    void add(const NotificationRequest& request,
             std::function<void(std::optional<std::string>)> completion) override;
    void setPresentationHandler(std::function<unsigned()> handler) override {
        presentationHandler_ = std::move(handler);
    }
    // What the application answers when asked how to present (0 without a handler).
    unsigned askPresentation() const { return presentationHandler_ ? presentationHandler_() : 0; }

  private:
    SimScheduler& scheduler_;
    std::function<unsigned()> presentationHandler_;
};

struct SimLogEntry {
    std::string subsystem;
    std::string category;
    LogLevel level;
    std::string message;
};

class SimSystemLog final : public SystemLog {
  public:
    std::vector<SimLogEntry> entries;
    bool debugEnabled = true;
    bool errorEnabled = true;

    bool isEnabled(std::string_view, std::string_view, LogLevel level) override {
        return level == LogLevel::debug ? debugEnabled : errorEnabled;
    }
    void write(std::string_view subsystem, std::string_view category, LogLevel level,
               std::string_view message) override {
        entries.push_back(SimLogEntry{std::string(subsystem), std::string(category), level,
                                      std::string(message)});
    }
};

class SimBundle final : public ApplicationBundle {
  public:
    std::optional<std::string> identifier = std::string("com.vellacott.Quillmoor");
    std::optional<InfoDictionary> info = InfoDictionary{
        {"CFBundleShortVersionString", std::string("1.0")}, {"CFBundleVersion", std::string("1")}};

    std::optional<std::string> bundleIdentifier() override { return identifier; }
    std::optional<InfoDictionary> infoDictionary() override { return info; }
};

// The log lives at "Library/Logs/Quillmoor.log" in the given home folder.
class SimFolders final : public UserFolders {
  public:
    explicit SimFolders(std::filesystem::path home) : home_(std::move(home)) {}
    std::filesystem::path homeFolder() override { return home_; }
    std::filesystem::path logFile() override { return home_ / "Library/Logs/Quillmoor.log"; }

  private:
    std::filesystem::path home_;
};

// Running applications and system events that tests set and emit by hand.
class SimWorkspace final : public Workspace {
  public:
    SimWorkspace();
    ~SimWorkspace() override;

    std::vector<RunningApplication> applications;
    std::vector<std::string> openedURLs;
    std::vector<std::vector<std::filesystem::path>> revealed;  // each file-viewer request
    bool fileViewerFails = false;  // whether file-viewer requests report that nothing showed

    // Calls, at once, every handler registered for `event`.
    void emit(SystemEvent event);
    int handlerCount(SystemEvent event) const;

    std::vector<RunningApplication> runningApplications() override { return applications; }
    std::unique_ptr<SystemObserverToken> addObserver(SystemEvent event,
                                                     std::function<void()> handler) override;
    // Accepts any text of the form scheme ":" rest, as a link parser would.
    bool openURL(const std::string& url) override;
    // Records the request and reports its outcome at once.
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>& files,
                                     FileViewerCompletion done) override {
        revealed.push_back(files);
        if (done) {
            done(!fileViewerFails);
        }
    }

  private:
    SystemEventHandlers handlers_;
};

}  // namespace quillmoor::sim
