// velmar job close and job verify, as processes: a job closes only once none of its chips is
// unfinished; its closure report (text, JSON, CSV) balances and ends with the chain's last
// hash; a closed job is refused by gang and station before any chip is touched; job verify
// names a record deleted or changed with SQL by hand, on SQLite and on PostgreSQL.
#include "PrivatePostgres.h"
#include "VelmarFixture.h"

#include "common/Placeholders.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"
#include "records/SqlConnection.h"

#include <filesystem>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// A name with a quote, a comma and an escape sequence that would clear the terminal.
const std::string kOddJob = "lot \"9\",\x1b[2J";
}  // namespace

class VelmarJobCloseTest : public VelmarMasterTest {
protected:
    std::string records = dir.file("records.sqlite");
    std::string reports = dir.file("reports");

    void SetUp() override
    {
        VelmarMasterTest::SetUp();
        std::filesystem::create_directory(reports);
    }

    ProcessResult gang(const std::string& job, const std::string& database, std::vector<std::string> extra = {}) const
    {
        std::vector<std::string> arguments{
            "gang", master, "--secure-code", kFactorySecureCode, "--seats", "all", "--job", job, "--records", database};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return velmar(arguments);
    }

    ProcessResult close(const std::string& job) const
    {
        return velmar({"job", "close", job, "--records", records, "--report-dir", reports});
    }

    std::vector<std::string> reportFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(reports))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(VelmarJobCloseTest, UnfinishedChipsKeepTheJobOpenAndAreNamed)
{
    long long row = 0;
    {
        auto store = records::openRecordStore(records);
        store->beginSeries("lot", 0x0c000000000000, 1);
        records::ChipStart start{.job = "lot",
                                 .station = "line-3",
                                 .seat = 2,
                                 .reader = "sim",
                                 .command = "station",
                                 .burnFileSha256 = "ab",
                                 .takeSerial = true};
        row = store->openChip(start).id;
        store->advance(row, records::ChipState::Writing);
    }
    const ProcessResult refused = close("lot");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_THAT(refused.err,
                HasSubstr(fillPlaceholders(msg::kJobUnfinishedChip.view(),
                                           {"2", "0c000000000000", "writing", "line-3", std::to_string(row)})));
    EXPECT_TRUE(reportFiles().empty());
    EXPECT_EQ(records::openRecordStore(records)->closure("lot"), std::nullopt);

    const ProcessResult unknown = close("no-such-job");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_THAT(unknown.err, HasSubstr("no-such-job"));
}

