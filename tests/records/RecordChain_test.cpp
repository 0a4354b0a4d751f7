// The hash chain of a job's records on SQLite and on the tests' PostgreSQL: rows join it as
// they close, in the order they close, and rows deleted, changed or inserted with SQL by hand
// are found and named.
#include "LedgerFixture.h"
#include "common/Placeholders.h"
#include "records/RecordChain.h"
#include "records/RecordMessages.h"

#include <gmock/gmock.h>

#include <functional>

using namespace velmar::records;
using ::testing::HasSubstr;
using velmar::test::Backend;
using velmar::test::chipStart;
using velmar::test::LedgerTest;
using velmar::test::record;

namespace {
using Kind = ChainFinding::Kind;

class RecordChainTest : public LedgerTest {
protected:
    // Job "lot": four chips opened on seats 1 to 4 and closed in the order 3, 1, 4, 2, as
    // four seats finish; then one appended record. rows[n] is the row of link n + 1.
    void SetUp() override
    {
        LedgerTest::SetUp();
        fill();
    }

    // The same job again in a database of its own.
    void startAfresh(const std::string& name)
    {
        location = GetParam() == Backend::Sqlite ? dir.file(name + ".sqlite") : velmar::test::freshPostgresDatabase();
        rows.clear();
        fill();
    }

    void fill()
    {
        store = open();
        store->beginSeries("lot", 0x100, 1);
        std::vector<ChipTicket> tickets;
        for (int seat = 1; seat <= 4; ++seat)
            tickets.push_back(store->openChip(chipStart(seat, true, "lot")));
        for (int seat : {3, 1, 4, 2}) {
            const long long id = tickets[static_cast<std::size_t>(seat - 1)].id;
            store->advance(id, ChipState::Writing);
            store->advance(id, ChipState::Verified);
            store->close(id, {seat == 4 ? ChipState::Failed : ChipState::Passed, true, std::nullopt, ""});
            rows.push_back(id);
        }
        store->append(record("lot", 1, true, 5000));
        rows.push_back(store->list({.job = "lot"}).front().id);  // its time is the oldest
    }

    ChainCheck check() const { return checkChain(store->chain("lot")); }

    std::unique_ptr<RecordStore> store;
    std::vector<long long> rows;
};

// "记录 12": how a finding names a row.
std::string rowName(long long id)
{
    return velmar::fillPlaceholders(velmar::msg::kChainRowName.view(), {std::to_string(id)});
}
}  // namespace

TEST_P(RecordChainTest, RowsJoinInTheOrderTheyClose)
{
    const JobChain chain = store->chain("lot");
    std::vector<long long> linked(rows.size());
    for (const ChainRow& row : chain.rows)
        linked.at(static_cast<std::size_t>(row.link.value() - 1)) = row.fields.id;
    EXPECT_EQ(linked, rows);
    EXPECT_EQ(chain.rows.front().fields.seat, 1) << "rows come by id";
    EXPECT_EQ(chain.head->length, 5);

    const ChainCheck checked = check();
    EXPECT_TRUE(checked.intact()) << checked.findings.front().text;
    EXPECT_EQ(checked.chained, 5);
    EXPECT_EQ(checked.lastHash, chain.head->hash);
    EXPECT_EQ(checked.lastHash.size(), 64u);

    // An open row stays outside until it closes; another job has a chain of its own.
    store->openChip(chipStart(1, true, "lot"));
    store->append(record("other", 1, true, 6000));
    EXPECT_EQ(check().open, 1);
    EXPECT_EQ(check().lastHash, checked.lastHash);
    EXPECT_EQ(store->chain("other").head->length, 1);
}

TEST_P(RecordChainTest, EachFieldCountsAndNoTwoTextsRunTogether)
{
    ChainFields fields = store->chain("lot").rows.front().fields;
    const std::string hash = chainHash(1, kChainStart, fields);
    ChainFields shifted = fields;
    shifted.station = fields.station + fields.reader.substr(0, 1);
    shifted.reader = fields.reader.substr(1);
    EXPECT_NE(chainHash(1, kChainStart, shifted), hash);
    fields.lotHistoryCode = "";  // an empty text is not a missing one
    EXPECT_NE(chainHash(1, kChainStart, fields), hash);
    EXPECT_NE(chainHash(2, kChainStart, store->chain("lot").rows.front().fields), hash);
}

struct Tampering {
    const char* name;
    // SQL run by hand; $1 is the row to act on.
    const char* sql;
    std::size_t row;          // index into rows
    std::vector<Kind> kinds;  // of the findings, in order
    // The rows (indexes into rows) the findings name in their texts.
    std::vector<std::size_t> named;
};

