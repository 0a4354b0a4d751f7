// What a closed job made, gathered from its records for the closure report: chips by how
// they ended, the serial numbers given out and whether they balance with the chips, yield per
// station and seat, the first and last chip, the burn files, and the record chain's end.
#pragma once

#include "records/RecordChain.h"
#include "records/RecordStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmar::production {

struct ChipCounts {
    long long passed = 0;
    long long failed = 0;
    long long voided = 0;
    long long lost = 0;
    long long total() const { return passed + failed + voided + lost; }
};

struct SeatYield {
    std::string station{};
    int seat = 0;
    ChipCounts chips{};
};

struct SerialRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    long long count = 0;
};

struct ClosureReport {
    std::string job{};
    records::JobClosure closure{};
    ChipCounts chips{};                         // every closed row
    long long givenOut = 0;                     // serial numbers given out
    ChipCounts numbered{};                      // the closed rows that hold a serial number
    std::vector<std::uint64_t> orphans{};       // numbers given out without a row
    std::vector<SerialRange> ranges{};          // the numbers given out, in runs of the series' step
    std::vector<SeatYield> seats{};             // by station, then seat
    std::optional<long long> firstChip{};       // when the first chip's row opened
    std::optional<long long> lastChip{};        // when the last chip's row closed
    std::vector<std::string> burnFileSha256{};  // in order of first use
    records::ChainCheck chain{};

    // Numbers given out = passed + failed + void + lost, each number with its own row.
    bool balanced() const { return orphans.empty() && givenOut == numbered.total(); }
};

// step is the job's series step (1 without a series).
ClosureReport closureReport(const std::string& job, const records::JobClosure& closure, const records::JobChain& chain,
                            const std::vector<std::uint64_t>& serialsGivenOut, std::uint64_t step);

// Passed chips as a share of those that reached a verdict or were lost (void chips were never
// touched): "98.5%", or "-" when there is none.
std::string yieldText(const ChipCounts& chips);

}  // namespace velmar::production
