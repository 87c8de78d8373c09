#pragma once

#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace quillmoor {

// A coordinate as a whole number for log lines: truncated toward zero, decimal, "-" only for
// negative results (so -0.9 is "0"). Values no whole number can hold still get a text: "nan",
// "inf" or "-inf"; finite values beyond 64 bits are written out in full.
std::string integerText(double value);

// "X,Y WxH" with the frame's minimum x and y and its size, each as integerText.
std::string frameText(const Rect& frame);

// `text` without the spaces, tabs and carriage returns at either end: a line of a
// configuration file, a key or a value.
std::string_view trimmed(std::string_view text);

}  // namespace quillmoor
