// What a second signal relies on: the fuse step closed to new seats, a wait for the seats
// in it, and the chips left named.
#include "station/ChipsAtWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmar::station;
using velmar::records::ChipState;

TEST(ChipsAtWorkTest, ClosingWaitsForTheSeatInItsFuseStepAndLetsNoOtherIn)
{
    ChipsAtWork chips;
    const int owner = 0;
    chips.opened(&owner, 7, {.seat = 2, .number = "86000000000001"});
    chips.advanced(&owner, 7, ChipState::Fusing);
    ASSERT_TRUE(chips.enterFuseStep());

    std::atomic<bool> returned = false;
    FuseStepClosed closed;
    std::thread second([&] {
        closed = chips.closeFuseStep();
        returned = true;
    });
    // Once a new seat is refused the step is closed; the seat still in it holds the closing.
    while (chips.enterFuseStep()) {
        chips.leaveFuseStep();
        std::this_thread::yield();
    }
    EXPECT_FALSE(returned);
    chips.closed(&owner, 7);
    chips.leaveFuseStep();
    second.join();

    EXPECT_TRUE(closed.waited);
    ASSERT_EQ(closed.fusing.size(), 1u);
    EXPECT_EQ(closed.fusing[0].seat, 2);
    EXPECT_FALSE(chips.enterFuseStep());
    EXPECT_TRUE(chips.openChips().empty());
}

TEST(ChipsAtWorkTest, ClosingWithNoSeatInTheFuseStepReturnsAtOnce)
{
    ChipsAtWork chips;
    const int owner = 0;
    chips.opened(&owner, 1, {.seat = 1, .number = "86000000000000"});
    const FuseStepClosed closed = chips.closeFuseStep();
    EXPECT_FALSE(closed.waited);
    EXPECT_TRUE(closed.fusing.empty());
}

TEST(ChipsAtWorkTest, RowsOfTwoOwnersAreKeptApart)
{
    ChipsAtWork chips;
    const int first = 0;
    const int second = 0;
    chips.opened(&first, 1, {.seat = 1, .number = "a"});
    chips.opened(&second, 1, {.seat = 3, .number = "b"});
    chips.closed(&first, 1);
    ASSERT_EQ(chips.openChips().size(), 1u);
    EXPECT_EQ(chips.openChips()[0].seat, 3);
    chips.forget(&second);
    EXPECT_TRUE(chips.openChips().empty());
}

TEST(ChipsAtWorkTest, TextNamesChipsFinishedInTheFuseStepAndRowsLeftOpen)
{
    const OpenChip fused{.seat = 1, .number = "86000000000000", .state = ChipState::Fusing};
    const OpenChip stillFusing{.seat = 2, .number = "86000000000001", .state = ChipState::Fusing};
    const OpenChip writing{.seat = 3, .number = "86000000000002", .state = ChipState::Writing};
    const std::string text = chipsLeftText({fused, stillFusing}, {stillFusing, writing});
    EXPECT_EQ(text, "座子 1，编号 86000000000000：熔丝已烧完，记录已结束\n"
                    "座子 2，编号 86000000000001：记录未结束，状态 fusing\n"
                    "座子 3，编号 86000000000002：记录未结束，状态 writing\n"
                    "这些芯片由 velmar records unfinished 列出，用 velmar records resolve 结束\n");
    EXPECT_EQ(chipsLeftText({}, {}), "");
}
