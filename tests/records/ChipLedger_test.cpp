// The chip ledger on SQLite and on the tests' PostgreSQL alike: which state changes a row
// takes and which it refuses, a serial number and its row written together or not at all,
// the Nc kept only when it reached the chip, unfinished rows listed and counted, and the
// write probe.
#include "LedgerFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace velmar::records;
using velmar::test::Backend;
using velmar::test::chipStart;
using velmar::test::LedgerTest;
using velmar::test::record;

namespace {
constexpr ChipState kTaken = ChipState::Taken;
constexpr ChipState kWriting = ChipState::Writing;
constexpr ChipState kVerified = ChipState::Verified;
constexpr ChipState kFusing = ChipState::Fusing;
constexpr ChipState kPassed = ChipState::Passed;
constexpr ChipState kFailed = ChipState::Failed;
constexpr ChipState kVoid = ChipState::Void;
constexpr ChipState kLost = ChipState::Lost;

// The open states a row passes on its way to a state.
std::vector<ChipState> stepsTo(ChipState state)
{
    switch (state) {
    case ChipState::Writing: return {kWriting};
    case ChipState::Verified:
    case ChipState::Passed: return {kWriting, kVerified};
    case ChipState::Fusing: return {kWriting, kVerified, kFusing};
    default: return {};
    }
}

// Moves a row from taken to a state by legal changes.
void bringTo(RecordStore& store, long long id, ChipState state)
{
    for (ChipState step : stepsTo(state))
        store.advance(id, step);
    if (isClosed(state))
        store.close(id, {state, state == kPassed, std::nullopt, ""});
}

// The row's state as the ledger lists it.
ChipState stateOf(RecordStore& store, long long id)
{
    for (const auto& lists : {store.unfinished({}), store.list({})})
        for (const ChipRecord& row : lists)
            if (row.id == id)
                return row.state;
    throw std::runtime_error("no row " + std::to_string(id));
}
}  // namespace

TEST_P(LedgerTest, StateChangesTakenAndRefused)
{
    struct Case {
        ChipState from;
        ChipState to;
        bool taken;
    };
    const Case cases[] = {
        {kTaken, kWriting, true},    {kTaken, kVerified, false},   {kTaken, kFusing, false},
        {kTaken, kPassed, false},    {kTaken, kFailed, true},      {kTaken, kVoid, true},
        {kTaken, kLost, true},       {kTaken, kTaken, false},      {kWriting, kVerified, true},
        {kWriting, kWriting, false}, {kWriting, kFusing, false},   {kWriting, kPassed, false},
        {kWriting, kVoid, true},     {kWriting, kFailed, true},    {kVerified, kFusing, true},
        {kVerified, kPassed, true},  {kVerified, kWriting, false}, {kVerified, kVoid, false},
        {kVerified, kFailed, true},  {kFusing, kPassed, true},     {kFusing, kFailed, true},
        {kFusing, kVerified, false}, {kFusing, kVoid, false},      {kFusing, kLost, true},
        {kPassed, kFailed, false},   {kPassed, kLost, false},      {kPassed, kPassed, false},
        {kFailed, kPassed, false},   {kFailed, kWriting, false},   {kVoid, kFailed, false},
        {kLost, kLost, false},       {kLost, kTaken, false},
    };
    auto store = open();
    for (const Case& c : cases) {
        const std::string name = std::string(stateName(c.from)) + " -> " + std::string(stateName(c.to));
        const long long id = store->openChip(chipStart(1)).id;
        bringTo(*store, id, c.from);
        const auto change = [&] {
            if (isClosed(c.to))
                store->close(id, {c.to, c.to == kPassed, std::nullopt, ""});
            else
                store->advance(id, c.to);
        };
        if (c.taken) {
            EXPECT_NO_THROW(change()) << name;
            EXPECT_EQ(stateOf(*open(), id), c.to) << name << ": committed, seen by another connection";
        } else {
            EXPECT_THROW(change(), LedgerError) << name;
            EXPECT_EQ(stateOf(*store, id), c.from) << name << ": a refusal changes nothing";
        }
    }
    EXPECT_THROW(store->advance(999999, kWriting), LedgerError) << "no such row";
}

