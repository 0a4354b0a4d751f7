// A store opened only to read, on SQLite and on the tests' PostgreSQL: it reads while a writer
// holds the write lock, the hash chain included, and refuses tables older than this program's
// without touching them. Listings read in pages show each row once, and let stations write
// meanwhile.
#include "LedgerFixture.h"
#include "records/RecordSchema.h"
#include "support/ScopedLanguage.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmar::records;
using ::testing::HasSubstr;
using velmar::test::Backend;
using velmar::test::LedgerTest;
using velmar::test::record;

namespace {
class RecordReaderTest : public LedgerTest {};
}  // namespace

// A station in the middle of a write: every read goes on beside it.
TEST_P(RecordReaderTest, ReadsWhileAWriterHoldsTheLock)
{
    open()->append(record("lot", 1, true, 1));
    auto writer = connect();
    writer->beginWrite();
    const auto reader = openRecordStoreToRead(location);
    EXPECT_EQ(reader->chain("lot").rows.size(), 1u);
    EXPECT_EQ(reader->list({}).size(), 1u);
    EXPECT_EQ(reader->stats().size(), 1u);
    EXPECT_TRUE(reader->unfinished({}).empty());
    writer->rollback();
}

TEST_P(RecordReaderTest, OlderTablesAreRefusedAndLeftAsTheyAre)
{
    open();
    connect()->setSchemaVersion(kSchemaVersion - 1);
    const velmar::test::ScopedLanguage english(velmar::Language::English);
    try {
        openRecordStoreToRead(location);
        ADD_FAILURE() << "tables of an older version were read";
    } catch (const RecordStoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr("version " + std::to_string(kSchemaVersion - 1) + ", older"));
        EXPECT_THAT(error.what(), HasSubstr("the next command that writes records"));
    }
    EXPECT_EQ(connect()->schemaVersion(), kSchemaVersion - 1);
}

TEST_P(RecordReaderTest, MissingFileIsRefusedAndNotCreated)
{
    if (GetParam() != Backend::Sqlite)
        GTEST_SKIP() << "a file of SQLite only";
    EXPECT_THROW(openRecordStoreToRead(location), RecordLocationError);
    EXPECT_FALSE(std::filesystem::exists(location));
}

// A writer killed in its transaction leaves its journal behind: the next reader rolls it back,
// as SQLite asks of whoever opens the file next, and reads the rows as they were.
TEST_P(RecordReaderTest, ReadsAfterAWriterDiedInItsTransaction)
{
    if (GetParam() != Backend::Sqlite)
        GTEST_SKIP() << "a journal of SQLite only";
    open()->append(record("lot", 1, true, 1));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        auto sql = connect();
        sql->beginWrite();
        sql->query("UPDATE velmar_chips SET station = 'half-written'", {});
        // Larger than the page cache, so that pages reach the file before the end.
        sql->query("CREATE TABLE filler (bytes BLOB)", {});
        sql->query("INSERT INTO filler VALUES (randomblob(4000000))", {});
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(std::filesystem::exists(location + "-journal"));

    const auto rows = openRecordStoreToRead(location)->list({});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().station, "station-a");
}

// More rows than two pages, all of one second, so that pages end among rows of the same time;
// and a station writing while the listing goes on (on SQLite, a listing that kept its read
// lock meanwhile would keep the station waiting, then fail it).
TEST_P(RecordReaderTest, ListingInPagesShowsEachRowOnceAndLetsStationsWrite)
{
    open()->append(record("lot", 1, true, 5));
    auto sql = connect();
    for (int doubling = 0; doubling < 11; ++doubling)
        sql->query("INSERT INTO velmar_chips (time, opened, station, seat, reader, command, job, burn_file_sha256, "
                   "state, reason) SELECT time, opened, station, seat, reader, command, job, burn_file_sha256, "
                   "state, reason FROM velmar_chips");
    const auto reader = openRecordStoreToRead(location);
    std::vector<long long> ids;
    reader->eachRecord({.job = "lot"}, [&](const ChipRecord& row) {
        if (ids.empty())
            open()->append(record("lot", 2, true, 9));
        ids.push_back(row.id);
    });
    ASSERT_EQ(ids.size(), 2049u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(reader->list({}).back().id, ids.back());
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordReaderTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         velmar::test::backendName);
