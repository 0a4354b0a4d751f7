// velmar records unfinished and stats over a ledger with chips in every state, as text, JSON
// and CSV; the reading commands on a records file nobody may write; and records locations
// refused before any chip is touched, with nothing created.
#include "VelmarFixture.h"

#include "records/RecordStore.h"

#include <filesystem>
#include <unistd.h>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
namespace fs = std::filesystem;

// The fixed values come back word for word in the text and CSV expectations below, so a change
// here has to be made there too. Only the job, the seat and the wish for a serial number differ
// between the rows.
records::ChipStart chipStart(const std::string& job, int seat, bool takeSerial)
{
    records::ChipStart start;
    start.job = job;
    start.station = "line-3";
    start.seat = seat;
    start.reader = "sim";
    start.command = "station";
    start.burnFileSha256 = "ab";
    start.takeSerial = takeSerial;
    start.fileNc = "00000000000001";
    return start;
}

// The test's working folder for a while, which velmar inherits.
class InFolder {
public:
    // m_saved is initialised before the body runs, so it holds the old folder. If dir cannot be
    // entered, current_path throws and the destructor does not run. The folder belongs to the
    // whole process, not to one thread.
    explicit InFolder(const std::string& dir) : m_saved(fs::current_path()) { fs::current_path(dir); }
    // Runs on the early return of a failed ASSERT as well, so a later test in this process does
    // not start in this one's folder.
    ~InFolder() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};
}  // namespace

class VelmarRecordsTest : public VelmarMasterTest {
protected:
    // Shares its name with the namespace. Before :: the compiler looks only for namespaces and
    // types, so records::openRecordStore(records) still names the function and then this path.
    std::string records = dir.file("records.sqlite");

    // lot-9: seat 1 died while writing, seat 2 while fusing, seat 3 passed; other: seat 4
    // without a serial number, its number taken and nothing written.
    void SetUp() override
    {
        VelmarMasterTest::SetUp();
        auto store = records::openRecordStore(records);
        // The chips opened in lot-9 take successive numbers in the order of the openChip calls:
        // seat 1 gets 0c000000000000, seat 2 the number ending in 01, seat 3 the one ending in 02.
        // Reordering the calls breaks the serials expected below.
        store->beginSeries("lot-9", 0x0c000000000000, 1);
        const auto writing = store->openChip(chipStart("lot-9", 1, true));
        store->advance(writing.id, records::ChipState::Writing);
        const auto fusing = store->openChip(chipStart("lot-9", 2, true));
        for (auto state : {records::ChipState::Writing, records::ChipState::Verified, records::ChipState::Fusing})
            store->advance(fusing.id, state);
        const auto passed = store->openChip(chipStart("lot-9", 3, true));
        store->advance(passed.id, records::ChipState::Writing);
        store->advance(passed.id, records::ChipState::Verified);
        store->close(passed.id, {records::ChipState::Passed, true, std::nullopt, ""});
        // The ticket is dropped, so nothing moves this row on from taken. No series was begun for
        // this job, which is why the chip asks for no number.
        store->openChip(chipStart("other", 4, false));
    }
};

TEST_F(VelmarRecordsTest, UnfinishedChipsAsTextJsonAndCsv)
{
    const auto text = linesOf(velmar({"records", "unfinished", "--records", records}).out);
    // Four rows were opened, but seat 3's is closed and so not listed. ASSERT rather than EXPECT,
    // as the indexes below need three lines.
    ASSERT_EQ(text.size(), 3u);
    EXPECT_THAT(text[0], HasSubstr("line-3  1  sim  station  lot-9  ab  0c000000000000  writing"));
    EXPECT_THAT(text[1], HasSubstr("line-3  2  sim  station  lot-9  ab  0c000000000001  fusing"));
    // The four spaces are two column gaps with an empty serial between them; the start's fileNc
    // does not stand in for it.
    EXPECT_THAT(text[2], HasSubstr("line-3  4  sim  station  other  ab    taken"));

    const auto json = velmarJson({"records", "unfinished", "--records", records, "--job", "lot-9"}, 0);
    // A reference into json, which therefore has to stay a named variable for as long as rows is
    // used.
    const auto& rows = json.at("unfinished").asArray();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("state").asString(), "fusing");
    EXPECT_EQ(rows[1].at("serial").asString(), "0c000000000001");
    EXPECT_EQ(rows[1].at("seat").asNumber(), 2);
    EXPECT_EQ(rows[1].at("station").asString(), "line-3");
    EXPECT_GT(rows[1].at("id").asNumber(), 0);
    EXPECT_THAT(rows[1].at("time").asString(), HasSubstr("T"));
    // A chip without a serial number is found by its row's id (records resolve --row): each
    // form shows it.
    const auto other = velmarJson({"records", "unfinished", "--records", records, "--job", "other"}, 0);
    const auto& withoutSerial = other.at("unfinished").asArray()[0];
    EXPECT_TRUE(withoutSerial.at("serial").isNull());
    const std::string id = std::to_string(withoutSerial.at("id").asNumber());
    // The spaces after the id belong to the match: without them id 4 would also be found at the
    // start of 42.
    EXPECT_THAT(text[2], HasSubstr("taken  " + id + "  "));

    const auto csv = linesOf(velmar({"records", "unfinished", "--records", records, "--csv"}).out);
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(csv[0], "time,station,seat,reader,command,job,burnFileSha256,serial,state,id,run");
    EXPECT_THAT(csv[3], HasSubstr(",line-3,4,sim,station,other,ab,,taken," + id + ","));

    EXPECT_THAT(velmar({"records", "unfinished", "--records", records, "--job", "none"}).out,
                HasSubstr("没有未完成的芯片"));
    EXPECT_EQ(velmar({"records", "unfinished", "--records", records, "--csv", "--json"}).exitCode, 2);
}