TEST_P(LedgerTest, ClosingKeepsTheNcOnlyWhenItReachedTheChip)
{
    auto store = open();
    store->beginSeries("job", 0x0c000000000000, 1);
    const ChipTicket failedBefore = store->openChip(chipStart(1, true));
    const ChipTicket failedAfter = store->openChip(chipStart(2, true));
    const ChipTicket passed = store->openChip(chipStart(3, true));
    EXPECT_EQ(failedBefore.serial, 0x0c000000000000u);
    EXPECT_EQ(failedBefore.nc, "0c000000000000");
    EXPECT_EQ(passed.nc, "0c000000000002");

    store->close(failedBefore.id, {kFailed, false, std::nullopt, "the chip was lost"});
    store->advance(failedAfter.id, kWriting);
    store->close(failedAfter.id, {kFailed, true, "0102030405060708", "the chip was lost"});
    bringTo(*store, passed.id, kVerified);
    store->close(passed.id, {kPassed, true, "1112131415161718", ""});

    const auto rows = store->list({});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].nc, std::nullopt);
    EXPECT_EQ(rows[0].serial, 0x0c000000000000u) << "the number stays in its row, written or not";
    EXPECT_EQ(rows[1].nc, "0c000000000001");
    EXPECT_EQ(rows[1].lotHistoryCode, "0102030405060708");
    EXPECT_EQ(rows[1].reason, "the chip was lost");
    EXPECT_EQ(rows[2].nc, "0c000000000002");
    EXPECT_TRUE(rows[2].passed);
    EXPECT_FALSE(rows[2].run.empty());

    // A pass without the number on the chip, or a void number that reached it, is refused.
    const ChipTicket more = store->openChip(chipStart(4, true));
    EXPECT_THROW(store->close(more.id, {kVoid, true, std::nullopt, ""}), LedgerError);
    bringTo(*store, more.id, kVerified);
    EXPECT_THROW(store->close(more.id, {kPassed, false, std::nullopt, ""}), LedgerError);
}

TEST_P(LedgerTest, ChipsWithoutASeriesGetRowsOfTheirOwn)
{
    auto store = open();
    ChipStart start = chipStart(2);
    start.fileNc = "00000000000042";
    const ChipTicket first = store->openChip(start);
    const ChipTicket second = store->openChip(start);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.serial, std::nullopt);
    EXPECT_EQ(first.nc, "00000000000042");
    bringTo(*store, first.id, kVerified);
    store->close(first.id, {kPassed, true, std::nullopt, ""});
    EXPECT_EQ(store->list({}).at(0).nc, "00000000000042");
    ASSERT_EQ(store->unfinished({}).size(), 1u);
    EXPECT_EQ(store->unfinished({})[0].id, second.id);

    // A serial number asked of a job without a series: refused, and no row.
    start.takeSerial = true;
    EXPECT_THROW(store->openChip(start), SerialSeriesError);
    EXPECT_EQ(store->unfinished({}).size(), 1u);
}

// A failure between taking the number and writing its row (a database refusing the row)
// leaves neither: the number is given to the next chip, which gets its row.
TEST_P(LedgerTest, SerialAndRowAreWrittenTogetherOrNotAtAll)
{
    auto store = open();
    store->beginSeries("job", 0x100, 1);
    refuseNewRows();
    EXPECT_THROW(store->openChip(chipStart(1, true)), RecordStoreError);
    EXPECT_THROW(store->probeWritable(chipStart(1, true)), RecordStoreError) << "the probe finds it too";
    EXPECT_EQ(store->beginSeries("job", std::nullopt, 1)->next, 0x100u) << "the number was not given out";
    EXPECT_TRUE(store->unfinished({}).empty());

    acceptNewRows();
    const ChipTicket ticket = store->openChip(chipStart(1, true));
    EXPECT_EQ(ticket.serial, 0x100u);
    EXPECT_EQ(store->unfinished({}).at(0).serial, 0x100u);
}

