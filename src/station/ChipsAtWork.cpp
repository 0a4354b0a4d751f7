/*
 * Keeps a lock-guarded map of open ledger rows beside a count of seats in their fuse step, so that
 * an ending process can tell what it leaves behind. Owners add, advance and erase rows;
 * enterFuseStep and leaveFuseStep move the count. closeFuseStep bars new entries, waits for the
 * count to reach zero and returns the rows that were fusing, for chipsLeftText to compare with a
 * later openChips list.
 */
#include "station/ChipsAtWork.h"

#include "records/RecordMessages.h"

#include <algorithm>

namespace velmar::station {

ChipsAtWork& ChipsAtWork::process()
{
    static ChipsAtWork chips;
    return chips;
}

void ChipsAtWork::opened(const void* owner, long long row, OpenChip chip)
{
    const std::lock_guard held(m_lock);
    m_open[{owner, row}] = std::move(chip);
}

void ChipsAtWork::advanced(const void* owner, long long row, records::ChipState state)
{
    const std::lock_guard held(m_lock);
    // A row that is not open is skipped; operator[] would bring it back with default fields.
    if (const auto found = m_open.find({owner, row}); found != m_open.end())
        found->second.state = state;
}

void ChipsAtWork::closed(const void* owner, long long row)
{
    const std::lock_guard held(m_lock);
    m_open.erase({owner, row});
}

void ChipsAtWork::forget(const void* owner)
{
    const std::lock_guard held(m_lock);
    std::erase_if(m_open, [owner](const auto& entry) { return entry.first.first == owner; });
}

std::vector<OpenChip> ChipsAtWork::openChips() const
{
    const std::lock_guard held(m_lock);
    std::vector<OpenChip> chips;
    for (const auto& [key, chip] : m_open)
        chips.push_back(chip);
    return chips;
}

bool ChipsAtWork::enterFuseStep()
{
    const std::lock_guard held(m_lock);
    if (m_fuseStepClosed)
        return false;
    ++m_inFuseStep;
    return true;
}

void ChipsAtWork::leaveFuseStep()
{
    const std::lock_guard held(m_lock);
    if (--m_inFuseStep == 0)
        m_fuseStepEmpty.notify_all();
}

FuseStepClosed ChipsAtWork::closeFuseStep()
{
    std::unique_lock held(m_lock);
    // Set before the wait lets go of the lock, or another seat could still enter and keep the
    // count above zero.
    m_fuseStepClosed = true;
    // Copied before the wait, because a seat that finishes meanwhile may erase its row, and its
    // seat and number are still needed for the final text.
    FuseStepClosed closed{.waited = m_inFuseStep > 0, .fusing = {}};
    for (const auto& [key, chip] : m_open)
        if (chip.state == records::ChipState::Fusing)
            closed.fusing.push_back(chip);
    m_fuseStepEmpty.wait(held, [this] { return m_inFuseStep == 0; });
    return closed;
}

namespace {
std::string chipName(const OpenChip& chip)
{
    std::string name = msg::kUnwitnessedSeat + std::to_string(chip.seat);
    return chip.number.empty() ? name : name + msg::kUnwitnessedNumber + chip.number;
}
}  // namespace

std::string chipsLeftText(const std::vector<OpenChip>& wereFusing, const std::vector<OpenChip>& open)
{
    std::string text;
    for (const OpenChip& chip : wereFusing) {
        // If seats 1 and 2 were fusing and seat 2 is still open, seat 1 gets a finished line here
        // and seat 2 is named by the loop below.
        const bool stillOpen = std::ranges::any_of(
            open, [&](const OpenChip& other) { return other.seat == chip.seat && other.number == chip.number; });
        if (!stillOpen)
            text += chipName(chip) + msg::kFuseStepFinished + "\n";
    }
    for (const OpenChip& chip : open)
        text += chipName(chip) + msg::kOpenRowState + std::string(records::stateName(chip.state)) + "\n";
    return open.empty() ? text : text + msg::kOpenRowsListed + "\n";
}

}  // namespace velmar::station
