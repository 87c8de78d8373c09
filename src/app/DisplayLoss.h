#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoor::app {

// When the X server goes away, Qt's X11 platform says so in a generic line of its own ("The
// X11 connection broke ...") and ends the process at once, with no event loop left to end the
// orderly way. While an instance of this lives, that moment instead runs `lastWords` with the
// reason in Quillmoor's words (to report it and to save what the program has not saved yet),
// and then ends the process with exitFailure as Qt would have. Every other message goes on
// to the handler that was there before.
//
// One instance at a time; make it on the main thread once the application exists, and let it
// go before whatever `lastWords` uses. Nothing here fails; `lastWords` must not throw.
class DisplayLoss {
  public:
    using LastWords = std::function<void(const std::string& reason)>;

    explicit DisplayLoss(LastWords lastWords);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;

    // Qt's line about a broken X11 connection, said in Quillmoor's words for display
    // `display`; none for any other message.
    static std::optional<std::string> reasonOf(std::string_view qtMessage,
                                               std::string_view display);
};

}  // namespace quillmoor::app
