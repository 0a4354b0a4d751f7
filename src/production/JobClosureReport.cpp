/*
 * Builds a closed job's report in one pass over its record chain. Each closed row with a known
 * state goes through addRow, which tallies it for the job and for its seat and collects its serial
 * number. That set of numbers is then held against the list of numbers given out to find the
 * orphans, so the pass over the rows has to come first. The ranges come from the given-out list
 * alone.
 */
#include "production/JobClosureReport.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace velmar::production {

namespace {
void count(ChipCounts& counts, records::ChipState state)
{
    // The four states of a chip still at work are listed without a count, so total() covers ended
    // chips only.
    switch (state) {
    case records::ChipState::Passed: ++counts.passed; break;
    case records::ChipState::Failed: ++counts.failed; break;
    case records::ChipState::Void: ++counts.voided; break;
    case records::ChipState::Lost: ++counts.lost; break;
    case records::ChipState::Taken:
    case records::ChipState::Writing:
    case records::ChipState::Verified:
    case records::ChipState::Fusing: break;
    }
}

// The reference points into the vector and holds only until the next seat is added; addRow uses it
// at once.
SeatYield& seatOf(std::vector<SeatYield>& seats, const records::ChainFields& row)
{
    for (SeatYield& seat : seats)
        if (seat.station == row.station && seat.seat == row.seat)
            return seat;
    return seats.emplace_back(SeatYield{.station = row.station, .seat = row.seat});
}

// A run grows only while each number is the previous one plus step, so the list's order matters.
// With step 1, 100, 101, 103 gives 100 to 101 (count 2) and 103 alone (count 1).
std::vector<SerialRange> rangesOf(const std::vector<std::uint64_t>& serials, std::uint64_t step)
{
    std::vector<SerialRange> ranges;
    for (std::uint64_t serial : serials) {
        if (!ranges.empty() && serial == ranges.back().last + step) {
            ranges.back().last = serial;
            ++ranges.back().count;
        } else {
            ranges.push_back({serial, serial, 1});
        }
    }
    return ranges;
}

void addRow(ClosureReport& report, const records::ChainFields& row, records::ChipState state,
            std::set<long long>& numbers)
{
    count(report.chips, state);
    count(seatOf(report.seats, row).chips, state);
    // Rows without a number stay out of numbered, which balanced() sets against givenOut.
    if (row.serial) {
        count(report.numbered, state);
        numbers.insert(*row.serial);
    }
    report.firstChip = std::min(report.firstChip.value_or(row.opened), row.opened);
    report.lastChip = std::max(report.lastChip.value_or(row.time), row.time);
    if (std::find(report.burnFileSha256.begin(), report.burnFileSha256.end(), row.burnFileSha256) ==
        report.burnFileSha256.end())
        report.burnFileSha256.push_back(row.burnFileSha256);
}
}  // namespace

ClosureReport closureReport(const std::string& job, const records::JobClosure& closure, const records::JobChain& chain,
                            const std::vector<std::uint64_t>& serialsGivenOut, std::uint64_t step)
{
    ClosureReport report{.job = job, .closure = closure};
    std::set<long long> numbers;  // the numbers that have a row
    for (const records::ChainRow& row : chain.rows) {
        const auto state = records::stateNamed(row.fields.state);
        if (row.closed && state)
            addRow(report, row.fields, *state, numbers);
    }
    std::sort(report.seats.begin(), report.seats.end(), [](const SeatYield& a, const SeatYield& b) {
        return a.station != b.station ? a.station < b.station : a.seat < b.seat;
    });
    report.givenOut = static_cast<long long>(serialsGivenOut.size());
    for (std::uint64_t serial : serialsGivenOut)
        if (numbers.count(static_cast<long long>(serial)) == 0)
            report.orphans.push_back(serial);
    report.ranges = rangesOf(serialsGivenOut, step);
    report.chain = records::checkChain(chain);
    return report;
}

std::string yieldText(const ChipCounts& chips)
{
    // Void chips are left out of the divisor: 197 passed, 2 failed and 1 lost give 197 / 200,
    // "98.5%", however many were void.
    const long long judged = chips.passed + chips.failed + chips.lost;
    if (judged == 0)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * static_cast<double>(chips.passed) / static_cast<double>(judged));
    return text;
}

}  // namespace velmar::production
