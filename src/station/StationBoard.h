// What a production station shows: one line per seat (waiting for a chip, working with its
// progress, passed with the chip's number, failed with the reason, a chip that had passed
// before and is not programmed again, a chip seated before the start that waits to be taken
// out) and the totals with the
// chips per hour. Seats' threads change it; the faces read it; all under one lock.
#pragma once

#include "driver/ChipFacts.h"

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::station {

// The chips done so far, and how many an hour since the station started.
struct StationTotals {
    int passed = 0;
    int failed = 0;
    long perHour = 0;
};

// "通过 3 个，失败 1 个，每小时 120 片".
std::string totalsText(const StationTotals& totals);

class StationBoard {
public:
    enum class State { Waiting, Working, Passed, Failed, AlreadyPassed, SeatedBefore };

    StationBoard();

    void waiting(int seat);
    void working(int seat);
    void progress(int seat, int percent);
    // A chip that is done; counted in the totals.
    void passed(int seat, const std::string& chipId);
    void failed(int seat, const std::string& reason);
    // A chip whose number's record passed already: left alone, not counted again.
    void alreadyPassed(int seat, const std::string& chipId);
    // A chip that was seated when the station started: not programmed, not counted.
    void seatedBefore(int seat);

    // What a seat shows: its state, its progress while working, the chip's number when it
    // passed or the reason when it failed.
    struct SeatView {
        State state = State::Waiting;
        int percent = 0;
        std::string detail;
    };

    State state(int seat) const;
    SeatView view(int seat) const;
    StationTotals totals() const;
    // The seat lines and the totals line.
    std::vector<std::string> lines() const;
    // The seat lines of the chips done since the last call, each once, for a display that
    // must show every result even when the chip was taken out before it looked.
    std::vector<std::string> takeResults();

private:
    using Seat = SeatView;

    std::string seatLine(int seat, const Seat& line) const;
    StationTotals totalsHeld() const;

    mutable std::mutex m_lock;  // guards every member below
    std::array<Seat, chip::kSeatCount> m_seats;
    int m_passed = 0;
    int m_failed = 0;
    std::vector<std::string> m_results;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace velmar::station
