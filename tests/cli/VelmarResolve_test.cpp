// velmar records resolve as a process: chips programmed by velmar gang on the simulated
// reader, their rows left unfinished in the ledger as a run that died at that step leaves
// them, then each resolved from the chip; the row's state and the chip afterwards.
#include "PrivatePostgres.h"
#include "VelmarFixture.h"

#include "common/Digest.h"
#include "production/MasterKeyFile.h"
#include "records/RecordStore.h"
#include "records/SqlConnection.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using records::ChipState;
using ::testing::HasSubstr;

namespace {
// Written to the key file as its G0 line: sixteen bytes as 32 hex digits.
constexpr char kKey0[] = "000102030405060708090a0b0c0d0e0f";
}  // namespace

// The using declarations make inherited members public, because the prepare functions of the case
// table are not members and reach the chip, the master file and velmar through a reference to this
// fixture.
class VelmarResolveTest : public VelmarMasterTest {
public:
    using VelmarMasterTest::master;
    using VelmarMasterTest::setMasterField;
    using VelmarTest::velmar;
    // Not const: the PostgreSQL test puts a database address here before it opens a row, and
    // openRow and stateOf then follow it. forgetKeySet works on an SQLite file only.
    std::string records = dir.file("records.sqlite");
    std::string keyFile = dir.file("keys.txt");

    void SetUp() override
    {
        VelmarMasterTest::SetUp();
        writeFile(keyFile, std::string("G0 ") + kKey0 + "\n");
        ::chmod(keyFile.c_str(), 0600);
    }

    // Programs the chip in seat 1 from the master file with velmar gang, giving it this serial
    // number, with records in a database of its own.
    ProcessResult program(const std::string& serial, std::vector<std::string> extra = {}) const
    {
        // The run records into made.sqlite, so its own row does not show up among those resolve
        // reads; a test opens the row it wants with openRow. The result is returned unchecked,
        // since some cases need this run to fail.
        std::vector<std::string> arguments{"gang",           master,
                                           "--seats",        "1",
                                           "--records",      dir.file("made.sqlite"),
                                           "--secure-code",  kFactorySecureCode,
                                           "--job",          "made-" + serial,
                                           "--serial-start", serial};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return velmar(arguments);
    }

    // The row of the chip with this serial number (or, without, of a job without a series) in
    // job, moved on to state, as a run that died there leaves it; keySet is the fingerprint of
    // the keys its run derived the seeds from.
    long long openRow(const std::string& job, std::optional<std::uint64_t> serial, ChipState state,
                      const std::string& keySet = "") const
    {
        auto store = records::openRecordStore(records);
        // A series that begins at the wanted number hands exactly that number to the next chip
        // opened. Without a series the row has no serial and takeSerial is false.
        if (serial)
            store->beginSeries(job, *serial, 1);
        records::ChipStart start;
        start.job = job;
        start.station = "line-1";
        start.seat = 1;
        start.reader = "sim";
        start.command = "station";
        // Hashed from the master file as it is at this moment. A test that wants a mismatch
        // changes the file after this call.
        start.burnFileSha256 = sha256Hex(readFile(master));
        start.takeSerial = serial.has_value();
        start.keySet = keySet;
        const auto ticket = store->openChip(start);
        for (ChipState step : {ChipState::Writing, ChipState::Verified, ChipState::Fusing}) {
            // Relies on the enum's order: taken, writing, verified, fusing. For Verified the loop
            // advances to writing and verified and stops before fusing; for Taken it advances
            // nowhere and the row stays as openChip left it.
            if (step > state)
                break;
            store->advance(ticket.id, step);
        }
        return ticket.id;
    }

    // Opens the store afresh for each call, after the velmar process has ended, and looks through
    // the unfinished rows and then the closed ones. An id in neither gives "none", which matches
    // no expected state.
    std::string stateOf(long long id) const
    {
        auto store = records::openRecordStore(records);
        for (const auto& rows : {store->unfinished({}), store->list({})})
            for (const auto& row : rows)
                if (row.id == id)
                    return std::string(records::stateName(row.state));
        return "none";
    }

