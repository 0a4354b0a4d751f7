// Jobs defined in the record database, as processes: job create, show and list (names as
// data, shown escaped), gang and station runs taking every option from the job and refusing
// a burn file or an option that contradicts it before any chip is touched, a job defined in
// this machine's own file looked for on the line's server, and the quota: a gang stopped at
// it, and two stations on one PostgreSQL running one job to it exactly.
#include "PrivatePostgres.h"
#include "VelmarFixture.h"

#include "common/Digest.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "records/RecordMessages.h"
#include "support/ExpectedSeed.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// The G0 key in the key file. Tests also search the database file for exactly this spelling and
// derive the expected seeds from it.
constexpr char kKey0[] = "000102030405060708090a0b0c0d0e0f";
// First of the seven bytes that nc() reads, 0x19 to 0x1f.
constexpr int kNcAddress = 0x19;
constexpr int kSeedAddress = 0x90;  // G0

// The Chinese wording of a message. Expected texts go through it because run() starts velmar with
// --lang=zh.
std::string zh(const Text& text)
{
    return text.in(Language::Chinese);
}
}  // namespace

// Runs velmar against one records file per test. run() sets the language and environment, create()
// and produce() build their command lines on top of it, and shown(), nc() and seed() read back
// what the database and the chips hold.
class VelmarJobsTest : public VelmarMasterTest {
protected:
    // Named with --records by the helpers. It is a different file from the default one under
    // dataHome, which is used only when a command line leaves --records out.
    std::string records = dir.file("records.sqlite");
    std::string keyFile = dir.file("keys.txt");
    std::string dataHome = dir.file("data");  // where the default records file goes

    void SetUp() override
    {
        VelmarMasterTest::SetUp();
        writeKeyFile(keyFile, kKey0);
    }

    // One line, the zone and its key, readable and writable by the owner alone. An existing path
    // takes the new key, and the path is what a job names with --diversify.
    static void writeKeyFile(const std::string& path, const std::string& key)
    {
        writeFile(path, "G0 " + key + "\n");
        ::chmod(path.c_str(), 0600);
    }

    // velmar in Chinese, with its default records file in this test's folder.
    ProcessResult run(std::vector<std::string> arguments) const
    {
        // In front of the command, so whatever a test appends stays behind the command it belongs
        // to.
        arguments.insert(arguments.begin(), "--lang=zh");
        // VELMAR_RECORDS is taken out so that a value set on the developer's machine cannot choose
        // the database for a command without --records.
        return velmar(arguments, {{"XDG_DATA_HOME", dataHome}, {"VELMAR_RECORDS", std::nullopt}});
    }

    // Defines a job in records and returns the result unchecked, because several tests expect a
    // refusal. The name is passed on as it is, even when empty.
    ProcessResult create(const std::string& name, std::vector<std::string> options) const
    {
        std::vector<std::string> arguments{"job", "create", name, "--records", records};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run(arguments);
    }

    // A production command on the burn file (gang or station), from seat 1 on.
    ProcessResult produce(const std::string& command, const std::string& file, std::vector<std::string> options) const
    {
        // The list ends with --seats on purpose: the next element pushed has to be its value, so
        // nothing may be inserted between the two.
        std::vector<std::string> arguments{command,     file,    "--secure-code", kFactorySecureCode,
                                           "--records", records, "--seats"};
        arguments.push_back(command == "station" ? "1" : "1,2,3,4");
        // A station works on seat 1 alone and is told to program the chip already seated there; a
        // gang takes all four seats.
        if (command == "station")
            arguments.push_back("--program-seated");
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run(arguments);
    }

    // Also checks that job show ends with exit code 0. The database is a parameter because the
    // jobs on PostgreSQL are read back this way too.
    cli::json::Value shown(const std::string& name, const std::string& database) const
    {
        return velmarJson({"job", "show", name, "--records", database}, 0).at("job");
    }

    // The number on the chip itself, not the one recorded: seven bytes as 14 hex digits, the same
    // width as the serial numbers in the tests, so the two compare as plain strings.
    std::string nc(int seat) const
    {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 7; ++i)
            bytes.push_back(configByte(seat, kNcAddress + i));
        return toHex(bytes);
    }

    // The eight bytes from 0x90 to 0x97 as hex, to be compared with expectedSeed() for the same
    // key and number.
    std::string seed(int seat) const
    {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 8; ++i)
            bytes.push_back(configByte(seat, kSeedAddress + i));
        return toHex(bytes);
    }
};