const Tampering kTamperings[] = {
    {.name = "deleted in the middle",
     .sql = "DELETE FROM velmar_chips WHERE id = $1",
     .row = 2,
     .kinds = {Kind::Deleted},
     .named = {1, 3}},
    {.name = "first deleted",
     .sql = "DELETE FROM velmar_chips WHERE id = $1",
     .row = 0,
     .kinds = {Kind::Deleted},
     .named = {1}},
    {.name = "last deleted",
     .sql = "DELETE FROM velmar_chips WHERE id = $1",
     .row = 4,
     .kinds = {Kind::Deleted},
     .named = {3}},
    {.name = "failed made passed",
     .sql = "UPDATE velmar_chips SET state = 'passed' WHERE id = $1",
     .row = 2,
     .kinds = {Kind::Changed},
     .named = {2}},
    {.name = "reason changed",
     .sql = "UPDATE velmar_chips SET reason = 'ok' WHERE id = $1",
     .row = 0,
     .kinds = {Kind::Changed},
     .named = {0}},
    {.name = "moved to another station",
     .sql = "UPDATE velmar_chips SET station = 'line-9' WHERE id = $1",
     .row = 4,
     .kinds = {Kind::Changed},
     .named = {4}},
    {.name = "link removed",
     .sql = "UPDATE velmar_chips SET chain_seq = NULL, chain_prev = NULL, chain_hash = NULL WHERE id = $1",
     .row = 4,
     .kinds = {Kind::Inserted, Kind::Deleted},
     .named = {4, 3}},
};

class ChainTamperingTest : public RecordChainTest {};

TEST_P(ChainTamperingTest, RowsDeletedOrChangedByHandAreNamed)
{
    for (const Tampering& tampering : kTamperings) {
        SCOPED_TRACE(tampering.name);
        startAfresh(tampering.name);
        connect()->query(tampering.sql, {rows.at(tampering.row)});
        const ChainCheck checked = check();
        std::vector<Kind> kinds;
        std::string texts;
        for (const ChainFinding& finding : checked.findings) {
            kinds.push_back(finding.kind);
            texts += finding.text + "\n";
        }
        EXPECT_EQ(kinds, tampering.kinds) << texts;
        for (std::size_t named : tampering.named)
            EXPECT_THAT(texts, HasSubstr(rowName(rows.at(named))));
    }
}

TEST_P(ChainTamperingTest, RowsInsertedByHandAreNamed)
{
    auto sql = connect();
    const auto copy = [&](const std::string& chainValues) {
        return std::stoll(
            sql->query("INSERT INTO velmar_chips (time, opened, station, seat, reader, command, job, burn_file_sha256, "
                       "nc, planned_nc, state, reason, chain_seq, chain_prev, chain_hash) SELECT time, opened, "
                       "station, seat, reader, command, job, burn_file_sha256, nc, planned_nc, state, reason, " +
                           chainValues + " FROM velmar_chips WHERE id = $1 RETURNING id",
                       {rows.back()})
                .at(0)
                .at(0)
                .value());
    };
    // Without a link, and after the end with a link of its own.
    const long long plain = copy("NULL, NULL, NULL");
    const long long after = copy("chain_seq + 1, chain_hash, chain_hash");
    const ChainCheck checked = check();
    ASSERT_EQ(checked.findings.size(), 2u);
    for (const ChainFinding& finding : checked.findings)
        EXPECT_EQ(finding.kind, Kind::Inserted);
    EXPECT_EQ(checked.findings[0].row, plain);
    EXPECT_EQ(checked.findings[1].row, after);
}

// A forger who changes a row and computes its hash again still breaks the link of the next.
TEST_P(ChainTamperingTest, ARowRehashedAfterItsChangeBreaksTheNextLink)
{
    const ChainRow row = store->chain("lot").rows.at(2);  // seat 3: link 1
    ChainFields forged = row.fields;
    forged.reason = "rewritten";
    connect()->query("UPDATE velmar_chips SET reason = $2, chain_hash = $3 WHERE id = $1",
                     {row.fields.id, forged.reason, chainHash(*row.link, *row.previous, forged)});
    const ChainCheck checked = check();
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].row, rows[0]);
    EXPECT_THAT(checked.findings[0].text, HasSubstr(rowName(rows[0])));
    EXPECT_THAT(checked.findings[0].text, HasSubstr(rowName(rows[1])));
}

TEST_P(ChainTamperingTest, AChainWhoseEndIsNotRecordedIsReported)
{
    connect()->query("DELETE FROM velmar_job_chains");
    const ChainCheck checked = check();
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].kind, Kind::Deleted);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordChainTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         velmar::test::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, ChainTamperingTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         velmar::test::backendName);
