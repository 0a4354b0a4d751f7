#include "station/StationBoard.h"

#include "burnfile/BurnFileMessages.h"
#include "common/Messages.h"
#include "common/Punctuation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmar::station {

StationBoard::StationBoard() : m_start(std::chrono::steady_clock::now())
{
}

void StationBoard::waiting(int seat)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{};
}

void StationBoard::working(int seat)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::Working, 0, {}};
}

void StationBoard::progress(int seat, int percent)
{
    const std::lock_guard held(m_lock);
    Seat& line = m_seats.at(chip::seatIndex(seat));
    if (line.state == State::Working)
        line.percent = std::max(line.percent, percent);
}

void StationBoard::passed(int seat, const std::string& chipId)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::Passed, 100, chipId};
    ++m_passed;
    m_results.push_back(seatLine(seat, m_seats.at(chip::seatIndex(seat))));
}

void StationBoard::failed(int seat, const std::string& reason)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::Failed, 0, reason};
    ++m_failed;
    m_results.push_back(seatLine(seat, m_seats.at(chip::seatIndex(seat))));
}

void StationBoard::alreadyPassed(int seat, const std::string& chipId)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::AlreadyPassed, 0, chipId};
    m_results.push_back(seatLine(seat, m_seats.at(chip::seatIndex(seat))));
}

void StationBoard::seatedBefore(int seat)
{
    const std::lock_guard held(m_lock);
    m_seats.at(chip::seatIndex(seat)) = Seat{State::SeatedBefore, 0, {}};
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

StationTotals StationBoard::totalsHeld() const
{
    const double hours = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() / 3600.0;
    const long perHour = hours > 0 ? std::lround((m_passed + m_failed) / hours) : 0;
    return StationTotals{.passed = m_passed, .failed = m_failed, .perHour = perHour};
}

std::string totalsText(const StationTotals& totals)
{
    return fillPlaceholders(msg::kStationTotals, {std::to_string(totals.passed), std::to_string(totals.failed),
                                                  std::to_string(totals.perHour)});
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
    case State::SeatedBefore: return text + msg::kStationSeatedBefore;
    }
    return text;
}

std::vector<std::string> StationBoard::takeResults()
{
    const std::lock_guard held(m_lock);
    return std::exchange(m_results, {});
}

std::vector<std::string> StationBoard::lines() const
{
    const std::lock_guard held(m_lock);
    std::vector<std::string> lines;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        lines.push_back(seatLine(seat, m_seats[chip::seatIndex(seat)]));
    lines.push_back(totalsText(totalsHeld()));
    return lines;
}

}  // namespace velmar::station
