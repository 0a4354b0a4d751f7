// Every chip's record is built here, for velmar write, gang and station and for the gang
// dialog alike, with one rule for the identification number: the record holds the Nc only
// when the number reached the chip, that is when the chip reads it back. A chip that was to
// get a number it never took is not named by that number.
#pragma once

#include "records/ChipRecord.h"

#include <optional>
#include <string>

namespace velmar::production {

// What became of one chip, as its command saw it.
struct ChipFacts {
    int seat = 0;
    std::string command{};  // "write", "gang", "station"
    std::string burnFileSha256{};
    std::string nc{};                             // the Nc the chip was to get; empty when none
    std::optional<std::string> chipIdReadBack{};  // the Nc read back after the run; nothing when unread
    std::optional<std::string> lotHistoryCode{};
    bool passed = false;
    bool fusesHeld = false;    // passed, but the fuses its run was to blow were held back
    records::Reason reason{};  // why it failed; empty when it passed
};

// Whether the chip holds the number it was to get: it reads it back (either case).
bool ncReachedChip(const std::string& nc, const std::optional<std::string>& chipIdReadBack);

records::ChipRecord chipRecord(const ChipFacts& chip);

// Whether the chip holds its number, given the last ledger state made durable: it reads the
// number back, or its image was read back equal before the seat ended.
bool ncOnChip(const ChipFacts& chip, records::ChipState reached);

// Whether the chip's row must stay open when its seat ends: writes began, the chip failed and
// its number could not be read back to show whether it reached the chip.
bool rowStaysOpen(const ChipFacts& chip, records::ChipState reached);

// How the chip's row closes when its seat ends, from the last state made durable: passed;
// void when nothing was written or the chip reads back without its number; failed otherwise.
// Nothing when the row stays open, or waits at verified for fuses that were held back (its
// chip, seated again, is fused then).
std::optional<records::ChipClosing> chipClosing(const ChipFacts& chip, records::ChipState reached);

}  // namespace velmar::production
