/*
 * Compares each seat's failure rate with the pooled rate of its station's other seats. The others
 * are summed afresh for each seat, so the seat under test never dilutes the rate it is measured
 * against.
 */
#include "dashboard/SeatDrift.h"

namespace velmar::dashboard {

namespace {
constexpr long long kMinFailures = 3;  // a seat needs more than this to be flagged
constexpr double kRateFactor = 2.0;

struct Counts {
    long long failed = 0;
    long long chips = 0;
};

Counts othersOf(const std::vector<records::SeatTally>& seats, const records::SeatTally& seat)
{
    Counts others;
    for (const records::SeatTally& other : seats) {
        if (other.station != seat.station || other.seat == seat.seat)
            continue;
        others.failed += other.failed;
        others.chips += other.passed + other.failed;
    }
    return others;
}
}  // namespace

std::vector<DriftingSeat> driftingSeats(const std::vector<records::SeatTally>& seats)
{
    std::vector<DriftingSeat> drifting;
    for (const records::SeatTally& seat : seats) {
        const Counts others = othersOf(seats, seat);
        // Both checks also keep the divisions below from dividing by zero.
        if (seat.failed <= kMinFailures || others.chips == 0)
            continue;
        const double rate = static_cast<double>(seat.failed) / static_cast<double>(seat.passed + seat.failed);
        const double othersRate = static_cast<double>(others.failed) / static_cast<double>(others.chips);
        // 4 failures in 40 chips (0.1) against 5 in 100 (0.05) is flagged, equality included. If
        // the others never failed, their rate is 0 and the failure minimum alone decides.
        if (rate >= kRateFactor * othersRate)
            drifting.push_back({seat.station, seat.seat, seat.failed, rate, othersRate});
    }
    return drifting;
}

}  // namespace velmar::dashboard
