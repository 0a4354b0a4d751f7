#include "station/ChipLog.h"

#include "cli/ExitCodes.h"
#include "cli/Json.h"
#include "common/Messages.h"
#include "common/Punctuation.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar::station {

namespace {
std::string utcTimestamp(long long unixTime)
{
    const std::time_t when = static_cast<std::time_t>(unixTime);
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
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
}  // namespace

ChipLog::ChipLog(const std::string& path) : m_path(path)
{
    // Non-blocking, so that a FIFO without a reader cannot hang the command before it is refused.
    m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (m_fd < 0 && errno == ENXIO)
        throw CommandError(exitcode::kUsage, msg::kCliLogOpenFailed + path + punct::kColon + msg::kCliLogNotRegular);
    if (m_fd < 0)
        throw CommandError(exitcode::kUsage, msg::kCliLogOpenFailed + path + punct::kColon + std::strerror(errno));
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw CommandError(exitcode::kUsage, msg::kCliLogOpenFailed + path + punct::kColon + msg::kCliLogNotRegular);
    }
    ::fcntl(m_fd, F_SETFL, O_APPEND);
    if (info.st_size > 0 && lastByteOf(path, info.st_size) != '\n') {
        m_startNewLine = true;
        m_tornLineWarning = msg::kCliLogTornLine + path;
    }
}

std::unique_ptr<ChipLog> ChipLog::openFor(const Invocation& call, Output& out)
{
    const auto path = call.value("--log");
    auto log = path ? std::make_unique<ChipLog>(*path) : std::make_unique<ChipLog>();
    if (!log->tornLineWarning().empty())
        out.warning(log->tornLineWarning());
    return log;
}

ChipLog::~ChipLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string ChipLog::formatLine(const ChipLogEntry& entry, long long unixTime)
{
    json::Value line = json::Value::object();
    line.set("time", utcTimestamp(unixTime));
    line.set("command", entry.command);
    line.set("seat", entry.seat);
    line.set("burnFileSha256", entry.burnFileSha256);
    line.set("chipId", entry.chipId ? json::Value(*entry.chipId) : json::Value());
    line.set("lotHistoryCode", entry.lotHistoryCode ? json::Value(*entry.lotHistoryCode) : json::Value());
    line.set("result", entry.passed ? "passed" : "failed");
    line.set("reason", entry.reason);
    return line.dump();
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
