// The production log (velmar's --log FILE): one JSON line per chip that a write, a gang run
// or the station processed, appended with one write as soon as the chip is done and flushed
// to disk, so that runs on several stations can share a file and no finished chip goes
// unrecorded.
// It names the burn file by its SHA-256 and the chip by the identification number read
// back from it (which the burn file sets) and by its lot history code (which the factory
// sets and nobody can change); it never holds a password, key or secure code.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace velmar::station {

struct ChipLogEntry {
    std::string command;  // "write", "gang" or "station"
    int seat = 0;
    std::string burnFileSha256;
    std::optional<std::string> chipId;          // 14 hex digits, or nothing when it could not be read
    std::optional<std::string> lotHistoryCode;  // the factory's 16 hex digits, likewise
    bool passed = false;
    std::string reason;  // why it failed; empty when it passed
};

// A log file that cannot be opened; what() names it and why.
class ChipLogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ChipLog {
public:
    // No log: every append does nothing.
    ChipLog() = default;
    // Opens (creating it readable by its owner only, its folder synced when new) the file for appending. Throws
    // ChipLogError when it cannot be opened or is no regular file (a FIFO or
    // a device would block or swallow the records), before any chip is touched.
    explicit ChipLog(const std::string& path);
    ~ChipLog();
    ChipLog(const ChipLog&) = delete;
    ChipLog& operator=(const ChipLog&) = delete;

    // When the file's last line had no line end (a record torn by a full disk or a killed
    // run), the warning that names the file; the next record then starts on a line of its own.
    const std::string& tornLineWarning() const { return m_tornLineWarning; }

    // Appends the entry's line and flushes it to disk; false, with the cause in *error,
    // when it could not be written whole.
    bool append(const ChipLogEntry& entry, std::string* error = nullptr);

    // The line for an entry at the given time (seconds since 1970), without its line end.
    static std::string formatLine(const ChipLogEntry& entry, long long unixTime);

private:
    int m_fd = -1;
    std::string m_path;
    bool m_startNewLine = false;
    std::string m_tornLineWarning;
};

}  // namespace velmar::station
