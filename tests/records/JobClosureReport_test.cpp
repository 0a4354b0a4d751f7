// The figures of a closure report from a job's rows and the numbers it gave out: counts per
// seat, the balance (and a number given out whose row is gone), serial ranges in steps of the
// series, yield, and the first and last chip.
#include "production/JobClosureReport.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::production;

namespace {
records::ChainRow row(const std::string& station, int seat, const char* state, std::optional<long long> serial,
                      long long opened, long long time)
{
    records::ChainRow chained;
    chained.closed = records::isClosed(*records::stateNamed(state));
    chained.fields = {.job = "lot",
                      .opened = opened,
                      .time = time,
                      .station = station,
                      .seat = seat,
                      .burnFileSha256 = "aa",
                      .serial = serial,
                      .state = state};
    return chained;
}
}  // namespace

TEST(JobClosureReport, CountsBalanceRangesAndYield)
{
    records::JobChain chain;
    chain.rows = {
        row("line-2", 1, "passed", 0x10, 100, 110), row("line-1", 2, "failed", 0x12, 90, 120),
        row("line-1", 2, "passed", 0x14, 130, 140), row("line-1", 2, "void", 0x16, 135, 136),
        row("line-1", 1, "lost", 0x1a, 150, 200),
    };
    // Step 2: 10, 12, 14, 16 are one run, 1a another after the gap of 18.
    ClosureReport report = closureReport("lot", {}, chain, {0x10, 0x12, 0x14, 0x16, 0x1a}, 2);
    EXPECT_EQ(report.chips.passed, 2);
    EXPECT_EQ(report.chips.failed, 1);
    EXPECT_EQ(report.chips.voided, 1);
    EXPECT_EQ(report.chips.lost, 1);
    EXPECT_TRUE(report.balanced());
    ASSERT_EQ(report.ranges.size(), 2u);
    EXPECT_EQ(report.ranges[0].first, 0x10u);
    EXPECT_EQ(report.ranges[0].last, 0x16u);
    EXPECT_EQ(report.ranges[0].count, 4);
    EXPECT_EQ(report.ranges[1].first, 0x1au);
    EXPECT_EQ(report.firstChip, 90);
    EXPECT_EQ(report.lastChip, 200);

    ASSERT_EQ(report.seats.size(), 3u);
    EXPECT_EQ(report.seats[0].station, "line-1");
    EXPECT_EQ(report.seats[0].seat, 1);
    EXPECT_EQ(yieldText(report.seats[0].chips), "0.0%") << "a lost chip counts against the yield";
    EXPECT_EQ(yieldText(report.seats[1].chips), "50.0%") << "a void chip does not";
    EXPECT_EQ(yieldText(report.seats[2].chips), "100.0%");
    EXPECT_EQ(yieldText({.voided = 3}), "-");

    // A number given out whose row was deleted breaks the balance and is named.
    chain.rows.erase(chain.rows.begin() + 1);
    report = closureReport("lot", {}, chain, {0x10, 0x12, 0x14, 0x16, 0x1a}, 2);
    EXPECT_FALSE(report.balanced());
    EXPECT_EQ(report.orphans, std::vector<std::uint64_t>{0x12});
}
