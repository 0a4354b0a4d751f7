// A record database made before the chip ledger, and one made by the ledger before rows named
// their key set, on SQLite and on the tests' PostgreSQL: its records, counts and serial series
// come through the migration whole, the ledger works on it, and the schema version is read
// without waiting for a writer. The old tables are made here with the statements the record
// store used at the time.
#include "LedgerFixture.h"
#include "records/ReasonCodes.h"
#include "records/RecordSchema.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

using namespace velmar::records;
using velmar::test::Backend;
using velmar::test::chipStart;
using velmar::test::LedgerTest;
using velmar::test::record;
using velmar::test::ScopedLanguage;

namespace {
class RecordMigrationTest : public LedgerTest {
protected:
    // The tables and rows a gang run with a serial series left before the ledger: two chips
    // recorded and a third number taken by a run that died before its record.
    void makeOldDatabase() const
    {
        auto sql = GetParam() == Backend::Sqlite ? openSqlite(location, true) : openPostgres(location);
        sql->query("CREATE TABLE IF NOT EXISTS velmar_jobs (name TEXT PRIMARY KEY, serial_start BIGINT NOT NULL, "
                   "serial_step BIGINT NOT NULL, serial_next BIGINT NOT NULL)");
        sql->query("CREATE TABLE IF NOT EXISTS velmar_serials (job TEXT NOT NULL, serial BIGINT NOT NULL, "
                   "station TEXT NOT NULL, time BIGINT NOT NULL, PRIMARY KEY (job, serial))");
        sql->query("CREATE TABLE IF NOT EXISTS velmar_chips (id " + std::string(sql->autoIdColumn()) +
                   ", time BIGINT NOT NULL, station TEXT NOT NULL, seat INTEGER NOT NULL, reader TEXT NOT NULL, "
                   "command TEXT NOT NULL, job TEXT NOT NULL, burn_file_sha256 TEXT NOT NULL, nc TEXT, "
                   "lot_history_code TEXT, result TEXT NOT NULL, reason TEXT NOT NULL)");
        sql->query("CREATE INDEX IF NOT EXISTS velmar_chips_job_time ON velmar_chips (job, time)");
        sql->query("INSERT INTO velmar_jobs VALUES ('lot', 16, 1, 19)");
        for (int serial = 16; serial <= 18; ++serial)
            sql->query("INSERT INTO velmar_serials VALUES ('lot', $1, 'line-1', 1000)", {serial * 1LL});
        sql->query("INSERT INTO velmar_chips (time, station, seat, reader, command, job, burn_file_sha256, nc, "
                   "lot_history_code, result, reason) VALUES (1001, 'line-1', 1, 'sim', 'gang', 'lot', 'ab', "
                   "'00000000000010', '0102030405060708', 'passed', '')");
        sql->query("INSERT INTO velmar_chips (time, station, seat, reader, command, job, burn_file_sha256, nc, "
                   "lot_history_code, result, reason) VALUES (1002, 'line-1', 2, 'sim', 'gang', 'lot', 'ab', "
                   "'00000000000011', NULL, 'failed', '校验错误')");
    }

    // The same, brought to the ledger as version 2 did, with the third number's chip left in
    // writing by a run of that version. Returns the open row's id.
    long long makeVersion2Database() const
    {
        makeOldDatabase();
        auto sql = GetParam() == Backend::Sqlite ? openSqlite(location, false) : openPostgres(location);
        sql->query("ALTER TABLE velmar_chips RENAME COLUMN result TO state");
        sql->query("ALTER TABLE velmar_chips ADD COLUMN opened BIGINT");
        sql->query("ALTER TABLE velmar_chips ADD COLUMN serial BIGINT");
        sql->query("ALTER TABLE velmar_chips ADD COLUMN planned_nc TEXT");
        sql->query("ALTER TABLE velmar_chips ADD COLUMN run TEXT");
        sql->query("UPDATE velmar_chips SET opened = time, planned_nc = nc");
        sql->query(
            "CREATE UNIQUE INDEX velmar_chips_job_serial ON velmar_chips (job, serial) WHERE serial IS NOT NULL");
        sql->query("CREATE INDEX velmar_chips_state ON velmar_chips (state)");
        sql->setSchemaVersion(2);
        const auto inserted = sql->query(
            "INSERT INTO velmar_chips (time, opened, station, seat, reader, command, job, burn_file_sha256, serial, "
            "planned_nc, state, reason, run) VALUES ($1, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, '', $11) "
            "RETURNING id",
            {1003LL, std::string("line-1"), 3LL, std::string("sim"), std::string("station"), std::string("lot"),
             std::string("ab"), 18LL, std::string("00000000000012"), std::string("writing"),
             std::string("0123456789abcdef")});
        return std::stoll(inserted.at(0).at(0).value());
    }
};
}  // namespace

