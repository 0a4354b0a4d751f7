// The record store on SQLite and on the tests' PostgreSQL alike: records and their filters,
// per-seat counts, serial series (continued, refused on a collision, used up), serial numbers
// drawn by two connections at once, and a database that cannot be reached.
#include "LedgerFixture.h"
#include "PrivatePostgres.h"
#include "records/RecordLocation.h"
#include "records/RecordStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

using namespace velmar::records;
using velmar::test::Backend;
using velmar::test::record;
using velmar::test::TempDir;

namespace {
class RecordStoreTest : public velmar::test::LedgerTest {
protected:
    // The SQLite file in a folder not made yet: opening the store makes both.
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (GetParam() == Backend::Sqlite)
            location = dir.file("data/records.sqlite");
    }
};
}  // namespace

TEST_P(RecordStoreTest, RecordsComeBackWholeAndFiltered)
{
    {
        auto store = open();
        store->append(record("job-a", 1, true, 1000));
        store->append(record("job-a", 2, false, 2000));
        store->append(record("job-b", 1, true, 3000));
    }
    auto store = open();  // a later process finds the same records
    const auto all = store->list({});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].job, "job-a");
    EXPECT_EQ(all[1].seat, 2);
    EXPECT_FALSE(all[1].passed);
    EXPECT_EQ(all[1].reason, "校验错误");
    EXPECT_EQ(all[1].station, "station-a");
    EXPECT_EQ(all[1].nc, std::optional<std::string>("00000000000001"));
    EXPECT_EQ(all[1].lotHistoryCode, std::nullopt);
    EXPECT_EQ(all[1].time, 2000);

    EXPECT_EQ(store->list({"job-a", std::nullopt}).size(), 2u);
    EXPECT_EQ(store->list({std::nullopt, 2000}).size(), 2u);
    EXPECT_EQ(store->list({"job-b", 3001}).size(), 0u);
    // A job name is data, never SQL.
    EXPECT_EQ(store->list({"job-a' OR '1'='1", std::nullopt}).size(), 0u);
}

TEST_P(RecordStoreTest, StatsCountPerJobAndSeat)
{
    auto store = open();
    store->append(record("job-a", 1, true, 1));
    store->append(record("job-a", 1, true, 2));
    store->append(record("job-a", 1, false, 3));
    store->append(record("job-a", 3, false, 4));
    store->append(record("job-b", 2, true, 5));
    const auto stats = store->stats();
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0].job, "job-a");
    EXPECT_EQ(stats[0].seat, 1);
    EXPECT_EQ(stats[0].passed, 2);
    EXPECT_EQ(stats[0].failed, 1);
    EXPECT_EQ(stats[1].seat, 3);
    EXPECT_EQ(stats[1].failed, 1);
    EXPECT_EQ(stats[2].job, "job-b");
    EXPECT_EQ(stats[2].passed, 1);
}

TEST_P(RecordStoreTest, SeriesContinuesAcrossRunsAndRefusesCollisions)
{
    {
        auto store = open();
        EXPECT_EQ(store->beginSeries("job", std::nullopt, 1), std::nullopt);
        store->beginSeries("job", 0x100, 2);
        EXPECT_EQ(store->takeSerial("job", "s1"), 0x100u);
        EXPECT_EQ(store->takeSerial("job", "s1"), 0x102u);
    }
    auto store = open();
    // The same start again, or no start: the series goes on where it was.
    const auto again = store->beginSeries("job", 0x100, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->next, 0x104u);
    EXPECT_EQ(store->beginSeries("job", std::nullopt, 1)->next, 0x104u);
    EXPECT_EQ(store->takeSerial("job", "s2"), 0x104u);

    // Starts whose series would give 0x100, 0x102 or 0x104 again are refused.
    for (const auto& [start, step] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
             {0x100, 1}, {0x0fe, 2}, {0x104, 1}, {0x0fc, 4}, {0x102, 2}}) {
        try {
            store->beginSeries("job", start, step);
            ADD_FAILURE() << "start " << start << " step " << step << " was taken";
        } catch (const SerialSeriesError& error) {
            EXPECT_EQ(error.reason(), SerialSeriesError::Reason::Collides);
        }
    }
    EXPECT_EQ(store->takeSerial("job", "s2"), 0x106u);  // a refusal changed nothing
    // A start that gives none of them moves the series; another job is apart.
    store->beginSeries("job", 0x101, 2);
    EXPECT_EQ(store->takeSerial("job", "s2"), 0x101u);
    store->beginSeries("other", 0x100, 1);
    EXPECT_EQ(store->takeSerial("other", "s2"), 0x100u);
}

