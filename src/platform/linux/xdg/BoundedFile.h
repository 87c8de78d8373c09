#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoor::linuxdesktop {

// What reading a small file of the user's came to.
struct [[nodiscard]] BoundedRead {
    enum class Outcome { read, missing, refused };
    Outcome outcome = Outcome::missing;
    std::string text;     // the file's bytes, when read
    std::string refusal;  // why it was not read, when refused ("is not a regular file", ...)
};

// Reads the file at `path` (a symbolic link is followed) whole, when it is a regular file of at
// most `maxBytes`. Anything else is refused without being read: a FIFO or a device (opened
// without blocking, so that a FIFO without a writer cannot hold up the caller, and never read),
// a folder, or a file larger than `maxBytes`, also one that grows past it while being read.
// `what` names the file in the refusal ("... more than the 1048576 <what> can take"). A path
// with nothing there is missing; a file that cannot be opened or read for another reason is
// refused with the system's words.
BoundedRead readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            std::string_view what);

// The most of a notification daemon's config that is read: far more than any holds.
constexpr std::uintmax_t daemonConfigLimit = 1024 * 1024;

// How a replacement treats a symbolic link at the path.
enum class LinkHandling {
    // The file the link names is replaced, and the link stays: a file of the user's kept
    // elsewhere and linked here (the settings file).
    followLink,
    // The link itself is replaced, and what it named is never touched: a file the program
    // makes for itself, which nothing but the program should write through.
    replaceLink,
};

// Replaces the file at `path` with `text`: written to a new file beside it, flushed to the
// disk, then renamed over the old one, so that the file is whole, old or new, whatever happens
// meanwhile. The new file has no name until it is whole, so a crash leaves nothing behind; a
// temporary file left by a process that no longer runs (of a system where files cannot be
// made without a name, or of an older version) is removed. The new file keeps the old one's
// permissions (0644 within the umask for a new one). Makes the folder when it is missing.
// Why it failed, or none; nothing is left behind on failure.
[[nodiscard]] std::optional<std::string> replaceFileAtomically(
    const std::filesystem::path& path, std::string_view text,
    LinkHandling links = LinkHandling::followLink);

// Rewrites the file at `path` (a link followed) with what `compose` makes of its text, read
// as readBoundedFile does (a missing file reads as empty). When the file changes between the
// read and the replacement (a user's editor saving meanwhile), it is read and composed again,
// so that the change is kept. Why it failed, or none; a file that cannot be read ("cannot read
// PATH: it is not a regular file") is left as it is, unwritten.
[[nodiscard]] std::optional<std::string> rewriteFile(
    const std::filesystem::path& path, std::uintmax_t maxBytes, std::string_view what,
    const std::function<std::string(const std::string&)>& compose);

}  // namespace quillmoor::linuxdesktop