TEST_P(RecordMigrationTest, OldRecordsAndSeriesComeThroughAndTheLedgerWorks)
{
    makeOldDatabase();
    auto store = open();
    const auto old = store->list({});
    ASSERT_EQ(old.size(), 2u);
    EXPECT_TRUE(old[0].passed);
    EXPECT_EQ(old[0].time, 1001);
    EXPECT_EQ(old[0].nc, "00000000000010");
    EXPECT_EQ(old[0].lotHistoryCode, "0102030405060708");
    EXPECT_EQ(old[1].state, ChipState::Failed);
    EXPECT_EQ(old[1].reason, "校验错误");
    EXPECT_EQ(old[1].lotHistoryCode, std::nullopt);
    const auto stats = store->stats();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].passed, 1);
    EXPECT_EQ(stats[1].failed, 1);
    EXPECT_EQ(stats[1].unfinished, 0);
    EXPECT_EQ(connect()->schemaVersion(), kSchemaVersion);

    // The series goes on after the numbers already given; a start over them is refused.
    EXPECT_THROW(store->beginSeries("lot", 17, 1), SerialSeriesError);
    const ChipTicket next = store->openChip(chipStart(3, true, "lot"));
    EXPECT_EQ(next.serial, 19u);
    store->advance(next.id, ChipState::Writing);
    EXPECT_EQ(open()->unfinished({}).at(0).serial, 19u);
    store->append(record("lot", 4, true, 1003));
    EXPECT_EQ(open()->list({"lot", std::nullopt}).size(), 3u) << "opened again: migrated once";
}

// A row of version 2 does not know its key set (nothing, not ""); rows opened after the
// migration keep theirs, "" for none.
TEST_P(RecordMigrationTest, LedgerOfVersion2GainsKeySets)
{
    const long long oldRow = makeVersion2Database();
    auto store = open();
    EXPECT_EQ(connect()->schemaVersion(), kSchemaVersion);
    const auto open = store->unfinished({});
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].id, oldRow);
    EXPECT_EQ(open[0].serial, 18u);
    EXPECT_EQ(open[0].state, ChipState::Writing);
    EXPECT_EQ(open[0].run, "0123456789abcdef");
    EXPECT_EQ(open[0].keySet, std::nullopt);
    EXPECT_EQ(store->list({}).size(), 2u);

    ChipStart derived = chipStart(1, true, "lot");
    derived.keySet = "00112233445566ff";
    const ChipTicket withKeys = store->openChip(derived);
    EXPECT_EQ(withKeys.serial, 19u);
    const ChipTicket withoutKeys = store->openChip(chipStart(2, false, "lot"));
    for (const auto& [id, keySet] :
         {std::pair{withKeys.id, std::optional<std::string>("00112233445566ff")},
          std::pair{withoutKeys.id, std::optional<std::string>("")}, std::pair{oldRow, std::optional<std::string>()}}) {
        RecordFilter filter;
        filter.id = id;
        const auto rows = store->unfinished(filter);
        ASSERT_EQ(rows.size(), 1u) << id;
        EXPECT_EQ(rows[0].keySet, keySet) << id;
    }
    store->advance(oldRow, ChipState::Verified);
    store->close(oldRow, {ChipState::Passed, true, std::nullopt, ""});
    EXPECT_EQ(store->list({}).back().nc, "00000000000012");
}

