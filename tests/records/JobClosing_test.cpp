// Closing a job on SQLite and on the tests' PostgreSQL: refused while chips are unfinished
// (naming them) and for a job that does not exist; once closed, the job takes no serial
// number, no chip row and no record, while other jobs go on.
#include "LedgerFixture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace velmar::records;
using velmar::test::Backend;
using velmar::test::chipStart;
using velmar::test::LedgerTest;
using velmar::test::record;

namespace {
// A taken row refuses to close as passed, so Writing and Verified must come first, in this order.
// The true in the close says that the Nc reached the chip; a pass without it is refused.
void passChip(RecordStore& store, long long id)
{
    store.advance(id, ChipState::Writing);
    store.advance(id, ChipState::Verified);
    store.close(id, {ChipState::Passed, true, std::nullopt, ""});
}
}  // namespace

TEST_P(LedgerTest, AJobWithUnfinishedChipsStaysOpenAndNamesThem)
{
    auto store = open();
    store->beginSeries("lot", 0x20, 1);
    // This chip takes 0x20 and is finished before the next one opens, so the refusal below has one
    // finished row to leave out and one unfinished row to name.
    passChip(*store, store->openChip(chipStart(1, true, "lot")).id);
    const ChipTicket writing = store->openChip(chipStart(2, true, "lot"));
    store->advance(writing.id, ChipState::Writing);
    bool closedNow = true;
    try {
        store->closeJob("lot", "ann@line-1", &closedNow);
        ADD_FAILURE() << "closed with a chip unfinished";
    } catch (const JobCloseRefused& refused) {
        EXPECT_EQ(refused.reason(), JobCloseRefused::Reason::Unfinished);
        ASSERT_EQ(refused.unfinished().size(), 1u);
        EXPECT_EQ(refused.unfinished()[0].id, writing.id);
        EXPECT_EQ(refused.unfinished()[0].seat, 2);
        // The series starts at 0x20 in steps of 1 and the passed chip took 0x20, so the second
        // chip holds 0x21.
        EXPECT_EQ(refused.unfinished()[0].serial, 0x21u);
        EXPECT_EQ(refused.unfinished()[0].state, ChipState::Writing);
    }
    // The refused close must leave no closure behind, or the next openChip would throw
    // JobClosedError.
    EXPECT_EQ(store->closure("lot"), std::nullopt);
    EXPECT_NO_THROW(store->openChip(chipStart(3, true, "lot"))) << "the job is still open";
}

TEST_P(LedgerTest, AClosedJobTakesNoMoreChips)
{
    auto store = open();
    store->beginSeries("lot", 0x20, 1);
    passChip(*store, store->openChip(chipStart(1, true, "lot")).id);
    bool closedNow = false;
    const JobClosure closure = store->closeJob("lot", "ann@line-1", &closedNow);
    EXPECT_TRUE(closedNow);
    EXPECT_EQ(closure.closedBy, "ann@line-1");
    EXPECT_GT(closure.closedAt, 0);
    // A second connection reads the closure, which shows that it was committed and not just kept
    // in the first store.
    EXPECT_EQ(open()->closure("lot")->closedAt, closure.closedAt);

    // The lambdas run later, in the loop, and hold the store by reference. Together they try a row
    // with a number, a row without one, a number without a row, and a finished record.
    const std::vector<std::pair<const char*, std::function<void()>>> attempts = {
        {"a chip with a number", [&] { store->openChip(chipStart(2, true, "lot")); }},
        {"a chip without one", [&] { store->openChip(chipStart(2, false, "lot")); }},
        {"a number alone", [&] { store->takeSerial("lot", "station-a"); }},
        {"a record", [&] { store->append(record("lot", 2, true, 1)); }},
    };
    for (const auto& [name, attempt] : attempts) {
        try {
            attempt();
            ADD_FAILURE() << name << " taken by a closed job";
        } catch (const JobClosedError& error) {
            EXPECT_EQ(error.closure().closedBy, "ann@line-1") << name;
        }
    }
    // Only the passed chip's 0x20 is listed. Had a refused attempt used up a number, 0x21 would
    // stand here too.
    EXPECT_EQ(store->serialsGivenOut("lot"), std::vector<std::uint64_t>{0x20});
    EXPECT_EQ(store->list({.job = "lot"}).size(), 1u);
    EXPECT_TRUE(store->unfinished({.job = "lot"}).empty());

    // Closing again keeps the first closure; other jobs go on.
    const JobClosure again = store->closeJob("lot", "bob@line-2", &closedNow);
    // closedNow still held true from the first close, so false here shows that the second call set
    // it.
    EXPECT_FALSE(closedNow);
    EXPECT_EQ(again.closedBy, "ann@line-1");
    EXPECT_NO_THROW(store->append(record("other", 1, true, 1)));
}