TEST_F(VelmarJobCloseTest, TheReportBalancesEndsWithTheChainAndTheJobTakesNoMoreChips)
{
    // Seat 2 refuses writes: its number is given out but never reaches a chip.
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "2", "refuse-writes"}).exitCode, 0);
    ASSERT_EQ(gang(kOddJob, records, {"--serial-start", "0c000000000000"}).exitCode, 1);
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "2", "none"}).exitCode, 0);
    ASSERT_EQ(gang(kOddJob, records).exitCode, 0);
    const ProcessResult verified = velmar({"job", "verify", kOddJob, "--records", records});
    ASSERT_EQ(verified.exitCode, 0) << verified.err;

    const ProcessResult closed = close(kOddJob);
    ASSERT_EQ(closed.exitCode, 0) << closed.err;
    const auto files = reportFiles();
    ASSERT_EQ(files.size(), 3u);
    for (const std::string& file : files)
        EXPECT_THAT(std::filesystem::path(file).filename().string(), Not(HasSubstr("\x1b")));

    const cli::json::Value report = parseJson(readFile(files[1]));  // .json
    const auto& numbered = report.at("numberedChips");
    const auto given = report.at("numbersGivenOut").asNumber();
    EXPECT_EQ(given, 8);
    EXPECT_EQ(given, numbered.at("passed").asNumber() + numbered.at("failed").asNumber() +
                         numbered.at("void").asNumber() + numbered.at("lost").asNumber());
    EXPECT_EQ(numbered.at("passed").asNumber(), 7);
    EXPECT_TRUE(report.at("balanced").asBool());
    EXPECT_EQ(report.at("job").asString(), kOddJob);
    EXPECT_EQ(report.at("serialRanges").asArray().size(), 1u);
    EXPECT_EQ(report.at("seats").asArray().size(), 4u);

    // The text ends with the chain's last hash, the one job verify reports; the job's name is
    // escaped in the text and the CSV.
    const std::string lastHash = report.at("chain").at("lastHash").asString();
    EXPECT_THAT(verified.out, HasSubstr(lastHash));
    const std::string text = readFile(files[2]);  // .txt
    EXPECT_THAT(text, EndsWith(lastHash + "\n"));
    EXPECT_THAT(text, HasSubstr(R"("lot \"9\",\x1b[2J")"));
    const std::string csv = readFile(files[0]);  // .csv
    EXPECT_THAT(csv, HasSubstr(R"(job,,,"lot ""9"",\x1b[2J")"));
    for (const std::string& written : {text, csv, closed.out})
        EXPECT_EQ(written.find('\x1b'), std::string::npos);

    // Closed: nothing more is taken, on the command line or by a second close.
    const auto before = seatState(1).chip->config();
    for (const char* command : {"gang", "station"}) {
        const ProcessResult refused = velmar({command, master, "--secure-code", kFactorySecureCode, "--seats", "all",
                                              "--job", kOddJob, "--records", records});
        EXPECT_EQ(refused.exitCode, 2) << command << refused.err;
        EXPECT_THAT(refused.err, HasSubstr(report.at("closedBy").asString())) << "who closed it";
    }
    EXPECT_EQ(seatState(1).chip->config(), before) << "no chip touched";
    EXPECT_EQ(velmarJson({"records", "list", "--records", records, "--job", kOddJob}, 0).at("records").asArray().size(),
              8u);
    EXPECT_EQ(close(kOddJob).exitCode, 0) << "closing again writes the report again";
}

// A row deleted with SQL by hand, on either database: job verify names where it was.
TEST_F(VelmarJobCloseTest, VerifyNamesARowDeletedOrChangedByHand)
{
    for (const std::string& database : {records, freshPostgresDatabase()}) {
        SCOPED_TRACE(database);
        ASSERT_EQ(gang("lot", database, {"--serial-start", "0c000000000000"}).exitCode, 0);
        const auto rows = velmarJson({"records", "list", "--records", database, "--job", "lot"}, 0).at("records");
        ASSERT_EQ(rows.asArray().size(), 4u);
        auto sql = database == records ? records::openSqlite(database, false) : records::openPostgres(database);
        const auto ids = sql->query("SELECT id FROM velmar_chips WHERE job = 'lot' ORDER BY chain_seq");
        sql->query("DELETE FROM velmar_chips WHERE id = $1", {std::stoll(*ids[1][0])});
        sql->query("UPDATE velmar_chips SET reason = 'fine' WHERE id = $1", {std::stoll(*ids[3][0])});

        const cli::json::Value json = velmarJson({"job", "verify", "lot", "--records", database}, 1);
        const auto& findings = json.at("chain").at("findings").asArray();
        ASSERT_EQ(findings.size(), 2u);
        EXPECT_EQ(findings[0].at("kind").asString(), "deleted");
        EXPECT_THAT(findings[0].at("text").asString(), HasSubstr(*ids[0][0]));
        EXPECT_THAT(findings[0].at("text").asString(), HasSubstr(*ids[2][0]));
        EXPECT_EQ(findings[1].at("kind").asString(), "changed");
        EXPECT_EQ(findings[1].at("row").asNumber(), std::stoll(*ids[3][0]));
        ASSERT_EQ(velmar({"sim", "reset"}).exitCode, 0);
    }
}
