// The station board as data: what a seat shows from chip to chip, each seat's counts, the
// chips per hour, and a chip's progress from the steps its seat's operator is told of.
#include "station/StationBoard.h"

#include "common/Messages.h"
#include "common/Placeholders.h"
#include "gang/GangControls.h"
#include "gang/GangSequences.h"
#include "station/StationSeat.h"
#include "support/RecordingOperator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

namespace velmar::test {
namespace {

using station::StationBoard;
using State = StationBoard::State;
using namespace std::chrono_literals;

// A board whose clock the test moves.
struct ClockedBoard {
    std::chrono::steady_clock::time_point now{};
    StationBoard board{[this] { return now; }};
};

// A chip taken out during its run stays shown as such through the seat's wait for the next
// chip; a result of a chip that was taken out normally gives way to the wait.
TEST(StationBoard, APulledChipIsShownUntilTheNextChipGoesIn)
{
    StationBoard board;
    board.working(1);
    board.pulled(1, "no chip");
    board.waiting(1);
    EXPECT_EQ(board.state(1), State::Pulled);
    EXPECT_EQ(board.view(1).detail, "no chip");
    board.working(1);
    EXPECT_EQ(board.state(1), State::Working);

    board.failed(2, "refused");
    board.waiting(2);
    EXPECT_EQ(board.state(2), State::Waiting);
    EXPECT_EQ(board.totals().failed, 2) << "a pulled chip counts as failed";
}

// A chip the job's quota refused is shown as such, once among the results, and counted
// neither as passed nor as failed: nothing was written to it.
TEST(StationBoard, AChipRefusedByTheQuotaIsShownNotCounted)
{
    StationBoard board;
    board.working(3);
    board.quotaReached(3);
    EXPECT_EQ(board.state(3), State::QuotaReached);
    const auto results = board.takeResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find(msg::kQuotaReached.str()), std::string::npos) << results[0];
    EXPECT_EQ(board.totals().passed + board.totals().failed, 0);
    board.waiting(3);
    EXPECT_EQ(board.state(3), State::Waiting);
}

TEST(StationBoard, CountsEachSeatAndItsFailuresInARow)
{
    StationBoard board;
    for (int i = 0; i < 3; ++i)
        board.failed(2, "socket");
    board.passed(1, "id");
    board.pulled(1, "gone");
    const auto totals = board.totals();
    EXPECT_EQ(totals.seats[0].passed, 1);
    EXPECT_EQ(totals.seats[0].failed, 1);
    EXPECT_EQ(totals.seats[0].failedInRow, 1);
    EXPECT_EQ(totals.seats[1].failed, 3);
    EXPECT_EQ(totals.seats[1].failedInRow, 3);
    board.passed(2, "id2");
    EXPECT_EQ(board.totals().seats[1].failedInRow, 0) << "a pass ends the run of failures";
    EXPECT_EQ(board.totals().passed, 2);
    EXPECT_EQ(board.totals().failed, 4);
}

// Two chips that failed within 1.5 s say nothing about the pace: no figure until more than
// one round of the seats is done, then the pace of the last chips.
TEST(StationBoard, ChipsPerHourOnlyOverEnoughChips)
{
    ClockedBoard clocked;
    clocked.now += 750ms;
    clocked.board.failed(1, "x");
    clocked.now += 750ms;
    clocked.board.failed(2, "x");
    EXPECT_FALSE(clocked.board.totals().perHour);
    EXPECT_EQ(station::totalsText(clocked.board.totals()), fillPlaceholders(msg::kPassedFailed, {"0", "2"}));

    for (int seat = 1; seat <= 3; ++seat) {
        clocked.now += 10s;
        clocked.board.passed(seat, "id");
    }
    // Five chips, the last four 10 s apart after the first: 4 chips in 30.75 s.
    ASSERT_TRUE(clocked.board.totals().perHour);
    EXPECT_EQ(*clocked.board.totals().perHour, std::lround(4 / (30.75 / 3600)));

    // Over the last chips only: an hour's pause long ago no longer counts.
    clocked.now += 1h;
    for (int i = 0; i < station::kRateWindow; ++i) {
        clocked.now += 36s;
        clocked.board.passed(1, "id");
    }
    EXPECT_EQ(*clocked.board.totals().perHour, 100);
    EXPECT_EQ(station::totalsText(clocked.board.totals()),
              fillPlaceholders(msg::kStationTotals, {std::to_string(station::kRateWindow + 3), "2", "100"}));
}

// A chip with its user zones: they are written and read back first, on a bar of their own,
// then the seat bar moves through the configuration zone. The seat's progress grows with
// every step from the first, never falls, and reaches 100 % only when the chip passed.
TEST(StationBoard, ProgressGrowsWithEveryStepOfTheChip)
{
    StationBoard board;
    auto transcript = std::make_shared<Transcript>();
    RecordingOperator shared(transcript);
    std::mutex lock;
    station::StationSeatOperator op(shared, lock, board, 2);
    board.working(2);

    const int steps = station::chipSteps(true);
    std::vector<int> seen;
    for (int pass = 0; pass < 2; ++pass) {  // written, then read back
        for (int zone = 0; zone < gang::kUserZoneCount; ++zone) {
            op.progress(gang::kUserZoneBar, gang::kUserZoneWriteBars[static_cast<std::size_t>(zone)]);
            seen.push_back(board.view(2).percent);
        }
        op.progress(gang::kUserZoneBar, 0);
    }
    op.progress(gang::seatBar(1), 5);  // another seat's bar is not this chip's
    EXPECT_EQ(board.view(2).percent, seen.back());
    for (int step = 2 * gang::kUserZoneCount; step < steps; ++step) {
        op.progress(gang::seatBar(2), 1 + step % 9);
        seen.push_back(board.view(2).percent);
        if (step % 5 == 0)
            op.progress(gang::seatBar(2), 0);
    }

    EXPECT_GT(seen.front(), 0) << "the user zones move the seat's progress";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_NEAR(seen[static_cast<std::size_t>(steps / 2)], 50, 10) << "half the steps, about half way";
    EXPECT_LT(seen.back(), 100);
    board.passed(2, "id");
    EXPECT_EQ(board.view(2).percent, 100);
}

}  // namespace
}  // namespace velmar::test
