#include "common/PrivateFile.h"

#include "common/Messages.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar {

namespace {
// Closes the descriptor when the read ends, however it ends.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

[[noreturn]] void refuse(const std::string& why)
{
    throw PrivateFileError(why);
}

void checkWhatItIs(int fd, std::size_t maxBytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        refuse(msg::kPrivateFileNotRegular.str());
    if (info.st_uid != ::geteuid())
        refuse(msg::kPrivateFileNotOwned.str());
    if ((info.st_mode & 0077) != 0)
        refuse(msg::kPrivateFileNotPrivate.str());
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
        refuse(msg::kPrivateFileTooLarge.str());
}
}  // namespace

std::string readPrivateFile(const std::string& path, std::size_t maxBytes)
{
    // O_NONBLOCK: a FIFO in its place is refused below instead of hanging the open.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (file.fd < 0)
        refuse(errno == ELOOP ? msg::kPrivateFileNotRegular.str() : std::string(std::strerror(errno)));
    checkWhatItIs(file.fd, maxBytes);
    // One byte more than allowed, so that a file grown since fstat is still caught.
    std::string text(maxBytes + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        const ssize_t got = ::read(file.fd, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            break;
        const int error = errno;
        if (got > 0)
            used += static_cast<std::size_t>(got);
        if (got < 0 || used > maxBytes) {
            OPENSSL_cleanse(text.data(), text.size());
            refuse(got < 0 ? std::string(std::strerror(error)) : msg::kPrivateFileTooLarge.str());
        }
    }
    text.resize(used);
    return text;
}

}  // namespace velmar