TEST_F(VelmarJobsTest, CreateKeepsTheDefinitionNeverTheFileOrTheKeys)
{
    // The serial start is given in upper case here and expected back in lower case below, so the
    // stored form does not depend on how it was typed.
    const ProcessResult created =
        create("lot-1", {"--burn-file", master, "--user-zones", "--serial-start", "0A00000000000F", "--serial-step",
                         "2", "--diversify", keyFile, "--quota", "5"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_THAT(created.out, HasSubstr(zh(msg::kJobCreated) + "lot-1"));

    const auto job = shown("lot-1", records);
    EXPECT_EQ(job.at("name").asString(), "lot-1");
    // The job knows its burn file by the SHA-256 of the contents, which is how a later run with a
    // different file can be refused.
    EXPECT_EQ(job.at("burnFileSha256").asString(), sha256Hex(readFile(master)));
    EXPECT_TRUE(job.at("userZones").asBool());
    EXPECT_FALSE(job.at("blowFuses").asBool());
    EXPECT_EQ(job.at("serialStart").asString(), "0a00000000000f");
    EXPECT_EQ(job.at("serialStep").asNumber(), 2);
    // The key file is kept as an absolute path, so the definition does not depend on the folder
    // job create was run in.
    EXPECT_EQ(job.at("keySource").asString(), std::filesystem::absolute(keyFile).string());
    EXPECT_EQ(job.at("quota").asNumber(), 5);
    EXPECT_FALSE(job.at("createdBy").asString().empty());
    EXPECT_EQ(job.at("passed").asNumber(), 0);

    const auto listed = velmarJson({"job", "list", "--records", records}, 0).at("jobs").asArray();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at("name").asString(), "lot-1");
    EXPECT_THAT(run({"job", "show", "lot-1", "--records", records}).out, HasSubstr("0a00000000000f"));

    // The database holds neither the burn file's lines (its secure code among them) nor a key.
    const std::string database = readFile(records);
    // This searches the raw bytes of the whole SQLite file, so a key stored as text in any table
    // or column would show up.
    EXPECT_THAT(database, Not(HasSubstr(kKey0)));
    for (const std::string& line : linesOf(readFile(master))) {
        // Shorter lines are passed over, since a few characters could turn up in a binary file by
        // chance.
        if (line.size() >= 16) {
            EXPECT_THAT(database, Not(HasSubstr(line))) << line;
        }
    }
}

TEST_F(VelmarJobsTest, BadDefinitionsAreRefusedAndNothingIsDefined)
{
    // Defined first so that the last case below, which reuses the name, meets an existing job.
    ASSERT_EQ(create("ok", {"--burn-file", master, "--quota", "1"}).exitCode, 0);
    // Each case must be refused with its text on standard error. The quota -3 is joined to its
    // option with an equals sign so that it cannot be read as an option of its own. Numbers are
    // seven bytes wide: from FFFFFFFFFFFFFE only two are left (FE and FF at the end), and from
    // FFFFFFFFFFFFF0 in steps of 8 also two (F0 and F8), so a quota of 3 is reported with 2 and 3.
    const struct {
        std::string name;
        std::vector<std::string> options;
        std::string says;
    } cases[] = {
        {"zero", {"--burn-file", master, "--quota", "0"}, zh(msg::kJobBadQuota) + "0"},
        {"negative", {"--burn-file", master, "--quota=-3"}, zh(msg::kJobBadQuota) + "-3"},
        {"words", {"--burn-file", master, "--quota", "ten"}, zh(msg::kJobBadQuota) + "ten"},
        {"beyond",
         {"--burn-file", master, "--serial-start", "FFFFFFFFFFFFFE", "--quota", "3"},
         fillPlaceholders(msg::kJobQuotaBeyondSeries.in(Language::Chinese), {"2", "3"})},
        {"beyond-step",
         {"--burn-file", master, "--serial-start", "FFFFFFFFFFFFF0", "--serial-step", "8", "--quota", "3"},
         fillPlaceholders(msg::kJobQuotaBeyondSeries.in(Language::Chinese), {"2", "3"})},
        {"step", {"--burn-file", master, "--serial-step", "2"}, zh(msg::kSerialStepNeedsStart)},
        {"keys", {"--burn-file", master, "--diversify", keyFile}, zh(msg::kDiversifyNeedsSerials)},
        {"no-file", {"--quota", "3"}, zh(msg::kJobNeedsBurnFile)},
        {"", {"--burn-file", master}, zh(msg::kJobNameEmpty)},
        {"ok", {"--burn-file", master, "--quota", "9"}, zh(msg::kJobAlreadyDefined) + "ok"},
    };
    for (const auto& c : cases) {
        const ProcessResult refused = create(c.name, c.options);
        EXPECT_EQ(refused.exitCode, 2) << c.name << refused.err;
        EXPECT_THAT(refused.err, HasSubstr(c.says)) << c.name;
    }
    // Only the job defined at the start may be listed. Its quota of 1, not 9, shows that the
    // refused duplicate did not overwrite it.
    const auto listed = velmarJson({"job", "list", "--records", records}, 0).at("jobs").asArray();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at("quota").asNumber(), 1) << "the first definition stays";
}

