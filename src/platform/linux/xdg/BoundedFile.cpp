#include "platform/linux/xdg/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace quillmoor::linuxdesktop {

namespace {
std::string systemError(int error) {
    return std::generic_category().message(error);
}

// Closes a descriptor when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string tooLarge(std::uintmax_t size, std::uintmax_t maxBytes, std::string_view what,
                     bool atLeast) {
    return "holds " + std::string(atLeast ? "at least " : "") + std::to_string(size) +
           " bytes, more than the " + std::to_string(maxBytes) + " " + std::string(what) +
           " can take";
}

// Writes all of `text`; the errno of a failure, or 0.
int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}
}  // namespace

BoundedRead readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            std::string_view what) {
    // O_NONBLOCK: opening a FIFO waits for a writer otherwise. What was opened is then
    // checked, not what the path named a moment earlier.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return {BoundedRead::Outcome::missing, {}, {}};
        }
        return {BoundedRead::Outcome::refused, {}, "cannot be opened: " + systemError(errno)};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {BoundedRead::Outcome::refused, {}, "cannot be read: " + systemError(errno)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {BoundedRead::Outcome::refused, {}, "is not a regular file"};
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return {BoundedRead::Outcome::refused,
                {},
                tooLarge(static_cast<std::uintmax_t>(info.st_size), maxBytes, what, false)};
    }
    // Room for what the file holds and a byte more, which tells whether it grew meanwhile;
    // it grows (up to one byte more than allowed) for as long as the file does.
    const auto limit = static_cast<std::size_t>(maxBytes) + 1;
    std::string text(std::min(static_cast<std::size_t>(info.st_size) + 1, limit), '\0');
    std::size_t filled = 0;
    while (filled < limit) {
        if (filled == text.size()) {
            text.resize(std::min(text.size() * 2, limit));
        }
        const ssize_t got = ::read(fd.get(), text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {BoundedRead::Outcome::refused, {}, "cannot be read: " + systemError(errno)};
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) {
        return {BoundedRead::Outcome::refused, {}, tooLarge(filled, maxBytes, what, true)};
    }
    text.resize(filled);
    return {BoundedRead::Outcome::read, std::move(text), {}};
}

std::optional<std::string> replaceFileAtomically(const std::filesystem::path& path,
                                                 std::string_view text) {
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        // A settings file kept elsewhere and linked here stays where it is, and the link too.
        target = std::filesystem::weakly_canonical(path, error);
        if (error) {
            return "cannot follow the link " + path.string() + ": " + error.message();
        }
    }
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        return "cannot make " + target.parent_path().string() + ": " + error.message();
    }
    // A name of this process's own beside the file; O_EXCL never takes over another's.
    static unsigned attempt = 0;
    std::string temporary;
    int made = -1;
    for (int tries = 0; made < 0 && tries < 100; ++tries) {
        temporary = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(attempt++);
        made = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0644);  // within the umask, for a new file
        if (made < 0 && errno != EEXIST) {
            break;
        }
    }
    const Descriptor fd(made);
    if (fd.get() < 0) {
        return "cannot write in " + target.parent_path().string() + ": " + systemError(errno);
    }
    struct stat old {};
    const bool keepMode = ::stat(target.c_str(), &old) == 0;
    int failure = !keepMode || ::fchmod(fd.get(), old.st_mode & 07777) == 0
                      ? writeAll(fd.get(), text)
                      : errno;
    if (failure == 0 && ::fdatasync(fd.get()) != 0) {
        failure = errno;
    }
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return "cannot write " + target.string() + ": " + systemError(failure);
    }
    return std::nullopt;
}

}  // namespace quillmoor::linuxdesktop
