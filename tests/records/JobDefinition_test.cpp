// Jobs defined in the record database, on SQLite and on the tests' PostgreSQL: a definition
// comes back whole whatever its name holds, a name is defined once (also by two stores at
// the same moment), and the quota refuses a chip's row in the transaction that opens it,
// counting passed chips and those at work, across connections racing for the last places.
#include "LedgerFixture.h"
#include "records/RecordStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace velmar::records;
using velmar::test::Backend;
using velmar::test::chipStart;
using velmar::test::LedgerTest;

namespace {
// The two flags differ and so do all the numbers, so a field stored in another one's place shows
// when it is read back. Without a quota argument the job has no limit.
JobDefinition definition(const std::string& name, std::optional<long long> quota = std::nullopt)
{
    return JobDefinition{.name = name,
                         .burnFileSha256 = std::string(64, 'b'),
                         .userZones = true,
                         .blowFuses = false,
                         .serialStart = 0x0a0000000000f8,
                         .serialStep = 3,
                         .keySource = "/keys/line.txt",
                         .quota = quota,
                         .createdBy = "admin",
                         .createdAt = 1765843200};
}

// When the chip is accepted its row stays open, so a false result also uses up a place in the
// quota. A SerialSeriesError with another reason gives false as well, and other exceptions go to
// the caller.
bool quotaRefuses(RecordStore& store, const ChipStart& start)
{
    try {
        store.openChip(start);
        return false;
    } catch (const SerialSeriesError& error) {
        return error.reason() == SerialSeriesError::Reason::QuotaReached;
    }
}

void pass(RecordStore& store, const ChipTicket& chip)
{
    store.advance(chip.id, ChipState::Writing);
    store.advance(chip.id, ChipState::Verified);
    store.close(chip.id, {ChipState::Passed, true, std::nullopt, ""});
}

// Tests belong to the suite of their fixture class, so this subclass makes a suite of its own,
// which runs through the instantiation at the end.
class JobDefinitionTest : public LedgerTest {};
}  // namespace

TEST_P(JobDefinitionTest, DefinitionsComeBackWholeWhateverTheirNames)
{
    // Quotes, SQL text and control characters would break a statement that had the name pasted
    // into it, so these names come back intact only if they are passed as plain values.
    const std::vector<std::string> names = {"lot-7", "it's \"quoted\"", "x'); DROP TABLE velmar_chips; --",
                                            "bell\a\x1b[31mred\nline"};
    {
        // This store is gone at the end of the block, so what is read below comes from the
        // database and not from the memory of the store that wrote it.
        auto store = open();
        for (const std::string& name : names)
            store->defineJob(definition(name, 10));
        JobDefinition bare{.name = "bare", .burnFileSha256 = "ab", .createdBy = "u", .createdAt = 1};
        store->defineJob(bare);
    }
    auto store = open();  // a later process finds them
    for (const std::string& name : names) {
        const auto found = store->jobDefinition(name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->name, name);
        EXPECT_EQ(found->burnFileSha256, std::string(64, 'b'));
        EXPECT_TRUE(found->userZones);
        EXPECT_FALSE(found->blowFuses);
        // This start needs 52 bits; a conversion to 32 bits on the way would leave just 0xf8.
        EXPECT_EQ(found->serialStart, 0x0a0000000000f8u);
        EXPECT_EQ(found->serialStep, 3u);
        EXPECT_EQ(found->keySource, "/keys/line.txt");
        EXPECT_EQ(found->quota, 10);
        EXPECT_EQ(found->createdBy, "admin");
        EXPECT_EQ(found->createdAt, 1765843200);
    }
    const auto bare = store->jobDefinition("bare");
    ASSERT_TRUE(bare);
    // Fields left unset must come back unset, not as 0 or an empty text: a quota of 0 is not the
    // same as no quota.
    EXPECT_EQ(bare->serialStart, std::nullopt);
    EXPECT_EQ(bare->keySource, std::nullopt);
    EXPECT_EQ(bare->quota, std::nullopt);
    EXPECT_EQ(store->jobDefinitions().size(), names.size() + 1);
    // "lot-" is the beginning of "lot-7", so a lookup that matched prefixes would find something
    // here.
    EXPECT_EQ(store->jobDefinition("lot-"), std::nullopt);
    EXPECT_EQ(store->list({}).size(), 0u) << "the chip table is still there";
}

