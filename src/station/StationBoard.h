// What a production station shows: one line per seat (waiting for a chip, working with its
// progress, passed with the chip's number, failed with the reason) and the totals with the
// chips per hour. Seats' threads change it; the display reads it; all under one lock.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::station {

class StationBoard {
public:
    enum class State { Waiting, Working, Passed, Failed };

    StationBoard();

    void waiting(int seat);
    void working(int seat);
    void progress(int seat, int percent);
    // A chip that is done; counted in the totals.
    void passed(int seat, const std::string& chipId);
    void failed(int seat, const std::string& reason);

    // What a seat shows: its state, its progress while working, the chip's number when it
    // passed or the reason when it failed.
    struct SeatView {
        State state = State::Waiting;
        int percent = 0;
        std::string detail;
    };

    State state(int seat) const;
    SeatView view(int seat) const;
    int passedCount() const;
    int failedCount() const;
    // The four seat lines and the totals line.
    std::vector<std::string> lines() const;
    // The seat lines of the chips done since the last call, each once, for a display that
    // must show every result even when the chip was taken out before it looked.
    std::vector<std::string> takeResults();

private:
    using Seat = SeatView;

    std::string seatLine(int seat, const Seat& line) const;

    mutable std::mutex m_lock;
    std::array<Seat, 4> m_seats;
    int m_passed = 0;
    int m_failed = 0;
    std::vector<std::string> m_results;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace velmar::station
