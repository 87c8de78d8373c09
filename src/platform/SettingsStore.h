#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// The user's persisted settings: a string, bool or data value per key. Reads of a missing key,
// or of a value stored with another type, give none. Writes have no failure path: a store
// that cannot persist keeps the value for this run and says so in its own log.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> string(std::string_view key) = 0;
    virtual std::optional<bool> boolean(std::string_view key) = 0;
    virtual std::optional<std::vector<std::uint8_t>> data(std::string_view key) = 0;
    virtual void setString(std::string_view key, const std::string& value) = 0;
    virtual void setBool(std::string_view key, bool value) = 0;
    virtual void setData(std::string_view key, const std::vector<std::uint8_t>& value) = 0;

    // Calls `done` once every value set so far has been saved, with none, or with why it
    // could not be (those values then last until the program quits). Asks for the save to be
    // made soon when one waits; calls `done` from inside this call when nothing waits.
    using SaveOutcome = std::function<void(const std::optional<std::string>& failure)>;
    virtual void whenSaved(SaveOutcome done) = 0;
};

}  // namespace quillmoor