TEST_P(RecordStoreTest, SeriesEndsAtSevenBytes)
{
    auto store = open();
    store->beginSeries("job", kMaxSerial - 1, 1);
    EXPECT_EQ(store->takeSerial("job", "s"), kMaxSerial - 1);
    EXPECT_EQ(store->takeSerial("job", "s"), kMaxSerial);
    try {
        store->takeSerial("job", "s");
        ADD_FAILURE() << "a number beyond 7 bytes was given out";
    } catch (const SerialSeriesError& error) {
        EXPECT_EQ(error.reason(), SerialSeriesError::Reason::Exhausted);
    }
    EXPECT_THROW(store->takeSerial("no such job", "s"), SerialSeriesError);
}

TEST_P(RecordStoreTest, TwoConnectionsAtOnceNeverShareANumber)
{
    open()->beginSeries("job", 1, 1);
    constexpr int kEach = 40;
    std::vector<std::uint64_t> first;
    std::vector<std::uint64_t> second;
    const auto draw = [this](std::vector<std::uint64_t>& into, const std::string& station) {
        auto store = open();
        for (int i = 0; i < kEach; ++i)
            into.push_back(store->takeSerial("job", station));
    };
    std::thread a(draw, std::ref(first), "a");
    std::thread b(draw, std::ref(second), "b");
    a.join();
    b.join();
    std::set<std::uint64_t> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    EXPECT_EQ(all.size(), 2u * kEach);
    EXPECT_EQ(*all.begin(), 1u);
    EXPECT_EQ(*all.rbegin(), 2u * kEach);  // no gaps either
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         velmar::test::backendName);

TEST(RecordStoreFailures, UnreachableDatabasesAreErrors)
{
    TempDir dir;
    // A folder where the file should be; a server socket that is not there.
    std::filesystem::create_directories(dir.file("records.sqlite"));
    EXPECT_THROW(openRecordStore(dir.file("records.sqlite")), RecordStoreError);
    EXPECT_THROW(openRecordStore("postgresql:///velmar?host=" + dir.path() + "&user=velmar"), RecordStoreError);
}

TEST(RecordStoreFailures, StoppedServerFailsTheNextStatement)
{
    TempDir dir;
    velmar::test::OwnPostgresServer server(dir.file("rig"));
    auto store = openRecordStore(velmar::test::freshPostgresDatabase(server.socketDir()));
    store->beginSeries("job", 1, 1);
    EXPECT_EQ(store->takeSerial("job", "s"), 1u);
    server.stop();
    EXPECT_THROW(store->takeSerial("job", "s"), RecordStoreError);
    EXPECT_THROW(store->append(record("job", 1, true, 1)), RecordStoreError);
}

TEST(RecordStoreLocation, PostgresOnlyForItsUris)
{
    EXPECT_TRUE(isPostgresLocation("postgresql://host/db"));
    EXPECT_TRUE(isPostgresLocation("postgres:///db?host=/tmp"));
    EXPECT_FALSE(isPostgresLocation("records.sqlite"));
    EXPECT_FALSE(isPostgresLocation("/data/postgresql://x"));
}

TEST(RecordStoreLocation, DefaultFileInTheDataFolder)
{
    const std::string savedData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data/here", 1);
    setenv("HOME", "/home/op", 1);
    EXPECT_EQ(defaultRecordLocation(), "/data/here/velmarreader/records.sqlite");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(defaultRecordLocation(), "/home/op/.local/share/velmarreader/records.sqlite");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultRecordLocation(), "/home/op/.local/share/velmarreader/records.sqlite");
    unsetenv("HOME");
    EXPECT_EQ(defaultRecordLocation(), std::nullopt);
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(stationName("line-3"), "line-3");
    EXPECT_FALSE(stationName(std::nullopt).empty());
}
