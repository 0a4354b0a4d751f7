#include "driver/sim/StateFolderLock.h"

#include "common/Messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velmar::sim {

namespace {
// What the holder wrote: "<program> <pid>", or nothing readable.
std::string holderOf(int fd)
{
    char text[256] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string holder(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
        holder.pop_back();
    const auto space = holder.rfind(' ');
    if (holder.empty() || space == std::string::npos)
        return msg::kSimLockHolderUnknown;
    return holder.substr(0, space) + msg::kSimLockPidOpen + holder.substr(space + 1) + msg::kSimLockPidClose;
}

void fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}
}  // namespace

StateFolderLock::Result StateFolderLock::acquire(const std::string& folder, std::string* error, Mode mode)
{
    if (held())
        return Result::Held;
    const std::string path = folder + "/" + kLockFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        fail(error, path + msg::kColon + std::strerror(errno));
        return Result::Failed;
    }
    if (::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int cause = errno;
        if (cause == EWOULDBLOCK)
            fail(error, msg::kSimFolderBusy + folder + msg::kSimFolderBusyBy + holderOf(fd));
        else
            fail(error, path + msg::kColon + std::strerror(cause));
        ::close(fd);
        return cause == EWOULDBLOCK ? Result::Busy : Result::Failed;
    }
    const std::string holder = std::string(program_invocation_short_name) + " " + std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size())) {
        // The lock holds all the same; only the holder's name is missing for others.
    }
    m_fd = fd;
    m_shared = mode == Mode::Shared;
    return Result::Held;
}

void StateFolderLock::release()
{
    if (m_fd < 0)
        return;
    // Clear the holder's name before the lock goes, so no stale name outlives it; a shared
    // holder leaves it to the others still holding.
    if (!m_shared) [[maybe_unused]]
        const int cleared = ::ftruncate(m_fd, 0);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace velmar::sim
