// The production log of --log FILE: one JSON line per chip that a write or gang run
// processed, appended with one write so that runs on several stations can share a file.
// It names the burn file by its SHA-256 and the chip by the identification number read
// back from it (which the burn file sets) and by its lot history code (which the factory
// sets and nobody can change); it never holds a password, key or secure code.
#pragma once

#include "cli/CommandLine.h"

#include <memory>
#include <optional>
#include <string>

namespace velmar::cli {

struct ChipLogEntry {
    std::string command;          // "write" or "gang"
    int seat = 0;
    std::string burnFileSha256;
    std::optional<std::string> chipId;  // 14 hex digits, or nothing when it could not be read
    std::optional<std::string> lotHistoryCode;  // the factory's 16 hex digits, likewise
    bool passed = false;
    std::string reason;           // why it failed; empty when it passed
};

class ChipLog {
public:
    // No log: every append does nothing.
    ChipLog() = default;
    // Opens (creating it readable by its owner only) the file for appending. Throws
    // CommandError (bad usage) when it cannot be opened, before any chip is touched.
    explicit ChipLog(const std::string& path);
    ~ChipLog();
    ChipLog(const ChipLog&) = delete;
    ChipLog& operator=(const ChipLog&) = delete;

    // The log that --log names, or one that logs nothing when the option is absent.
    static std::unique_ptr<ChipLog> openFor(const Invocation& call);

    // Appends the entry's line; false when the write failed.
    bool append(const ChipLogEntry& entry);

    // The line for an entry at the given time (seconds since 1970), without its line end.
    static std::string formatLine(const ChipLogEntry& entry, long long unixTime);

private:
    int m_fd = -1;
};

}  // namespace velmar::cli
