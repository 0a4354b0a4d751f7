// One chip's record: what a gang run or a write did to it, where and when. It names the
// burn file by its SHA-256 and the chip by its identification number and lot history code;
// it never holds a password, secure code, key or seed. Each record is a row of the chip
// ledger, opened before the chip is touched and closed when its seat ends.
#pragma once

#include "records/ChipState.h"
#include "records/RecordReason.h"

#include <cstdint>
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
    std::string reason;  // why it failed, in the language of the run; empty when it passed
    // The same as codes (ReasonCodes.h), read in the reader's language; none for rows stored
    // before reasons had codes.
    Reason reasonCodes{};

    // As the ledger lists the row; append() takes passed and sets these itself.
    long long id = 0;                     // the row's number in the database
    std::optional<std::uint64_t> serial;  // the serial number taken for the chip
    ChipState state = ChipState::Failed;  // the last state: one of the open ones while unfinished
    std::string run;                      // the run that opened the row; empty for appended records
    // The fingerprint of the master keys its seeds were derived from (MasterKeys::fingerprint),
    // "" when they were not derived; nothing for a row older than the fingerprint.
    std::optional<std::string> keySet;
};

// What a chip's row starts with, before anything is written to the chip.
struct ChipStart {
    std::string job{};
    std::string station{};
    int seat = 0;
    std::string reader{};
    std::string command{};
    std::string burnFileSha256{};
    bool takeSerial = false;  // the chip gets the job's next serial number
    std::string fileNc{};     // the Nc the chip gets without one: the burn file's
    std::string keySet{};     // the fingerprint of the master keys its seeds are derived from; "" for none
};

// The row opened for a chip.
struct ChipTicket {
    long long id = 0;                       // for advance() and close()
    std::optional<std::uint64_t> serial{};  // the number taken, when asked for
    std::string nc{};                       // the Nc the chip is to get: the serial's 14 hex digits, else fileNc
};

// How a chip's row closes.
struct ChipClosing {
    ChipState state = ChipState::Failed;  // passed, failed, void or lost
    bool ncWritten = false;               // the ticket's Nc reached the chip: always for passed, never for void
    std::optional<std::string> lotHistoryCode{};
    std::string reason{};  // why it failed or was lost, in the language of the run
    Reason reasonCodes{};  // the same as codes (setReason() fills both)
};

// Which records a listing shows.
struct RecordFilter {
    std::optional<std::string> job{};
    std::optional<long long> since{};                    // records at or after this time
    std::optional<std::string> nc = std::nullopt;        // rows of a chip that was to get this ID number (either case)
    std::optional<std::uint64_t> serial = std::nullopt;  // rows of this serial number
    std::optional<long long> id = std::nullopt;          // the row of this number
};

// The chips of one seat in one job, by how their rows stand.
struct SeatStats {
    std::string job;
    int seat = 0;
    long long passed = 0;
    long long failed = 0;
    long long unfinished = 0;  // rows never closed
    long long voided = 0;
    long long lost = 0;
};

}  // namespace velmar::records
