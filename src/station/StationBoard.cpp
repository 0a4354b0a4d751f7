/*
 * Holds what each seat shows, the pass and fail counts, recent finishing times and a queue of
 * result lines. Seats report through working and step until their chip ends; passed, failed and
 * pulled then go through settle, which counts the chip, while the other states leave the counts
 * alone. Displays read copies through view, lines and totals, or drain the queue with takeResults.
 * seatLine and totalsHeld take no lock and rely on their caller holding m_lock.
 */
#include "station/StationBoard.h"

#include "burnfile/BurnFileMessages.h"
#include "common/Messages.h"
#include "common/Punctuation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmar::station {

StationBoard::StationBoard(Clock clock) : m_clock(std::move(clock))
{
}

void StationBoard::waiting(int seat)
{
    const std::lock_guard held(m_lock);
    Seat& line = m_seats.at(chip::seatIndex(seat));
    if (line.state != State::Pulled)
        line = Seat{};
}

void StationBoard::working(int seat)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::Working, 0, {}, 0};
}

void StationBoard::step(int seat, int steps)
{
    constexpr int kMostBeforeDone = 99;
    const std::lock_guard held(m_lock);
    Seat& line = m_seats.at(chip::seatIndex(seat));
    // A late step for a seat already settled is dropped, so it cannot alter the result shown; the
    // test on steps also keeps zero out of the division below.
    if (line.state != State::Working || steps <= 0)
        return;
    ++line.steps;
    // With 8 steps, the third gives 300 / 8 = 37 and the eighth 100, cut to 99. std::max keeps the
    // figure from falling if a later call names a larger total.
    line.percent = std::max(line.percent, std::min(kMostBeforeDone, line.steps * 100 / steps));
}

void StationBoard::passed(int seat, const std::string& chipId)
{
    settle(seat, Seat{State::Passed, 100, chipId, 0}, true);
}

void StationBoard::failed(int seat, const std::string& reason)
{
    settle(seat, Seat{State::Failed, 0, reason, 0}, false);
}

void StationBoard::pulled(int seat, const std::string& reason)
{
    settle(seat, Seat{State::Pulled, 0, reason, 0}, false);
}

void StationBoard::settle(int seat, Seat line, bool passed)
{
    const std::lock_guard held(m_lock);
    SeatCounts& counts = m_counts.at(chip::seatIndex(seat));
    ++(passed ? counts.passed : counts.failed);
    // A failure, a pulled chip and then a pass give 1, 2 and 0.
    counts.failedInRow = passed ? 0 : counts.failedInRow + 1;
    m_recent.push_back(m_clock());
    // The 21st time pushes out the oldest, so the window holds at most 20 finishes, passed and
    // failed alike.
    if (m_recent.size() > static_cast<std::size_t>(kRateWindow))
        m_recent.pop_front();
    m_seats.at(chip::seatIndex(seat)) = std::move(line);
    // The text is made now, so it outlives the seat's line when the next chip replaces that before
    // a display has looked.
    m_results.push_back(seatLine(seat, m_seats.at(chip::seatIndex(seat))));
}

void StationBoard::alreadyPassed(int seat, const std::string& chipId)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::AlreadyPassed, 0, chipId, 0};
    // The result is queued for display, but settle is bypassed, so neither the counts nor the
    // hourly rate move.
    m_results.push_back(seatLine(seat, m_seats.at(chip::seatIndex(seat))));
}

void StationBoard::seatedBefore(int seat)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::SeatedBefore, 0, {}};
}

void StationBoard::quotaReached(int seat)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::QuotaReached, 0, {}};
    m_results.push_back(seatLine(seat, m_seats.at(chip::seatIndex(seat))));
}

StationBoard::SeatView StationBoard::view(int seat) const
{
    const std::lock_guard held(m_lock);
    return m_seats.at(chip::seatIndex(seat));
}

StationBoard::State StationBoard::state(int seat) const
{
    const std::lock_guard held(m_lock);
    return m_seats.at(chip::seatIndex(seat)).state;
}

StationTotals StationBoard::totals() const
{
    const std::lock_guard held(m_lock);
    return totalsHeld();
}

// Split from totals so that lines can call it with m_lock already held; a std::mutex must not be
// locked twice by one thread.
StationTotals StationBoard::totalsHeld() const
{
    StationTotals totals;
    totals.seats = m_counts;
    int done = 0;
    for (const SeatCounts& seat : m_counts) {
        totals.passed += seat.passed;
        totals.failed += seat.failed;
        done += seat.passed + seat.failed;
    }
    // The chips after the window's first one, over the time they took.
    const double hours =
        m_recent.empty() ? 0 : std::chrono::duration<double>(m_recent.back() - m_recent.front()).count() / 3600.0;
    // Five chips done over 120 seconds have 4 gaps between them: 4 / (120 / 3600) gives 120 an
    // hour. The test on hours avoids a division by zero when the times are equal.
    if (done >= kRateMinimumChips && hours > 0)
        totals.perHour = std::lround(static_cast<double>(m_recent.size() - 1) / hours);
    return totals;
}

std::string totalsText(const StationTotals& totals)
{
    const std::string passed = std::to_string(totals.passed);
    const std::string failed = std::to_string(totals.failed);
    if (!totals.perHour)
        return fillPlaceholders(msg::kPassedFailed, {passed, failed});
    return fillPlaceholders(msg::kStationTotals, {passed, failed, std::to_string(*totals.perHour)});
}

std::string StationBoard::seatLine(int seat, const Seat& line) const
{
    std::string text = msg::kCliSeat + std::to_string(seat) + punct::kColon;
    switch (line.state) {
    case State::Waiting: return text + msg::kStationWaiting;
    case State::Working: return text + msg::kStationWorking + " " + std::to_string(line.percent) + "%";
    case State::Passed: return text + msg::kStationPassed + " " + line.detail;
    case State::Failed: return text + msg::kStationFailed + " " + line.detail + msg::kStationTakeOut;
    case State::AlreadyPassed: return text + line.detail + " " + msg::kStationAlreadyPassed;
    case State::Pulled: return text + msg::kStationPulled + " " + line.detail;
    case State::SeatedBefore: return text + msg::kStationSeatedBefore;
    case State::QuotaReached: return text + msg::kQuotaReached + punct::kComma + msg::kStationQuotaUntouched;
    }
    return text;
}

std::vector<std::string> StationBoard::takeResults()
{
    const std::lock_guard held(m_lock);
    // Read and emptied under one lock, so a line queued by another thread lands in this answer or
    // the next, not in both.
    return std::exchange(m_results, {});
}

std::vector<std::string> StationBoard::lines() const
{
    const std::lock_guard held(m_lock);
    std::vector<std::string> lines;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        lines.push_back(seatLine(seat, m_seats[chip::seatIndex(seat)]));
    // Worked out under the same lock as the seat lines, so a chip shown as passed is already in
    // the totals.
    lines.push_back(totalsText(totalsHeld()));
    return lines;
}

}  // namespace velmar::station
