// What a production station shows: one line per seat (waiting for a chip, working with its
// progress, passed with the chip's number, failed with the reason, a chip that had passed
// before and is not programmed again, taken out before it was finished, seated before the
// start and waiting to be taken out) and the totals with the chips per hour. Seats' threads
// change it; the faces read it; all under one lock.
#pragma once

#include "driver/ChipFacts.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmar::station {

// One seat's chips so far, and its failures since its last pass (a worn socket shows as a
// run of them).
struct SeatCounts {
    int passed = 0;
    int failed = 0;
    int failedInRow = 0;
};

// The chips done so far, each seat's among them, and how many an hour over the last chips
// (nothing until enough chips were done for the figure to mean something).
struct StationTotals {
    int passed = 0;
    int failed = 0;
    std::optional<long> perHour;
    std::array<SeatCounts, chip::kSeatCount> seats{};
};

// The rate is taken over the times of the last kRateWindow chips done, and given once more
// than one round of the four seats is done: the first round ends almost at once and says
// nothing about the pace.
inline constexpr int kRateWindow = 20;
inline constexpr int kRateMinimumChips = chip::kSeatCount + 1;

// "通过 3 个，失败 1 个，每小时 120 片".
std::string totalsText(const StationTotals& totals);

class StationBoard {
public:
    // AlreadyPassed: a chip whose number's record passed before, left alone.
    // Pulled: the chip was taken out before it was finished; shown until the next chip.
    // SeatedBefore: a chip seated when the station started, waiting to be taken out.
    // QuotaReached: the job's quota refused the chip, which was left untouched.
    enum class State { Waiting, Working, Passed, Failed, AlreadyPassed, Pulled, SeatedBefore, QuotaReached };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit StationBoard(Clock clock = std::chrono::steady_clock::now);

    // The seat's chip is gone; a seat whose chip was pulled keeps showing that.
    void waiting(int seat);
    void working(int seat);
    // One more of the working chip's steps out of steps; its progress stays under 100 % until
    // the chip is done.
    void step(int seat, int steps);
    // A chip that is done; counted in the totals.
    void passed(int seat, const std::string& chipId);
    void failed(int seat, const std::string& reason);
    // A chip whose number's record passed already: left alone, not counted again.
    void alreadyPassed(int seat, const std::string& chipId);
    // A chip taken out during its run; counted as failed, the reason kept for the details.
    void pulled(int seat, const std::string& reason);
    // A chip that was seated when the station started: not programmed, not counted.
    void seatedBefore(int seat);
    // A chip refused by the job's quota: not written, not counted.
    void quotaReached(int seat);

    // What a seat shows: its state, its progress while working, the chip's number when it
    // passed or the reason when it failed.
    struct SeatView {
        State state = State::Waiting;
        int percent = 0;
        std::string detail;
        int steps = 0;  // the working chip's steps so far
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
    void settle(int seat, Seat line, bool passed);

    mutable std::mutex m_lock;  // guards every member below
    std::array<Seat, chip::kSeatCount> m_seats;
    std::array<SeatCounts, chip::kSeatCount> m_counts{};
    std::vector<std::string> m_results;
    Clock m_clock;
    std::deque<std::chrono::steady_clock::time_point> m_recent;  // when the last chips were done
};

}  // namespace velmar::station
