#include "platform/linux/xdg/BoundedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

namespace {
// What a file was when it was read, to tell whether it changed since: a replacement (an
// editor's save by rename) changes the inode, a write the times.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return Stamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                 nanoseconds(info.st_ctim)};
}

// Temporary files beside `target` are named "<name>.tmp-<process id>-<count>".
std::string temporaryPrefix(const std::filesystem::path& target) {
    return target.filename().string() + ".tmp-";
}

// Removes the temporary files beside `target` whose process has ended (killed in the middle
// of a save): nothing will ever rename them.
void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos ||
            rest.find_first_not_of("0123456789") != dash || dash > 9) {
            continue;
        }
        const auto pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
            ::unlink(entry.path().c_str());
        }
    }
}

// A new file in `folder`, without a name where the file system can make one so (it then
// vanishes with the process), else under a name of this process's own that O_EXCL never
// takes from another.
struct NewFile {
    int fd = -1;
    std::string name;  // empty while it has none
};

NewFile makeNewFile(const std::filesystem::path& target) {
    const int unnamed =
        ::open(target.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (unnamed >= 0) {
        return {unnamed, {}};
    }
    static unsigned attempt = 0;
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                           std::to_string(attempt++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0644);  // within the umask, for a new file
        if (fd >= 0) {
            return {fd, std::move(name)};
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

// Gives the whole new file its temporary name, just before the rename; the errno of a
// failure, or 0.
int nameNewFile(NewFile& file, const std::filesystem::path& target) {
    if (!file.name.empty()) {
        return 0;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
    static unsigned attempt = 0;
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = target.string() + ".tmp-" + std::to_string(::getpid()) + "-n" +
                           std::to_string(attempt++);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            file.name = std::move(name);
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

// Replaces `target` with `text` as replaceFileAtomically says, once `stillCurrent` (when
// given) says the file is still as it was read; sets `outdated` and writes nothing otherwise.
std::optional<std::string> replaceWhileCurrent(const std::filesystem::path& path,
                                               std::string_view text, LinkHandling links,
                                               const std::function<bool()>& stillCurrent,
                                               bool& outdated) {
    outdated = false;
    std::error_code error;
    std::filesystem::path target = path;
    if (links == LinkHandling::followLink && std::filesystem::is_symlink(path, error)) {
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
    removeStaleTemporaries(target);
    NewFile file = makeNewFile(target);
    const Descriptor fd(file.fd);
    if (fd.get() < 0) {
        return "cannot write in " + target.parent_path().string() + ": " + systemError(errno);
    }
    // The permissions of the file replaced, not of whatever a link there names.
    struct stat old {};
    const bool keepMode = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    int failure = !keepMode || ::fchmod(fd.get(), old.st_mode & 07777) == 0
                      ? writeAll(fd.get(), text)
                      : errno;
    if (failure == 0 && ::fdatasync(fd.get()) != 0) {
        failure = errno;
    }
    if (failure == 0 && stillCurrent && !stillCurrent()) {
        outdated = true;
    } else if (failure == 0) {
        failure = nameNewFile(file, target);
        // rename() replaces a link at the target itself, never what it names.
        if (failure == 0 && ::rename(file.name.c_str(), target.c_str()) != 0) {
            failure = errno;
        }
    }
    if ((failure != 0 || outdated) && !file.name.empty()) {
        ::unlink(file.name.c_str());
    }
    if (failure != 0) {
        return "cannot write " + target.string() + ": " + systemError(failure);
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> replaceFileAtomically(const std::filesystem::path& path,
                                                 std::string_view text, LinkHandling links) {
    bool outdated = false;
    return replaceWhileCurrent(path, text, links, {}, outdated);
}

std::optional<std::string> rewriteFile(
    const std::filesystem::path& path, std::uintmax_t maxBytes, std::string_view what,
    const std::function<std::string(const std::string&)>& compose) {
    // An editor saving over and over could keep this going; past a few tries the last text
    // read is written all the same.
    constexpr int tries = 5;
    for (int attempt = 1;; ++attempt) {
        const std::optional<Stamp> before = stampOf(path);
        BoundedRead read = readBoundedFile(path, maxBytes, what);
        if (read.outcome == BoundedRead::Outcome::refused) {
            return "cannot read " + path.string() + ": it " + read.refusal;
        }
        const std::function<bool()> stillCurrent = [&] {
            return attempt == tries || stampOf(path) == before;
        };
        bool outdated = false;
        auto failure = replaceWhileCurrent(path, compose(read.text), LinkHandling::followLink,
                                           stillCurrent, outdated);
        if (!outdated) {
            return failure;
        }
    }
}

}  // namespace quillmoor::linuxdesktop