// Four stations keep programming while a fifth connection closes the job: the close waits for a
// moment with no chip open, and from then on no station opens another.
TEST_P(LedgerTest, StationsRacingAJobCloseLeaveNoChipAfterIt)
{
    // The series must exist before the stations start: openChip would otherwise throw
    // SerialSeriesError, which the threads don't catch, and that would end the whole test program.
    open()->beginSeries("race", 1, 1);
    std::vector<std::thread> stations;
    for (int seat = 1; seat <= 4; ++seat)
        stations.emplace_back([&, seat] {
            auto store = open();
            try {
                // A station passes at most 20 chips, and JobClosedError ends its loop early. It
                // can only come from openChip, since the job does not close while a row is still
                // on its way to a pass.
                for (int chip = 0; chip < 20; ++chip)
                    passChip(*store, store->openChip(chipStart(seat, true, "race")).id);
            } catch (const JobClosedError& error) {
                EXPECT_EQ(error.closure().closedBy, "ann@line-1");
            }
        });
    auto closer = open();
    std::size_t rowsAtClose = 0;
    // A refusal leaves closedNow false, so the loop tries again at once until a close falls
    // between two chips of all four stations.
    for (bool closedNow = false; !closedNow;) {
        try {
            closer->closeJob("race", "ann@line-1", &closedNow);
        } catch (const JobCloseRefused& refused) {
            ASSERT_EQ(refused.reason(), JobCloseRefused::Reason::Unfinished);
            continue;
        }
        // This read comes after the close, but a closed job gets no new rows, so it still shows
        // the job as it was closed.
        EXPECT_TRUE(closer->unfinished({.job = "race"}).empty()) << "a chip was open at the close";
        rowsAtClose = closer->list({.job = "race"}).size();
    }
    for (std::thread& station : stations)
        station.join();
    EXPECT_EQ(closer->list({.job = "race"}).size(), rowsAtClose) << "a chip was opened after the close";
    // Each chip here asked for a number, so numbers and rows must match: 37 rows mean 37 numbers.
    // One more number would be one given out without its row.
    EXPECT_EQ(closer->serialsGivenOut("race").size(), rowsAtClose);
}

TEST_P(LedgerTest, OnlyAKnownJobCloses)
{
    auto store = open();
    // One job has just a record and the other just a series; either is enough for closeJob to know
    // the job.
    store->append(record("known", 1, true, 1));
    store->beginSeries("series only", 0x20, 1);
    bool closedNow = false;
    try {
        store->closeJob("unknown", "ann", &closedNow);
        ADD_FAILURE() << "an unknown job was closed";
    } catch (const JobCloseRefused& refused) {
        EXPECT_EQ(refused.reason(), JobCloseRefused::Reason::NoSuchJob);
    }
    EXPECT_EQ(store->closure("unknown"), std::nullopt);
    store->closeJob("series only", "ann", &closedNow);
    EXPECT_TRUE(closedNow);
    EXPECT_THROW(store->openChip(chipStart(1, true, "series only")), JobClosedError);
    store->closeJob("known", "ann", &closedNow);
    EXPECT_TRUE(closedNow);
}
