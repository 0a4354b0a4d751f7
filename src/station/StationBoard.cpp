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
    m_seats.at(static_cast<std::size_t>(seat - 1)) = Seat{};
}

void StationBoard::working(int seat)
{
    const std::lock_guard held(m_lock);
    m_seats.at(static_cast<std::size_t>(seat - 1)) = Seat{State::Working, 0, {}};
}

void StationBoard::progress(int seat, int percent)
{
    const std::lock_guard held(m_lock);
    Seat& line = m_seats.at(static_cast<std::size_t>(seat - 1));
    if (line.state == State::Working)
        line.percent = std::max(line.percent, percent);
}

void StationBoard::passed(int seat, const std::string& chipId)
{
    const std::lock_guard held(m_lock);
    m_seats.at(static_cast<std::size_t>(seat - 1)) = Seat{State::Passed, 100, chipId};
    ++m_passed;
    m_results.push_back(seatLine(seat, m_seats.at(static_cast<std::size_t>(seat - 1))));
}

void StationBoard::failed(int seat, const std::string& reason)
{
    const std::lock_guard held(m_lock);
    m_seats.at(static_cast<std::size_t>(seat - 1)) = Seat{State::Failed, 0, reason};
    ++m_failed;
    m_results.push_back(seatLine(seat, m_seats.at(static_cast<std::size_t>(seat - 1))));
}

StationBoard::SeatView StationBoard::view(int seat) const
{
    const std::lock_guard held(m_lock);
    return m_seats.at(static_cast<std::size_t>(seat - 1));
}

StationBoard::State StationBoard::state(int seat) const
{
    const std::lock_guard held(m_lock);
    return m_seats.at(static_cast<std::size_t>(seat - 1)).state;
}

int StationBoard::passedCount() const
{
    const std::lock_guard held(m_lock);
    return m_passed;
}

int StationBoard::failedCount() const
{
    const std::lock_guard held(m_lock);
    return m_failed;
}

std::string StationBoard::seatLine(int seat, const Seat& line) const
{
    std::string text = msg::kCliSeat + std::to_string(seat) + punct::kColon;
    switch (line.state) {
    case State::Waiting: return text + msg::kStationWaiting;
    case State::Working: return text + msg::kStationWorking + " " + std::to_string(line.percent) + "%";
    case State::Passed: return text + msg::kStationPassed + " " + line.detail;
    case State::Failed: return text + msg::kStationFailed + " " + line.detail + msg::kStationTakeOut;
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
    for (int seat = 1; seat <= 4; ++seat)
        lines.push_back(seatLine(seat, m_seats[static_cast<std::size_t>(seat - 1)]));
    const double hours = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() / 3600.0;
    const long perHour = hours > 0 ? std::lround((m_passed + m_failed) / hours) : 0;
    lines.push_back(fillPlaceholders(msg::kStationTotals,
                                     {std::to_string(m_passed), std::to_string(m_failed), std::to_string(perHour)}));
    return lines;
}

}  // namespace velmar::station
