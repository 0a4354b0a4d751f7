// The production log of --log FILE: one JSON line per chip that a write or gang run
// processed, appended with one write as soon as the chip is done and flushed to disk, so
// that runs on several stations can share a file and no finished chip goes unrecorded.
// It names the burn file by its SHA-256 and the chip by the identification number read
// back from it (which the burn file sets) and by its lot history code (which the factory
// sets and nobody can change); it never holds a password, key or secure code.
#pragma once

#include "cli/CommandLine.h"
#include "cli/Output.h"

#include <memory>
#include <optional>
#include <string>

namespace velmar::station {

struct ChipLogEntry {
    std::string command;  // "write" or "gang"
    int seat = 0;
    std::string burnFileSha256;
    std::optional<std::string> chipId;          // 14 hex digits, or nothing when it could not be read
    std::optional<std::string> lotHistoryCode;  // the factory's 16 hex digits, likewise
    bool passed = false;
    std::string reason;  // why it failed; empty when it passed
};

class ChipLog {
public:
    // No log: every append does nothing.
    ChipLog() = default;
    // Opens (creating it readable by its owner only) the file for appending. Throws
    // CommandError (bad usage) when it cannot be opened or is no regular file (a FIFO or
    // a device would block or swallow the records), before any chip is touched.
    explicit ChipLog(const std::string& path);
    ~ChipLog();
    ChipLog(const ChipLog&) = delete;
    ChipLog& operator=(const ChipLog&) = delete;

    // The log that --log names, or one that logs nothing when the option is absent; a torn
    // last line (see tornLineWarning) is warned of on out.
    static std::unique_ptr<ChipLog> openFor(const Invocation& call, Output& out);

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
