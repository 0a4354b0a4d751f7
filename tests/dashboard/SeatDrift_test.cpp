// A seat is flagged with more than 3 failures and a failure rate at least twice that of
// its station's other seats.
#include "dashboard/SeatDrift.h"

#include <gtest/gtest.h>

namespace velmar::dashboard {
namespace {

using records::SeatTally;

TEST(SeatDrift, FlagsASeatFailingTwiceAsOftenAsItsNeighbours)
{
    const struct {
        const char* what;
        std::vector<SeatTally> seats;
        std::vector<int> flagged;  // seats of station A
    } cases[] = {
        {.what = "4 failures against none", .seats = {{"A", 1, 20, 0}, {"A", 2, 16, 4}}, .flagged = {2}},
        {.what = "3 failures are not enough", .seats = {{"A", 1, 20, 0}, {"A", 2, 7, 3}}, .flagged = {}},
        {.what = "exactly twice the others' rate", .seats = {{"A", 1, 18, 2}, {"A", 2, 16, 4}}, .flagged = {2}},
        {.what = "just under twice", .seats = {{"A", 1, 17, 3}, {"A", 2, 15, 5}}, .flagged = {}},
        {.what = "a seat alone on its station", .seats = {{"A", 1, 0, 10}, {"B", 1, 100, 0}}, .flagged = {}},
        {.what = "other stations do not count",
         .seats = {{"A", 1, 20, 0}, {"A", 2, 10, 5}, {"B", 1, 0, 50}},
         .flagged = {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> flagged;
        for (const DriftingSeat& seat : driftingSeats(c.seats)) {
            EXPECT_EQ(seat.station, "A");
            flagged.push_back(seat.seat);
        }
        EXPECT_EQ(flagged, c.flagged);
    }
}

}  // namespace
}  // namespace velmar::dashboard