// A name holding quotes, SQL and terminal escapes is stored as it is and shown escaped.
TEST_F(VelmarJobsTest, NamesAreDataAndShownEscaped)
{
    const std::string name = "a'\"; DROP TABLE velmar_chips; --\x1b[31m,x";
    ASSERT_EQ(create(name, {"--burn-file", master}).exitCode, 0);

    // JSON gives the name back byte for byte, with the escape character still in it; only the text
    // and CSV forms below rewrite it.
    EXPECT_EQ(shown(name, records).at("name").asString(), name);
    const ProcessResult text = run({"job", "list", "--records", records});
    // The escape byte comes out as the four characters \x1b, while the quotes stay as they are in
    // the text list.
    EXPECT_THAT(text.out, HasSubstr("a'\"; DROP TABLE velmar_chips; --\\x1b[31m,x"));
    EXPECT_THAT(text.out, Not(HasSubstr("\x1b")));
    const auto csv = linesOf(run({"job", "list", "--records", records, "--csv"}).out);
    // A header and one row: the comma and the quotes in the name must not split it into more.
    ASSERT_EQ(csv.size(), 2u);
    // rfind from position 0 that returns 0 means the row starts with this text. The name is one
    // quoted field, with its inner double quote doubled.
    EXPECT_EQ(csv[1].rfind("\"a'\"\"; DROP TABLE velmar_chips; --\\x1b[31m,x\",", 0), 0u) << csv[1];
    // Had the name been run as SQL, the chip table would be gone and this listing would fail.
    EXPECT_EQ(run({"records", "list", "--records", records}).exitCode, 0) << "the chip table is still there";
}

// A run of the job with nothing but its name gets the job's series and seeds.
TEST_F(VelmarJobsTest, ARunOfTheJobTakesEveryOptionFromIt)
{
    ASSERT_EQ(create("lot", {"--burn-file", master, "--serial-start", "00000000000100", "--serial-step", "3",
                             "--diversify", keyFile})
                  .exitCode,
              0);
    const ProcessResult gang = produce("gang", master, {"--job", "lot"});
    ASSERT_EQ(gang.exitCode, 0) << gang.err;
    // The series starts at hex 100 with step 3 and is handed out in seat order: 100, 103, 106,
    // 109.
    const char* numbers[] = {"00000000000100", "00000000000103", "00000000000106", "00000000000109"};
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(nc(seat), numbers[seat - 1]) << seat;
        // Each seed comes from the key and the chip's own number, so a seat given another seat's
        // number or seed fails here.
        EXPECT_EQ(seed(seat), expectedSeed(kKey0, numbers[seat - 1])) << seat;
    }
    // The same options given again agree with the job.
    const ProcessResult agreeing =
        produce("gang", master,
                {"--job", "lot", "--serial-start", "00000000000100", "--serial-step", "3", "--diversify", keyFile});
    ASSERT_EQ(agreeing.exitCode, 0) << agreeing.err;
    // The second run carries on with the series instead of starting over: 109 plus 3 is 10c,
    // although the command line names 100 as the start again.
    EXPECT_EQ(nc(1), "0000000000010c");
}

