/*
 * Answers the platform interfaces from public fields that tests fill in, and records what the
 * program asks for. The settings readers and setters share one map of variants, with a second map
 * counting the writes. Login items and notifications turn scripted errors into their answers.
 * Notification completions pass through the scheduler, so a test has to step its clock before they
 * arrive, whereas system events go straight to the registered handlers.
 */
#include "platform/sim/SimServices.h"

#include <algorithm>
#include <cctype>

#include "platform/sim/SimScheduler.h"

namespace quillmoor::sim {

std::optional<Screen> SimScreens::mainScreen() {
    // The override is an optional inside an optional. Set but holding nullopt, it reports that
    // there is no main screen even when the list has entries.
    if (mainOverride) {
        return *mainOverride;
    }
    if (list.empty()) {
        return std::nullopt;
    }
    return list.front();
}

namespace {
template <typename T>
std::optional<T> settingAs(const std::map<std::string, SettingValue, std::less<>>& values,
                           std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    // A value stored under another type reads as absent: a key holding a bool gives nullopt
    // through string(), with no conversion and no exception.
    if (const T* value = std::get_if<T>(&it->second)) {
        return *value;
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> SimSettings::string(std::string_view key) {
    return settingAs<std::string>(values, key);
}
std::optional<bool> SimSettings::boolean(std::string_view key) {
    return settingAs<bool>(values, key);
}
std::optional<std::vector<std::uint8_t>> SimSettings::data(std::string_view key) {
    return settingAs<std::vector<std::uint8_t>>(values, key);
}
void SimSettings::setString(std::string_view key, const std::string& value) {
    values[std::string(key)] = value;
    // Counts calls, not changes: writing the same value twice makes writesOf return 2. Values a
    // test puts straight into the map are not counted.
    ++writes[std::string(key)];
}
void SimSettings::setBool(std::string_view key, bool value) {
    values[std::string(key)] = value;
    ++writes[std::string(key)];
}
void SimSettings::setData(std::string_view key, const std::vector<std::uint8_t>& value) {
    values[std::string(key)] = value;
    ++writes[std::string(key)];
}
int SimSettings::writesOf(std::string_view key) const {
    const auto it = writes.find(key);
    return it == writes.end() ? 0 : it->second;
}

LoginItemResult SimLoginItems::registerApp() {
    // The call is counted before the scripted error is looked at, so failed attempts show in the
    // count too.
    ++registerCalls;
    if (registerError) {
        return {registerError};
    }
    currentStatus = LoginItemStatus::enabled;
    return {};
}

LoginItemResult SimLoginItems::unregisterApp() {
    ++unregisterCalls;
    if (unregisterError) {
        return {unregisterError};
    }
    currentStatus = LoginItemStatus::notRegistered;
    return {};
}

void SimNotificationCenter::requestAuthorization(
    unsigned options, std::function<void(bool, std::optional<std::string>)> completion) {
    authorizationRequests.push_back(options);
    // The answer is settled now and captured by value, so changing the fields before the
    // completion runs does not alter it. A scripted error also overrides grantAuthorization.
    const bool granted = grantAuthorization && !authorizationError;
    scheduler_.runAfter(Milliseconds{0},
                        [completion = std::move(completion), granted, error = authorizationError] {
                            completion(granted, error);
                        });
}

void SimNotificationCenter::add(const NotificationRequest& request,
                                std::function<void(std::optional<std::string>)> completion) {
    posted.push_back(request);
    scheduler_.runAfter(Milliseconds{0}, [completion = std::move(completion), error = addError] {
        completion(error);
    });
}

SimWorkspace::SimWorkspace() = default;
SimWorkspace::~SimWorkspace() = default;

void SimWorkspace::emit(SystemEvent event) {
    handlers_.post(event);
}

int SimWorkspace::handlerCount(SystemEvent event) const {
    return handlers_.count(event);
}

std::unique_ptr<SystemObserverToken> SimWorkspace::addObserver(SystemEvent event,
                                                               std::function<void()> handler) {
    return handlers_.add(event, std::move(handler));
}

bool SimWorkspace::openURL(const std::string& url) {
    const auto colon = url.find(':');
    const bool parses =
        colon != std::string::npos && colon > 0 &&
        std::isalpha(static_cast<unsigned char>(url[0])) &&
        std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
    if (!parses) {
        return false;
    }
    openedURLs.push_back(url);
    return true;
}

}  // namespace quillmoor::sim