TEST_F(VelmarRecordsTest, StatsCountUnfinishedBesidePassedAndFailed)
{
    const std::string stats = velmar({"records", "stats", "--records", records}).out;
    EXPECT_THAT(stats, HasSubstr("批次 lot-9  座子1  通过 0  失败 0  未完成 1  作废 0  丢失 0"));
    EXPECT_THAT(stats, HasSubstr("批次 lot-9  座子3  通过 1  失败 0  未完成 0"));
    EXPECT_THAT(stats, HasSubstr("批次 other  座子4  通过 0  失败 0  未完成 1"));
    // Copied with auto, not bound by reference: the parsed document is a temporary that is gone at
    // the end of this statement.
    const auto json = velmarJson({"records", "stats", "--records", records}, 0).at("stats").asArray();
    // One entry for each pair of job and seat: lot-9 with seats 1, 2 and 3, and other with seat 4.
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json[1].at("unfinished").asNumber(), 1);

    // The records are the closed rows only.
    const auto list = velmarJson({"records", "list", "--records", records}, 0).at("records").asArray();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("nc").asString(), "0c000000000002");
}

// The records file and its folder made read-only; as root, which may write anyway, velmar
// runs as nobody. Every command that only reads works there, the hash chain's check included.
TEST_F(VelmarRecordsTest, ReadingCommandsWorkOnAFileNobodyMayWrite)
{
    // Gives job show and job verify a job to read. It has to come before the copy, which is the
    // file those commands open.
    ASSERT_EQ(velmar({"job", "create", "lot-9", "--burn-file", master, "--records", records}).exitCode, 0);
    const std::string folder = dir.file("read-only");
    fs::create_directory(folder);
    const std::string readOnly = folder + "/records.sqlite";
    fs::copy_file(records, readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Only after the copy, which needs a writable folder. SQLite keeps its journal files beside
    // the database, so a read-only file in a writable folder would be a weaker test. The execute
    // bits stay, as the file cannot be reached without them.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Lets nobody pass through the parent folder; add keeps the permissions it already has.
    fs::permissions(dir.path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    const std::vector<std::vector<std::string>> commands = {
        {"records", "list"}, {"records", "list", "--json"}, {"records", "unfinished", "--csv"}, {"records", "stats"},
        {"job", "list"},     {"job", "show", "lot-9"},      {"job", "verify", "lot-9"},
    };
    for (std::vector<std::string> arguments : commands) {
        arguments.insert(arguments.end(), {"--records", readOnly});
        // The insertion goes to the front, so setpriv reads its own options, then the program to
        // run, then velmar's arguments. Clearing the groups keeps root's supplementary groups from
        // granting access.
        if (::geteuid() == 0)
            arguments.insert(arguments.begin(),
                             {"--reuid=nobody", "--regid=nogroup", "--clear-groups", VELMAR_EXECUTABLE});
        const ProcessResult result =
            runProcess(::geteuid() == 0 ? "/usr/bin/setpriv" : VELMAR_EXECUTABLE, arguments, {});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(arguments) << ": " << result.err;
    }
}

TEST_F(VelmarRecordsTest, LocationsRefusedBeforeAnyChipAndNothingCreated)
{
    // Relative names in the cases resolve inside the test's folder, so a file created by mistake
    // lands where the checks at the end look for it.
    const InFolder here(dir.path());
    const auto before = configByte(1, 0x19);
    const std::string missingFolder = dir.file("nonexist/x.sqlite");
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // For the two addresses the message is expected to break off with an ellipsis right after the
    // scheme; for the paths it names the missing folder or file.
    const Case cases[] = {
        {{"gang", master, "--seats", "1", "--secure-code", kFactorySecureCode, "--records",
          "postgressql://velmar@/production?host=/run/pg"},
         "postgressql://…"},
        {{"gang", master, "--seats", "1", "--secure-code", kFactorySecureCode, "--records", "postgresql:/production"},
         "postgresql:…"},
        {{"gang", master, "--seats", "1", "--secure-code", kFactorySecureCode, "--records", missingFolder},
         dir.file("nonexist")},
        {{"records", "list", "--records", "missing.sqlite"}, "missing.sqlite"},
        {{"records", "unfinished", "--records", "missing.sqlite"}, "missing.sqlite"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = velmar(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.says << result.err;
        EXPECT_THAT(result.err, HasSubstr("无法打开记录数据库")) << c.says;
        EXPECT_THAT(result.err, HasSubstr(c.says));
    }
    EXPECT_FALSE(fs::exists(dir.file("nonexist")));
    EXPECT_FALSE(fs::exists(dir.file("missing.sqlite")));
    // A postgresql address taken for a relative path would leave a file or folder of that name
    // here, in velmar's working folder.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr("postgres"))) << "a file named after the address";
    EXPECT_EQ(configByte(1, 0x19), before) << "no chip was touched";
}
