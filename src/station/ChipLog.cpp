#include "station/ChipLog.h"

#include "common/Messages.h"
#include "common/Punctuation.h"
#include "common/UtcTime.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar::station {

namespace {
// The last byte of a file of the given size; a line end when it cannot be read.
char lastByteOf(const std::string& path, off_t size)
{
    char last = '\n';
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        if (::pread(fd, &last, 1, size - 1) != 1)
            last = '\n';
        ::close(fd);
    }
    return last;
}

// Makes a new file's name durable: fsync of the folder that holds it.
bool syncFolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::string name = folder.empty() ? "." : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
}  // namespace

ChipLog::ChipLog(const std::string& path) : m_path(path)
{
    // Non-blocking, so that a FIFO without a reader cannot hang the command before it is refused.
    // Created exclusively first, to learn whether the file is new: a new file's name reaches the
    // disk only when its folder is synced, before any chip is logged.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    m_fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    const bool created = m_fd >= 0;
    if (m_fd < 0 && errno == EEXIST)
        m_fd = ::open(path.c_str(), kFlags);
    if (m_fd < 0 && errno == ENXIO)
        throw ChipLogError(msg::kCliLogOpenFailed + path + punct::kColon + msg::kCliLogNotRegular);
    if (m_fd < 0)
        throw ChipLogError(msg::kCliLogOpenFailed + path + punct::kColon + std::strerror(errno));
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw ChipLogError(msg::kCliLogOpenFailed + path + punct::kColon + msg::kCliLogNotRegular);
    }
    ::fcntl(m_fd, F_SETFL, O_APPEND);
    if (created && !syncFolderOf(path)) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        throw ChipLogError(msg::kCliLogOpenFailed + path + punct::kColon + std::strerror(error));
    }
    if (info.st_size > 0 && lastByteOf(path, info.st_size) != '\n') {
        m_startNewLine = true;
        m_tornLineWarning = msg::kCliLogTornLine + path;
    }
}

ChipLog::~ChipLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string ChipLog::formatLine(const ChipLogEntry& entry, long long unixTime)
{
    const auto textOrNull = [](const std::optional<std::string>& text) {
        return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
    };
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = utcText(unixTime);
    line["command"] = entry.command;
    line["seat"] = entry.seat;
    line["burnFileSha256"] = entry.burnFileSha256;
    line["chipId"] = textOrNull(entry.chipId);
    line["lotHistoryCode"] = textOrNull(entry.lotHistoryCode);
    line["result"] = entry.passed ? "passed" : "failed";
    line["reason"] = entry.reason;
    // Always valid UTF-8: a byte that is no UTF-8 becomes U+FFFD.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool ChipLog::append(const ChipLogEntry& entry, std::string* error)
{
    if (m_fd < 0)
        return true;
    const std::string line =
        std::string(m_startNewLine ? "\n" : "") + formatLine(entry, static_cast<long long>(std::time(nullptr))) + "\n";
    // O_APPEND and one write: a line from another run never lands inside this one.
    const ssize_t written = ::write(m_fd, line.data(), line.size());
    const bool whole = written == static_cast<ssize_t>(line.size());
    if (whole && ::fsync(m_fd) == 0) {
        m_startNewLine = false;
        return true;
    }
    if (written > 0 && !whole)
        m_startNewLine = true;
    if (error)
        *error = msg::kCliLogWriteFailed + punct::kColon + m_path + punct::kColon +
                 (written >= 0 && !whole ? msg::kCliLogPartial.str() : std::strerror(errno));
    return false;
}

}  // namespace velmar::station
