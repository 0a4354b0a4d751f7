// What velmar writes keeps secrets and runs nothing: a records location's password is never
// shown, in text or JSON, whatever command meets it; CSV listings write names that a
// spreadsheet would take for formulas as text, and bytes that are not UTF-8 as U+FFFD.
#include "VelmarFixture.h"

#include "cli/CsvField.h"
#include "records/RecordStore.h"

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// A host address left open, and a password that is not percent-encoded properly: libpq's
// errors quote the URI or the token.
constexpr char kUnclosedHost[] = "postgresql://velmar:S3cretPW%21@[::1/production";
constexpr char kBadlyEncoded[] = "postgresql://velmar:S3cret%zzPW@localhost/production";
}  // namespace

class VelmarSecretsTest : public VelmarMasterTest {
protected:
    std::string records = dir.file("records.sqlite");
};

TEST_F(VelmarSecretsTest, ARecordsPasswordIsNeverShown)
{
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::optional<std::string>> environment{};
    };
    const std::string log = dir.file("chips.jsonl");
    const Case cases[] = {
        {.arguments = {"--records", kUnclosedHost, "records", "list"}},
        {.arguments = {"--records", kBadlyEncoded, "records", "unfinished"}},
        {.arguments = {"records", "stats"}, .environment = {{"VELMAR_RECORDS", kUnclosedHost}}},
        {.arguments = {"job", "create", "lot-7", "--burn-file", master, "--records", kBadlyEncoded}},
        {.arguments = {"gang", master, "--seats", "1", "--secure-code", kFactorySecureCode, "--records", kUnclosedHost,
                       "--log", log}},
        {.arguments = {"station", master, "--seats", "1", "--secure-code", kFactorySecureCode, "--records",
                       kBadlyEncoded, "--log", log}},
    };
    for (const Case& c : cases) {
        for (const bool json : {false, true}) {
            auto arguments = c.arguments;
            if (json)
                arguments.push_back("--json");
            const ProcessResult result = velmar(arguments, c.environment);
            const std::string shown = result.out + result.err + readFile(log);
            EXPECT_NE(result.exitCode, 0) << arguments[2];
            EXPECT_THAT(shown, Not(HasSubstr("S3cret"))) << shown;
            EXPECT_THAT(shown, HasSubstr("****")) << shown;
        }
    }
}

TEST_F(VelmarSecretsTest, CsvCellsThatWouldRunAsFormulasAreWrittenAsText)
{
    struct Row {
        std::string job;
        std::string station;
        std::string cells;  // job and station as CSV shows them
    };
    const Row rows[] = {
        {"=cmd|' /C calc'!A0", "+SUM(1+1)", R"x("'+SUM(1+1)",1,sim,station,"'=cmd|' /C calc'!A0")x"},
        {"-2+3", "@foo", R"x("'@foo",1,sim,station,"'-2+3")x"},
        // The tab is shown escaped, as every control character velmar prints.
        {"\tlot", "line-\xFF", "line-\xEF\xBF\xBD,1,sim,station,\"'\\x09lot\""},
    };
    {
        auto store = records::openRecordStore(records);
        for (const Row& row : rows) {
            const records::ChipStart start{.job = row.job,
                                           .station = row.station,
                                           .seat = 1,
                                           .reader = "sim",
                                           .command = "station",
                                           .burnFileSha256 = "ab",
                                           .fileNc = "00000000000001"};
            store->close(store->openChip(start).id, {.state = records::ChipState::Failed});
            store->openChip(start);
        }
    }
    for (const std::string listing : {"list", "unfinished"}) {
        const std::string csv = velmar({"records", listing, "--records", records, "--csv"}).out;
        EXPECT_EQ(cli::validUtf8(csv), csv);
        for (const Row& row : rows)
            EXPECT_THAT(csv, HasSubstr(row.cells)) << listing;
        for (const std::string& line : linesOf(csv))
            EXPECT_EQ(line.find(",="), std::string::npos) << line;
    }
}