    // Computed by the production code from the same file, so the expected fingerprint follows the
    // key file when its contents change.
    std::string keySetOfKeyFile() const { return production::MasterKeys::load(keyFile)->fingerprint(); }

    // The row as a version that kept no key set left it: not known.
    void forgetKeySet(long long id) const
    {
        // NULL and an empty key set mean different things to resolve. An empty one says the seeds
        // were not derived, and --diversify is refused; NULL says it is not known, and the keys
        // given are taken.
        records::openSqlite(records, false)->query("UPDATE velmar_chips SET key_set = NULL WHERE id = $1", {id});
    }

    // Programs the chip in seat 1 in a job without a serial series, recorded in the database
    // resolve reads, and loses it after every write: its row stays open in writing. The row.
    long long programLostWithoutSerials() const
    {
        // EXPECT throughout, since ASSERT needs a function that returns void. The callers check
        // for failures themselves or through HasFailure.
        EXPECT_EQ(velmar({"sim", "fault", "--seat", "1", "lose-chip=40"}).exitCode, 0);
        EXPECT_NE(velmar({"gang", master, "--seats", "1", "--records", records, "--secure-code", kFactorySecureCode,
                          "--job", "plain"})
                      .exitCode,
                  0);
        // The fault has to be cleared, or resolve would meet a chip that still gets lost and could
        // not read it.
        EXPECT_EQ(velmar({"sim", "fault", "--seat", "1", "none"}).exitCode, 0);
        const auto rows = records::openRecordStore(records)->unfinished({});
        EXPECT_FALSE(rows.empty());
        // The row opened last, which is this run's when earlier ones are still open. back() on an
        // empty vector is undefined, hence the 0, which comes with a failure already reported
        // above.
        return rows.empty() ? 0 : rows.back().id;
    }

    // The seat's whole saved state as text, so comparing two readings shows a change in whatever
    // the simulator stores, not just in chosen bytes.
    std::string seatFileText() const { return readFile(sim::SimulatedTransport(simFolder).seatFile(1)); }
};