TEST_P(LedgerTest, UnfinishedChipsAreListedAndCounted)
{
    auto store = open();
    store->beginSeries("job-a", 0x10, 1);
    const long long a1 = store->openChip(chipStart(1, true, "job-a")).id;
    const long long a2 = store->openChip(chipStart(2, true, "job-a")).id;
    const long long a3 = store->openChip(chipStart(3, true, "job-a")).id;
    const long long a4 = store->openChip(chipStart(4, true, "job-a")).id;
    const long long b1 = store->openChip(chipStart(1, false, "job-b")).id;
    bringTo(*store, a1, kFusing);
    bringTo(*store, a2, kPassed);
    bringTo(*store, a3, kVoid);
    bringTo(*store, a4, kWriting);
    bringTo(*store, b1, kLost);
    store->append(record("job-b", 1, false, 5));

    const auto open = store->unfinished({});
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].id, a1);
    EXPECT_EQ(open[0].state, kFusing);
    EXPECT_EQ(open[0].serial, 0x10u);
    EXPECT_EQ(open[0].seat, 1);
    EXPECT_EQ(open[0].station, "station-a");
    EXPECT_EQ(open[0].nc, std::nullopt) << "not known to be on the chip";
    EXPECT_GT(open[0].time, 0);
    EXPECT_EQ(open[1].state, kWriting);
    EXPECT_EQ(store->unfinished({"job-b", std::nullopt}).size(), 0u);

    // Closed rows are the records: void and lost ones with their state.
    const auto closed = store->list({});
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(store->list({"job-b", std::nullopt}).back().state, kLost);

    const auto stats = store->stats();
    ASSERT_EQ(stats.size(), 5u);
    const auto seat = [&](const std::string& job, int number) {
        for (const SeatStats& s : stats)
            if (s.job == job && s.seat == number)
                return s;
        throw std::runtime_error("no stats for " + job);
    };
    EXPECT_EQ(seat("job-a", 1).unfinished, 1);
    EXPECT_EQ(seat("job-a", 2).passed, 1);
    EXPECT_EQ(seat("job-a", 3).voided, 1);
    EXPECT_EQ(seat("job-a", 3).failed, 0);
    EXPECT_EQ(seat("job-a", 4).unfinished, 1);
    EXPECT_EQ(seat("job-b", 1).lost, 1);
    EXPECT_EQ(seat("job-b", 1).failed, 1);
}

TEST_P(LedgerTest, ProbeWritesNothing)
{
    auto store = open();
    store->beginSeries("job", 1, 1);
    store->probeWritable(chipStart(1, true));
    EXPECT_TRUE(store->unfinished({}).empty());
    EXPECT_TRUE(store->list({}).empty());
    EXPECT_EQ(store->openChip(chipStart(1, true)).serial, 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, LedgerTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         velmar::test::backendName);

// A records file that opens but cannot be written (immutable, as chattr +i makes it): the
// probe says so before any chip is touched. Skipped where chattr cannot be used.
TEST(LedgerProbe, FindsAFileThatCannotBeWritten)
{
    velmar::test::TempDir dir;
    const std::string file = dir.file("records.sqlite");
    openRecordStore(file)->beginSeries("job", 1, 1);
    if (std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    auto store = openRecordStore(file);
    EXPECT_THROW(store->probeWritable(chipStart(1, true)), RecordStoreError);
    EXPECT_EQ(std::system(("chattr -i '" + file + "'").c_str()), 0);
}

// PostgreSQL refuses a station name that is not UTF-8; the probe finds it.
TEST(LedgerProbe, FindsAStationNameTheServerRefuses)
{
    auto store = openRecordStore(velmar::test::freshPostgresDatabase());
    ChipStart start = chipStart(1);
    start.station = "line-\xff";
    EXPECT_THROW(store->probeWritable(start), RecordStoreError);
}
