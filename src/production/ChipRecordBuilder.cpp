/*
 * Turns what a seat learned of its chip into a record and into the closing of its ledger row. Both
 * use ncReachedChip, but the closing also goes by the last durable state: a chip that failed at
 * Verified with its number unread closes as having it, while its record leaves the number out.
 */
#include "production/ChipRecordBuilder.h"

#include "common/HexText.h"
#include "records/ReasonCodes.h"

namespace velmar::production {

bool ncReachedChip(const std::string& nc, const std::optional<std::string>& chipIdReadBack)
{
    return !nc.empty() && chipIdReadBack && hexTextEquals(*chipIdReadBack, nc);
}

records::ChipRecord chipRecord(const ChipFacts& chip)
{
    records::ChipRecord record;
    record.seat = chip.seat;
    record.command = chip.command;
    record.burnFileSha256 = chip.burnFileSha256;
    if (ncReachedChip(chip.nc, chip.chipIdReadBack))
        record.nc = chip.nc;
    record.lotHistoryCode = chip.lotHistoryCode;
    record.passed = chip.passed;
    if (!chip.passed) {
        record.reason = records::reasonText(chip.reason);
        record.reasonCodes = chip.reason;
    }
    return record;
}

bool ncOnChip(const ChipFacts& chip, records::ChipState reached)
{
    return ncReachedChip(chip.nc, chip.chipIdReadBack) || reached == records::ChipState::Verified ||
           reached == records::ChipState::Fusing;
}

bool rowStaysOpen(const ChipFacts& chip, records::ChipState reached)
{
    // A number that was read back settles the row even when it is the wrong one: the row then
    // closes as Void instead of staying open.
    return !chip.passed && reached == records::ChipState::Writing && !chip.chipIdReadBack;
}

std::optional<records::ChipClosing> chipClosing(const ChipFacts& chip, records::ChipState reached)
{
    using records::ChipState;
    if (rowStaysOpen(chip, reached) || (chip.passed && chip.fusesHeld))
        return std::nullopt;
    records::ChipClosing closing;
    closing.lotHistoryCode = chip.lotHistoryCode;
    if (chip.passed) {
        closing.state = ChipState::Passed;
        closing.ncWritten = true;
        return closing;
    }
    // Taken comes first: such a row closes as Void even if the chip reads back the number. From
    // Writing, a matching number gives Failed and a different one Void.
    closing.ncWritten = reached != ChipState::Taken && ncOnChip(chip, reached);
    closing.state = closing.ncWritten ? ChipState::Failed : ChipState::Void;
    records::setReason(closing, chip.reason);
    return closing;
}

}  // namespace velmar::production