namespace {
struct ResolveCase {
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing and convert to it, and
    // named functions such as halfFused fit as well.
    long long (*prepare)(VelmarResolveTest&);  // programs the chip and opens rows; the row to watch
    // KEYS and ROW are placeholders too, for the key file and the watched row's id. Paths and ids
    // exist only once a test runs, while this table is built before main.
    std::vector<std::string> options;          // after records resolve; FILE stands for the master file
    int exitCode;
    const char* says;
    const char* stateAfter;
    bool chipUntouched;
    // A set bit is a fuse still whole: 0x07 before fusing, 0x06 once FAB is blown, 0x00 when none
    // is left.
    std::uint8_t fusesAfter;
};

// Has to stay above kCases, which copies it: objects like these are initialised in the order they
// stand in the file.
const std::vector<std::string> kFromChip{"FILE", "--secure-code", kFactorySecureCode};

std::vector<std::string> fromChipAnd(std::vector<std::string> more)
{
    std::vector<std::string> options = kFromChip;
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// One chip carrying 0c000000000050, its row unfinished in two jobs.
long long chipInTwoJobs(VelmarResolveTest& t)
{
    EXPECT_EQ(t.program("0c000000000050").exitCode, 0);
    // The row returned is lot-a's. lot-b's has the same serial and state, so the chip alone cannot
    // decide between them and only the job can.
    const long long row = t.openRow("lot-a", 0x0c000000000050, ChipState::Verified);
    t.openRow("lot-b", 0x0c000000000050, ChipState::Verified);
    return row;
}

// A chip that verified and had its FAB fuse blown when its run died.
long long halfFused(VelmarResolveTest& t)
{
    EXPECT_EQ(t.program("0c000000000080").exitCode, 0);
    // Blown by a command of its own, not by a gang run, so the seat stops between the fuses: 0x07
    // becomes 0x06.
    EXPECT_EQ(t.velmar({"fuse", "blow", "FAB", "--yes", "--secure-code", kFactorySecureCode}).exitCode, 0);
    return t.openRow("lot", 0x0c000000000080, ChipState::Fusing);
}

const ResolveCase kCases[] = {
    {"VerifiedChipWithDerivedSeedsPasses",
     [](VelmarResolveTest& t) {
         EXPECT_EQ(t.program("0c000000000010", {"--diversify", t.keyFile}).exitCode, 0);
         // The row holds the fingerprint of the very keys the chip was programmed with, so resolve
         // can derive the same seeds again and compare.
         return t.openRow("lot", 0x0c000000000010, ChipState::Verified, t.keySetOfKeyFile());
     },
     fromChipAnd({"--diversify", "KEYS"}), 0, "记录已关闭：通过", "passed", true, 0x07},
    {"RowWithDerivedSeedsNeedsItsKeySet",
     [](VelmarResolveTest& t) {
         EXPECT_EQ(t.program("0c000000000011", {"--diversify", t.keyFile}).exitCode, 0);
         return t.openRow("lot", 0x0c000000000011, ChipState::Verified, t.keySetOfKeyFile());
     },
     kFromChip, 2, "请用 --diversify 给出它的密钥文件，没有改动", "verified", true, 0x07},
    {"RowWithoutDerivedSeedsRefusesAKeySet",
     [](VelmarResolveTest& t) {
         EXPECT_EQ(t.program("0c000000000012").exitCode, 0);
         // No key set is passed, so the row says the seeds come from the master file as they
         // stand.
         return t.openRow("lot", 0x0c000000000012, ChipState::Verified);
     },
     fromChipAnd({"--diversify", "KEYS"}), 2, "请去掉 --diversify，没有改动", "verified", true, 0x07},
    {"RowOfAnotherKeySetIsRefused",
     [](VelmarResolveTest& t) {
         EXPECT_EQ(t.program("0c000000000013", {"--diversify", t.keyFile}).exitCode, 0);
         // A made-up fingerprint that is not the key file's. The chip itself would match the keys
         // given; the refusal comes from the row alone.
         return t.openRow("lot", 0x0c000000000013, ChipState::Writing, "0123456789abcdef");
     },
     fromChipAnd({"--diversify", "KEYS"}), 2, "记录的 0123456789abcdef", "writing", true, 0x07},
    {"RowOlderThanKeySetsTakesTheKeysGiven",
     [](VelmarResolveTest& t) {
         EXPECT_EQ(t.program("0c000000000014", {"--diversify", t.keyFile}).exitCode, 0);
         const long long row = t.openRow("lot", 0x0c000000000014, ChipState::Verified);
         t.forgetKeySet(row);
         return row;
     },
     fromChipAnd({"--diversify", "KEYS"}), 0, "记录已关闭：通过", "passed", true, 0x07},
    {"RowsWithoutSerialsAskForTheRow",
     [](VelmarResolveTest& t) {
         t.programLostWithoutSerials();
         // The second call leaves a second open row in the same job, also without a serial, so
         // nothing read from the chip can pick one of them. The row watched is the later one.
         return t.programLostWithoutSerials();
     },
     kFromChip, 2, "请用 --row 指定记录", "writing", true, 0x07},
    {"RowWithoutSerialResolvedByItsId",
     [](VelmarResolveTest& t) {
         t.programLostWithoutSerials();
         // The same two open rows as in the case before, but now the id of the later one is given
         // and settles the choice.
         return t.programLostWithoutSerials();
     },
     fromChipAnd({"--row", "ROW"}), 0, "记录已关闭：通过", "passed", true, 0x07},
    {"RowWithoutSerialLostByItsId",
     [](VelmarResolveTest& t) { return t.openRow("plain", std::nullopt, ChipState::Writing); },
     {"--row", "ROW", "--lost"},
     0,
     "记录已关闭：丢失",
     "lost",
     true,
     0x07},
    {"RowAndSerialTogetherAreRefused",
     [](VelmarResolveTest& t) { return t.openRow("lot", 0x0c000000000015, ChipState::Writing); },
     {"--row", "ROW", "--serial", "0c000000000015", "--lost"},
     2,
     "--row 和 --serial 只能用一个",
     "writing",
     true,
     0x07},
    {"ClosedRowIsNotResolvedByItsId",
     [](VelmarResolveTest& t) {
         const long long row = t.openRow("plain", std::nullopt, ChipState::Taken);
         // Closed through the store before resolve runs, so the id exists but is no longer
         // unfinished. The row must still say void afterwards, not lost.
         records::openRecordStore(t.records)->close(row, {ChipState::Void, false, std::nullopt, "test"});
         return row;
     },
     {"--row", "ROW", "--lost"},
     2,
     "不是未完成的芯片记录，没有改动",
     "void",
     true,
     0x07},
    {"RowThatIsNotANumberIsRefused",
     [](VelmarResolveTest& t) { return t.openRow("plain", std::nullopt, ChipState::Writing); },
     fromChipAnd({"--row", "1x"}), 2, "--row 要写成 records unfinished 列出的记录号：1x", "writing", true, 0x07},
    {"PartlyWrittenChipFailsNamingTheFields",
     [](VelmarResolveTest& t) {
         // The chip is lost after its number is written and before its issuer code is.
         t.setMasterField(ConfigFieldId::IssuerCode, "00112233445566778899aabbccddeeff");
         // Set before programming, because the loss has to fall in the middle of the writes: 12
         // cuts them short, while the 40 used elsewhere lets them finish.
         EXPECT_EQ(t.velmar({"sim", "fault", "--seat", "1", "lose-chip=12"}).exitCode, 0);
         EXPECT_NE(t.program("0c000000000020").exitCode, 0);
         EXPECT_EQ(t.velmar({"sim", "fault", "--seat", "1", "none"}).exitCode, 0);
         return t.openRow("lot", 0x0c000000000020, ChipState::Writing);
     },
     kFromChip, 1, "：应为 00112233445566778899aabbccddeeff", "failed", true, 0x07},
    {"ChipLostDuringItsCheckPasses",
     [](VelmarResolveTest& t) {
         // Every field is written before the chip is lost; the run could not check it.
         EXPECT_EQ(t.velmar({"sim", "fault", "--seat", "1", "lose-chip=40"}).exitCode, 0);
         EXPECT_NE(t.program("0c000000000025").exitCode, 0);
         EXPECT_EQ(t.velmar({"sim", "fault", "--seat", "1", "none"}).exitCode, 0);
         return t.openRow("lot", 0x0c000000000025, ChipState::Writing);
     },
     kFromChip, 0, "记录已关闭：通过", "passed", true, 0x07},
    {"TakenRowOfAChipWithoutItsNumberIsVoid",
     [](VelmarResolveTest& t) { return t.openRow("lot", 0x0c000000000030, ChipState::Taken); },
     fromChipAnd({"--serial", "0c000000000030"}), 0, "作废", "void", true, 0x07},
    {"ChipInNoUnfinishedRowIsRefused",
     [](VelmarResolveTest& t) {
         EXPECT_EQ(t.program("0c000000000040").exitCode, 0);
         // One above the number the chip carries, so the ledger has an open row but none for this
         // chip, and that row must stay in writing.
         return t.openRow("lot", 0x0c000000000041, ChipState::Writing);
     },
     kFromChip, 2, "ID 号 0c000000000040 不在任何未完成的芯片记录里", "writing", true, 0x07},
    {"ChipInTwoJobsAsksForTheJob", &chipInTwoJobs, kFromChip, 2, "lot-a、lot-b；请用 --job", "verified", true, 0x07},
    {"ChipInTwoJobsResolvedInTheJobChosen", &chipInTwoJobs, fromChipAnd({"--job", "lot-a"}), 0, "通过", "passed", true,
     0x07},
    {"ChipThatCannotBeFoundIsLost",
     [](VelmarResolveTest& t) { return t.openRow("lot", 0x0c000000000060, ChipState::Fusing); },
     {"--serial", "0c000000000060", "--lost"},
     0,
     "丢失",
     "lost",
     true,
     0x07},
    {"FusedChipPassesWithNothingWritten",
     [](VelmarResolveTest& t) {
         EXPECT_EQ(t.program("0c000000000070", {"--blow-fuses", "--yes"}).exitCode, 0);
         // The row still says fusing although the chip's fuses are all blown. Resolve can close it
         // as passed, but lists the passwords, session keys and seeds as not checked.
         return t.openRow("lot", 0x0c000000000070, ChipState::Fusing);
     },
     kFromChip, 0, "未核对：密码、会话密钥和种子", "passed", true, 0x00},
    {"HalfFusedChipIsLeftAloneWithoutBlowFuses", &halfFused, kFromChip, 2, "--blow-fuses --yes", "fusing", true, 0x06},
    {"HalfFusedChipFinishedWithBlowFuses", &halfFused, fromChipAnd({"--blow-fuses", "--yes"}), 0, "剩下的熔丝已烧断",
     "passed", false, 0x00},
    {"VerifiedRowIsNotClosedFromAnotherChip",
     [](VelmarResolveTest& t) { return t.openRow("lot", 0x0c0000000000a0, ChipState::Verified); },
     fromChipAnd({"--serial", "0c0000000000a0"}), 2, "座子上的是另一块芯片", "verified", true, 0x07},
    {"AnotherBurnFileIsRefused",
     [](VelmarResolveTest& t) {
         EXPECT_EQ(t.program("0c000000000090").exitCode, 0);
         // Opened before the file is changed, so the row keeps the old hash. The added line end is
         // enough to give the file another SHA-256; in the other order both hashes would agree.
         const long long row = t.openRow("lot", 0x0c000000000090, ChipState::Verified);
         writeFile(t.master, readFile(t.master) + "\r\n");
         return row;
     },
     kFromChip, 2, "SHA-256", "verified", true, 0x07},
};

// Joins the fixture to the table's entries. GoogleTest builds a new fixture object for each entry,
// so the cases share no chip and no ledger.
class VelmarResolveCases : public VelmarResolveTest, public ::testing::WithParamInterface<ResolveCase> {};
}  // namespace

TEST_P(VelmarResolveCases, ClosesTheRowAsTheChipSaysAndWritesNothingElse)
{
    const ResolveCase& c = GetParam();
    const long long row = c.prepare(*this);
    // A failed EXPECT inside prepare does not stop the test by itself. Without this line resolve
    // would run on a half-prepared chip and report misleading differences.
    ASSERT_FALSE(HasFailure()) << "setting up the chip and its row";
    // Taken after prepare, so programming and fuse blowing during the set-up do not count as
    // changes made by resolve.
    const std::string before = seatFileText();

    std::vector<std::string> arguments{"records", "resolve", "--records", records};
    // An option is replaced only when the whole word matches; everything else, serial numbers and
    // job names included, passes through as it stands.
    for (const std::string& option : c.options)
        arguments.push_back(option == "FILE"   ? master
                            : option == "KEYS" ? keyFile
                            : option == "ROW"  ? std::to_string(row)
                                               : option);
    const ProcessResult result = velmar(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    // Both streams are searched, so a case need not say whether its text is a result or an error.
    EXPECT_THAT(result.out + result.err, HasSubstr(c.says));
    EXPECT_EQ(stateOf(row), c.stateAfter);
    if (c.chipUntouched) {
        EXPECT_EQ(seatFileText(), before) << "the chip was changed";
    }
    EXPECT_EQ(fuses(1), c.fusesAfter);
}

// The names become part of the test names, so they have to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Resolve, VelmarResolveCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A closed row stays closed: the same chip resolved again is refused, and what the failed
// row says names the fields that differ.
TEST_F(VelmarResolveTest, FailedRowNamesTheFieldsAndIsNotResolvedTwice)
{
    ASSERT_EQ(program("0c000000000100").exitCode, 0);
    const long long row = openRow("lot", 0x0c000000000100, ChipState::Writing);
    // Changes the first byte of a four-byte field: c0ffee11 in the master file reads back as
    // 12ffee11, so exactly one difference is expected.
    setConfigByte(1, 0x0C, 0x12);  // the card manufacturer code, as a write cut short leaves it
    const auto json =
        velmarJson({"records", "resolve", master, "--secure-code", kFactorySecureCode, "--records", records}, 1);
    EXPECT_EQ(json.at("row").asNumber(), row);
    EXPECT_EQ(json.at("state").asString(), "failed");
    ASSERT_EQ(json.at("differences").asArray().size(), 1u);
    EXPECT_EQ(json.at("differences").asArray()[0].at("expected").asString(), "c0ffee11");

    // Opened after velmar has ended, to read what it stored. The reason text in the ledger must
    // name the same field values as the JSON output did.
    auto store = records::openRecordStore(records);
    const auto closed = store->list({});
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_THAT(closed[0].reason, HasSubstr("按芯片核对"));
    EXPECT_THAT(closed[0].reason, HasSubstr("应为 c0ffee11，实为 12ffee11"));
    EXPECT_EQ(closed[0].nc, "0c000000000100");

    // The chip and the arguments are the same as before; only the row has changed, and a closed
    // row no longer counts as a match for the chip's number.
    const ProcessResult again =
        velmar({"records", "resolve", master, "--secure-code", kFactorySecureCode, "--records", records});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_THAT(again.err, HasSubstr("不在任何未完成的芯片记录里"));
}

TEST_F(VelmarResolveTest, OnPostgresTheChosenJobsRowCloses)
{
    // Has to come before chipInTwoJobs, which opens its rows in whatever database records names at
    // that time.
    records = freshPostgresDatabase();
    const long long row = chipInTwoJobs(*this);
    const std::vector<std::string> resolve{"records",          "resolve",   master, "--secure-code",
                                           kFactorySecureCode, "--records", records};
    const ProcessResult asked = velmar(resolve);
    EXPECT_EQ(asked.exitCode, 2);
    EXPECT_THAT(asked.err, HasSubstr("lot-a、lot-b"));

    std::vector<std::string> chosen = resolve;
    chosen.insert(chosen.end(), {"--job", "lot-a"});
    const ProcessResult result = velmar(chosen);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(stateOf(row), "passed");
    auto store = records::openRecordStore(records);
    // Both rows describe the same chip, yet only the one in the chosen job may close; lot-b's
    // stays open to be resolved separately.
    const auto open = store->unfinished({});
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].job, "lot-b");
}

