#include "production/ChipRecordBuilder.h"

#include "common/HexText.h"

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
    record.reason = chip.passed ? std::string() : chip.reason;
    return record;
}

}  // namespace velmar::production
