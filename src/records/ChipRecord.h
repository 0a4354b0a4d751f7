// One chip's record: what a gang run or a write did to it, where and when. It names the
// burn file by its SHA-256 and the chip by its identification number and lot history code;
// it never holds a password, secure code, key or seed.
#pragma once

#include <optional>
#include <string>

namespace velmar::records {

struct ChipRecord {
    long long time = 0;   // seconds since 1970, UTC
    std::string station;  // the host name unless configured
    int seat = 0;         // 1 to 4
    std::string reader;   // the reader as given ("sim", "sim:DIR", "pcsc:NAME")
    std::string command;  // "gang" or "write"
    std::string job;      // the burn file's name unless given
    std::string burnFileSha256;
    // The identification number the run gave the chip, 14 hex digits, only when it reached the
    // chip (read back); nothing when it was never written.
    std::optional<std::string> nc;
    std::optional<std::string> lotHistoryCode;  // read back from the chip, 16 hex digits
    bool passed = false;
    std::string reason;  // why it failed; empty when it passed
};

// Which records a listing shows.
struct RecordFilter {
    std::optional<std::string> job;
    std::optional<long long> since;  // records at or after this time
};

// Passed and failed chips of one seat in one job.
struct SeatStats {
    std::string job;
    int seat = 0;
    long long passed = 0;
    long long failed = 0;
};

}  // namespace velmar::records