TEST_P(JobDefinitionTest, ANameIsDefinedOnceEvenByTwoStoresAtOnce)
{
    auto store = open();
    store->defineJob(definition("lot-7"));
    // The second definition differs in quota and hash, so it would show if it replaced the first.
    JobDefinition other = definition("lot-7", 5);
    other.burnFileSha256 = std::string(64, 'c');
    EXPECT_THROW(store->defineJob(other), JobAlreadyDefined);
    EXPECT_EQ(store->jobDefinition("lot-7")->quota, std::nullopt) << "the first definition stays";

    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        // A fresh name for each round, because a name can be defined only once.
        const std::string name = "race-" + std::to_string(round);
        std::atomic<int> won = 0;
        std::atomic<int> refused = 0;
        auto define = [&](long long quota) {
            auto own = open();
            try {
                // The loser of the race must get JobAlreadyDefined. Any other exception, such as
                // one for a busy database, would leave the thread and end the test program.
                own->defineJob(definition(name, quota));
                ++won;
            } catch (const JobAlreadyDefined&) {
                ++refused;
            }
        };
        std::thread a(define, 1);
        std::thread b(define, 2);
        a.join();
        b.join();
        EXPECT_EQ(won, 1) << name;
        EXPECT_EQ(refused, 1) << name;
    }
}

// Quota 3: passed chips and chips at work count; a failed, void or lost chip frees its place.
TEST_P(JobDefinitionTest, QuotaCountsPassedAndWorkingChips)
{
    auto store = open();
    store->defineJob(definition("q", 3));
    store->beginSeries("q", 1, 1);
    pass(*store, store->openChip(chipStart(1, true, "q")));
    const ChipTicket writing = store->openChip(chipStart(2, true, "q"));
    store->advance(writing.id, ChipState::Writing);
    const ChipTicket taken = store->openChip(chipStart(3, false, "q"));
    EXPECT_EQ(store->jobProgress("q").passed, 1);
    // Seat 2 is writing and seat 3 merely taken, and both count: 1 passed + 2 in progress fill the
    // quota of 3.
    EXPECT_EQ(store->jobProgress("q").inProgress, 2);

    EXPECT_TRUE(quotaRefuses(*store, chipStart(4, true, "q")));
    EXPECT_TRUE(quotaRefuses(*store, chipStart(4, false, "q"))) << "with or without a serial number";
    EXPECT_EQ(store->unfinished({.job = "q"}).size(), 2u) << "a refused chip gets no row";

    store->close(taken.id, {ChipState::Void, false, std::nullopt, ""});
    // Each round starts with 1 passed and 1 writing chip. The new chip fills the third place, the
    // next is refused, and closing frees the place again. If a state kept its place, the following
    // openChip would throw.
    for (const ChipState freeing : {ChipState::Failed, ChipState::Void, ChipState::Lost}) {
        const ChipTicket next = store->openChip(chipStart(4, false, "q"));
        EXPECT_TRUE(quotaRefuses(*store, chipStart(3, false, "q")));
        store->close(next.id, {freeing, false, std::nullopt, "x"});
    }
    // Passing the writing chip moves it from one count to the other, so the total stays at 2 and
    // one more chip fits. After that, 3 passed chips fill the quota with none at work.
    store->advance(writing.id, ChipState::Verified);
    store->close(writing.id, {ChipState::Passed, true, std::nullopt, ""});
    pass(*store, store->openChip(chipStart(3, true, "q")));
    EXPECT_TRUE(quotaRefuses(*store, chipStart(1, true, "q")));
    EXPECT_EQ(store->jobProgress("q").passed, 3);

    // Another job, defined without a quota or never defined, is not limited.
    store->defineJob(definition("open"));
    store->beginSeries("open", 1, 1);
    // Four chips for each job, one more than the quota of 3 would have let in.
    for (int seat = 1; seat <= 4; ++seat) {
        store->openChip(chipStart(seat, true, "open"));
        store->openChip(chipStart(seat, false, "q-undefined"));
    }
}

// Eight connections, four chips each, race for a quota of 10: exactly 10 rows, no number twice.
TEST_P(JobDefinitionTest, ConnectionsRacingForTheLastPlacesGetExactlyTheQuota)
{
    open()->defineJob(definition("race", 10));
    // Numbers come from this series and start at 1, whatever serialStart the definition holds.
    open()->beginSeries("race", 1, 1);
    std::atomic<int> opened = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> stations;
    for (int station = 0; station < 8; ++station)
        stations.emplace_back([&] {
            auto store = open();
            // Accepted chips are never closed, so no place becomes free during the race and the
            // totals do not depend on timing.
            for (int seat = 1; seat <= 4; ++seat)
                (quotaRefuses(*store, chipStart(seat, true, "race")) ? refused : opened) += 1;
        });
    for (std::thread& station : stations)
        station.join();
    EXPECT_EQ(opened, 10);
    // 8 stations with 4 tries make 32, and 32 - 10 = 22.
    EXPECT_EQ(refused, 22);
    std::set<std::uint64_t> serials;
    for (const ChipRecord& row : open()->unfinished({.job = "race"}))
        serials.insert(row.serial.value());
    // The set drops duplicates, so ten entries mean ten different numbers. With 10 as the highest
    // they are exactly 1 to 10; a number lost to a refused chip would push the highest to 11 or
    // more.
    EXPECT_EQ(serials.size(), 10u);
    EXPECT_EQ(*serials.rbegin(), 10u) << "no number was spent on a refused chip";
}

INSTANTIATE_TEST_SUITE_P(Backends, JobDefinitionTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         velmar::test::backendName);