// A database of version 3 knows no job definitions: its jobs run as before, and one defined
// after the migration counts the chips it already has against its quota.
TEST_P(RecordMigrationTest, LedgerOfVersion3GainsJobDefinitions)
{
    makeVersion2Database();
    {
        auto sql = connect();
        sql->query("ALTER TABLE velmar_chips ADD COLUMN key_set TEXT");
        sql->setSchemaVersion(3);
    }
    auto store = open();
    EXPECT_EQ(connect()->schemaVersion(), kSchemaVersion);
    EXPECT_EQ(store->jobDefinition("lot"), std::nullopt);
    EXPECT_EQ(store->openChip(chipStart(4, true, "lot")).serial, 19u);

    // One passed, the version 2 chip and the one above at work: a quota of 4 leaves one place.
    store->defineJob({.name = "lot", .burnFileSha256 = "ab", .quota = 4, .createdBy = "u", .createdAt = 1});
    EXPECT_EQ(store->openChip(chipStart(1, true, "lot")).serial, 20u);
    EXPECT_THROW(store->openChip(chipStart(2, true, "lot")), SerialSeriesError);
}

// The rows closed before the chain are its unchained prefix; the row left open then joins the
// chain when it closes, and a closed row added by hand afterwards is not taken for the prefix.
TEST_P(RecordMigrationTest, RowsBeforeTheChainAreItsUnchainedPrefix)
{
    const long long oldRow = makeVersion2Database();
    auto store = open();
    ChainCheck checked = checkChain(store->chain("lot"));
    EXPECT_TRUE(checked.intact());
    EXPECT_EQ(checked.unchained, 2);
    EXPECT_EQ(checked.open, 1);
    EXPECT_EQ(checked.chained, 0);

    store->advance(oldRow, ChipState::Verified);
    store->close(oldRow, {ChipState::Passed, true, std::nullopt, ""});
    store->append(record("lot", 4, true, 1004));
    checked = checkChain(store->chain("lot"));
    EXPECT_TRUE(checked.intact());
    EXPECT_EQ(checked.unchained, 2);
    EXPECT_EQ(checked.chained, 2);

    connect()->query("INSERT INTO velmar_chips (time, station, seat, reader, command, job, burn_file_sha256, state, "
                     "reason) VALUES (1005, 'line-1', 1, 'sim', 'gang', 'lot', 'ab', 'passed', '')");
    checked = checkChain(store->chain("lot"));
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].kind, ChainFinding::Kind::Inserted);
    EXPECT_EQ(checked.unchained, 2);
}

// A row stored before reasons had codes shows its text in every language.
TEST_P(RecordMigrationTest, OldReasonsKeepTheirText)
{
    makeVersion2Database();
    auto store = open();
    const ScopedLanguage english(velmar::Language::English);
    const auto old = store->list({});
    ASSERT_EQ(old.size(), 2u);
    EXPECT_TRUE(old[1].reasonCodes.empty());
    EXPECT_EQ(shownReason(old[1]), "校验错误");
}

TEST_P(RecordMigrationTest, NewerDatabaseIsRefused)
{
    open();
    connect()->setSchemaVersion(kSchemaVersion + 1);
    try {
        open();
        ADD_FAILURE() << "a database of a newer version was opened";
    } catch (const RecordStoreError& error) {
        EXPECT_NE(std::string(error.what()).find(std::to_string(kSchemaVersion + 1)), std::string::npos);
    }
}

// A station writing holds the write lock; a listing opened meanwhile does not wait for it
// (were it to, SQLite would give up after its busy timeout, PostgreSQL wait for good).
TEST_P(RecordMigrationTest, UpToDateDatabaseOpensWhileAnotherWrites)
{
    open()->append(record("lot", 1, true, 1));
    auto writer = connect();
    writer->beginWrite();
    EXPECT_EQ(open()->list({}).size(), 1u);
    writer->rollback();
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordMigrationTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         velmar::test::backendName);