// The key set a gang run derived the seeds from reaches the chip's row: resolve asks for it,
// and takes it.
TEST_F(VelmarResolveTest, RowOfAGangRunWithDerivedSeedsKnowsItsKeySet)
{
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "1", "lose-chip=40"}).exitCode, 0);
    // This run records into the database resolve reads, so the row's key set is stored by velmar
    // itself and not by openRow as in the case table.
    EXPECT_NE(velmar({"gang", master, "--seats", "1", "--records", records, "--secure-code", kFactorySecureCode,
                      "--job", "lot", "--serial-start", "0c000000000110", "--diversify", keyFile})
                  .exitCode,
              0);
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "1", "none"}).exitCode, 0);
    const auto open = records::openRecordStore(records)->unfinished({});
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].keySet, keySetOfKeyFile());

    const std::vector<std::string> resolve{"records",          "resolve",   master, "--secure-code",
                                           kFactorySecureCode, "--records", records};
    const ProcessResult refused = velmar(resolve);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_THAT(refused.err, HasSubstr("--diversify"));
    // The refusal must leave the row as it was, or the second attempt with the keys would find
    // nothing unfinished.
    EXPECT_EQ(stateOf(open[0].id), "writing");

    std::vector<std::string> withKeys = resolve;
    withKeys.insert(withKeys.end(), {"--diversify", keyFile});
    const ProcessResult result = velmar(withKeys);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(stateOf(open[0].id), "passed");
}