// Each contradiction is named with both values, and no chip is written or recorded.
TEST_F(VelmarJobsTest, ContradictionsAreRefusedBeforeAnyChip)
{
    // No step is given, so the job has step 1, the value the --serial-step case below expects to
    // be named.
    ASSERT_EQ(
        create("lot", {"--burn-file", master, "--serial-start", "00000000000100", "--diversify", keyFile}).exitCode, 0);
    const std::string otherFile = dir.file("other.txt");
    writeFile(otherFile, readFile(master));
    {
        std::string text = readFile(otherFile);
        // Eight characters are swapped for eight others, which is enough to change the file's
        // SHA-256.
        text.replace(26, 8, "c0ffee22");
        writeFile(otherFile, text);
    }
    // The same key under another path: the refusal rests on which file is named, not on what it
    // holds.
    const std::string otherKeys = dir.file("other-keys.txt");
    writeKeyFile(otherKeys, kKey0);
    const std::string option = zh(msg::kJobOptionContradicts);
    // Every part in the last field must appear on standard error. The cases change one thing at a
    // time: the step case repeats the job's own start, because a step without a start is refused
    // for a different reason, and --blow-fuses comes with --yes so that the missing confirmation
    // is not what stops it.
    const struct {
        std::string command;
        std::string file;
        std::vector<std::string> options;
        std::vector<std::string> says;
    } cases[] = {
        {"gang", otherFile, {}, {sha256Hex(readFile(master)), sha256Hex(readFile(otherFile))}},
        {"station", otherFile, {}, {sha256Hex(readFile(master)), sha256Hex(readFile(otherFile))}},
        {"gang", master, {"--user-zones"}, {"--user-zones", "批次是 否，给出的是 是"}},
        {"station", master, {"--blow-fuses", "--yes"}, {"--blow-fuses", "批次是 否，给出的是 是"}},
        {"gang", master, {"--serial-start", "00000000000200"}, {"--serial-start", "00000000000100", "00000000000200"}},
        {"gang", master, {"--serial-start", "00000000000100", "--serial-step", "2"}, {"--serial-step", "1", "2"}},
        {"station", master, {"--diversify", otherKeys}, {"--diversify", otherKeys}},
    };
    // Read before the first run, as the value seat 1 must still carry after each refusal.
    const std::string untouched = nc(1);
    for (const auto& c : cases) {
        std::vector<std::string> options{"--job", "lot"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const ProcessResult refused = produce(c.command, c.file, options);
        EXPECT_EQ(refused.exitCode, 2) << c.command << " " << refused.err;
        for (const std::string& part : c.says)
            EXPECT_THAT(refused.err, HasSubstr(part)) << c.command;
        EXPECT_EQ(nc(1), untouched) << c.command;
    }
    // No row at all, finished or not: the refusals come before a chip is opened in the records.
    EXPECT_TRUE(velmarJson({"records", "list", "--records", records}, 0).at("records").asArray().empty());
}

// The job defined in this machine's own file, the run pointed at the line's server.
TEST_F(VelmarJobsTest, AJobDefinedInAnotherDatabaseIsSaidToBeThere)
{
    // Not through create(), which would add --records: without that option the job lands in the
    // default file under dataHome.
    ASSERT_EQ(run({"job", "create", "lot", "--burn-file", master}).exitCode, 0);
    const std::string server = freshPostgresDatabase();
    const std::string untouched = nc(1);
    const ProcessResult gang = run(
        {"gang", master, "--secure-code", kFactorySecureCode, "--seats", "all", "--job", "lot", "--records", server});
    EXPECT_EQ(gang.exitCode, 2) << gang.err;
    EXPECT_THAT(gang.err, HasSubstr("a different database"));
    // The message names the file that does hold the job, so the operator can see which database to
    // point the run at.
    EXPECT_THAT(gang.err, HasSubstr(dataHome + "/velmarreader/records.sqlite"));
    EXPECT_EQ(nc(1), untouched);
    const ProcessResult show = run({"job", "show", "lot", "--records", server});
    EXPECT_EQ(show.exitCode, 2);
    EXPECT_THAT(show.err, HasSubstr("a different database"));
}

TEST_F(VelmarJobsTest, GangStopsAtTheQuotaAndALaterRunTakesNoChip)
{
    // Quota 3 against the four seats that produce() gives a gang, so exactly one chip is left
    // over.
    ASSERT_EQ(create("q", {"--burn-file", master, "--serial-start", "00000000000001", "--quota", "3"}).exitCode, 0);
    const std::string fourth = nc(4);
    const ProcessResult first = produce("gang", master, {"--job", "q"});
    // Exit code 7 marks a run that ended at the quota, as distinct from the 2 of a refused command
    // line.
    EXPECT_EQ(first.exitCode, 7) << first.err;
    EXPECT_THAT(first.err, HasSubstr(zh(msg::kQuotaReached)));
    for (int seat = 1; seat <= 3; ++seat)
        EXPECT_EQ(nc(seat), "0000000000000" + std::to_string(seat));
    EXPECT_EQ(nc(4), fourth) << "the chip over the quota is untouched";

    // With the quota already filled the run ends the same way, and the counts below stay at 3, so
    // neither run left a row for a chip it did not take.
    const ProcessResult later = produce("gang", master, {"--job", "q"});
    EXPECT_EQ(later.exitCode, 7) << later.err;
    EXPECT_EQ(shown("q", records).at("passed").asNumber(), 3);
    EXPECT_EQ(velmarJson({"records", "list", "--records", records}, 0).at("records").asArray().size(), 3u);
    EXPECT_TRUE(velmarJson({"records", "unfinished", "--records", records}, 0).at("unfinished").asArray().empty());
}

// Two stations of four seats each, on one PostgreSQL, race for a quota of 6: six chips pass
// with six different numbers, the other two stay untouched, and both stations end by
// themselves once the quota is filled.
TEST_F(VelmarJobsTest, TwoStationsOnOnePostgresRunTheJobToItsQuotaExactly)
{
    const std::string server = freshPostgresDatabase();
    ASSERT_EQ(run({"job", "create", "race", "--burn-file", master, "--serial-start", "00000000000001", "--quota", "6",
                   "--records", server})
                  .exitCode,
              0);
    // Each station has a simulator folder of its own, so the two share nothing but the database.
    // The result goes through a pointer because a thread drops the return value; it may be read
    // only after the join.
    const auto station = [&](const std::string& name, ProcessResult* result) {
        *result =
            runProcess(VELMAR_EXECUTABLE, {"--lang=zh", "--reader", "sim:" + dir.file(name), "station", master,
                                           "--seats", "all", "--program-seated", "--secure-code", kFactorySecureCode,
                                           "--records", server, "--job", "race", "--station", name});
    };
    ProcessResult a;
    ProcessResult b;
    std::thread first(station, "simA", &a);
    std::thread second(station, "simB", &b);
    first.join();
    second.join();
    for (const ProcessResult* result : {&a, &b}) {
        // Both end with 7, including the one that may have passed fewer chips.
        EXPECT_EQ(result->exitCode, 7) << result->out << result->err;
        EXPECT_THAT(result->out, HasSubstr(zh(msg::kQuotaReached)));
    }

    const auto list = velmarJson({"records", "list", "--records", server, "--job", "race"}, 0).at("records").asArray();
    ASSERT_EQ(list.size(), 6u);
    // A set keeps equal numbers once, so a size below 6 means that two chips got the same number.
    std::set<std::string> numbers;
    for (const auto& record : list) {
        EXPECT_EQ(record.at("result").asString(), "passed");
        numbers.insert(record.at("nc").asString());
    }
    EXPECT_EQ(numbers.size(), 6u) << "a number was given twice";
    // At a fixed width hex strings sort like the numbers they spell, so the last one is the
    // highest. Six different numbers from 1 up with 6 as the highest also means that none was
    // skipped.
    EXPECT_EQ(*numbers.rbegin(), "00000000000006");
    // Neither station may leave an open row behind for a chip it had to give up when the quota
    // filled.
    EXPECT_TRUE(velmarJson({"records", "unfinished", "--records", server}, 0).at("unfinished").asArray().empty());
    EXPECT_EQ(shown("race", server).at("passed").asNumber(), 6);
}
