#pragma once

#include <string>

namespace quillmoor {

// A new random (version 4) UUID in its canonical text form: 36 characters, upper-case
// hexadecimal digits in groups of 8-4-4-4-12 joined by hyphens.
std::string makeUuidString();

}  // namespace quillmoor
