#include "common/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

template <typename Failure, typename Step>
bool fail(Failure& failure, Step step, int error, const std::string& what)
{
    failure.step = step;
    failure.error = error;
    failure.text = what + ": " + std::strerror(error);
    return false;
}

// Closes the descriptor when it goes out of scope, keeping errno as it was.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; false with errno set when the close failed.
    bool close()
    {
        if (m_fd < 0)
            return true;
        const int saved = errno;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (closed)
            errno = saved;
        return closed;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a write to path reaches: path itself, or the final target of the symbolic links
// it names (relative links taken from the link's own folder), which need not exist yet.
// False with errno set when a link cannot be read or the links go on too long.
bool finalTarget(const std::string& path, std::string& target)
{
    constexpr int kMaxLinks = 40;  // as the kernel's own limit for a path
    target = path;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        link.resize(static_cast<std::size_t>(n));
        target = link.starts_with('/') || target.find('/') == std::string::npos ? link : folderOf(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// Replaces the file at path, which is not a link, atomically.
bool replaceFile(const std::string& path, std::string_view bytes, FileWriteFailure& failure, Durability durability)
{
    // An existing file that may not be written stays as it is, as a plain open for writing
    // would leave it; renaming over it would otherwise succeed in a writable folder.
    struct stat existing {};
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    // A folder, device or pipe is never replaced by a file: that would destroy it.
    if (exists && !S_ISREG(existing.st_mode))
        return fail(failure, FileWriteStep::NotRegular, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL,
                    "not a regular file: " + path);
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(failure, FileWriteStep::Create, errno, "cannot write " + path);

    std::string temp = path + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));  // created with mode 0600
    if (fd.get() < 0)
        return fail(failure, FileWriteStep::Create, errno, "cannot create a file in " + folderOf(path));
    // Keep the permissions of a file that is replaced, but never wider than the owner's.
    if (exists)
        ::fchmod(fd.get(), existing.st_mode & 0600);
    const bool flush = durability == Durability::Flushed;
    if (!writeAll(fd.get(), bytes) || (flush && ::fsync(fd.get()) != 0) || !fd.close()) {
        const int error = errno;
        fd.close();
        ::unlink(temp.c_str());
        return fail(failure, FileWriteStep::Write, error, "cannot write " + path);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail(failure, FileWriteStep::Replace, error, "cannot replace " + path);
    }
    // Make the rename itself durable.
    const int dir = flush ? ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, FileWriteFailure& failure,
                         Durability durability)
{
    if (path.empty())
        return fail(failure, FileWriteStep::Create, ENOENT, "empty path");
    // A link is written through, so that the file it points to gets the bytes.
    std::string target;
    if (!finalTarget(path, target))
        return fail(failure, FileWriteStep::Create, errno, "cannot follow the link " + path);
    return replaceFile(target, bytes, failure, durability);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error, Durability durability)
{
    FileWriteFailure failure;
    if (writeFileAtomically(path, bytes, failure, durability))
        return true;
    if (error)
        *error = failure.text;
    return false;
}

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, FileReadFailure& failure)
{
    failure.size = 0;
    // Non-blocking, so that a pipe chosen by mistake is refused instead of waited on.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return fail(failure, FileReadStep::Open, errno,
                    path.empty() ? std::string("empty path") : "cannot open " + path);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(failure, FileReadStep::Open, errno, "cannot open " + path);
    if (!S_ISREG(info.st_mode))
        return fail(failure, FileReadStep::NotRegular, S_ISDIR(info.st_mode) ? EISDIR : EINVAL,
                    "not a regular file: " + path);
    failure.size = static_cast<std::uintmax_t>(info.st_size);
    if (failure.size > maxBytes)
        return fail(failure, FileReadStep::TooLarge, EFBIG, "file too large: " + path);

    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(failure, FileReadStep::Read, errno, "cannot read " + path);
        if (n == 0)
            break;
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            failure.size = text.size() + static_cast<std::size_t>(n);
            return fail(failure, FileReadStep::TooLarge, EFBIG, "file too large: " + path);
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    bytes = std::move(text);
    return true;
}

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string* error)
{
    FileReadFailure failure;
    if (readWholeFile(path, maxBytes, bytes, failure))
        return true;
    if (error)
        *error = failure.text;
    return false;
}

}  // namespace velmar
