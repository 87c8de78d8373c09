#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace quillmoor {

// A value of the application's info dictionary.
using InfoValue = std::variant<std::string, std::int64_t, bool>;
using InfoDictionary = std::map<std::string, InfoValue, std::less<>>;

// What the running application knows about itself.
class ApplicationBundle {
  public:
    virtual ~ApplicationBundle() = default;
    // The bundle identifier, or none.
    virtual std::optional<std::string> bundleIdentifier() = 0;
    // Keys such as "CFBundleShortVersionString" and "CFBundleVersion"; none when the
    // application has no info dictionary at all.
    virtual std::optional<InfoDictionary> infoDictionary() = 0;
};

}  // namespace quillmoor
