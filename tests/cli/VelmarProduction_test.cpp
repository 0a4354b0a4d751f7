// velmar gang in production, as processes: each chip its own serial number and seeds (the
// seeds computed here with OpenSSL's HMAC), the job's series continued and guarded, refusals
// before any chip is touched, the records listed, two stations drawing from one PostgreSQL
// at once, and that server stopped in the middle of a run.
#include "PrivatePostgres.h"
#include "VelmarFixture.h"

#include "common/Digest.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "records/RecordStore.h"
#include "support/ExpectedSeed.h"

#include <chrono>
#include <set>
#include <sys/stat.h>
#include <thread>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// G0 and G3 get different master keys, so a seed derived with the wrong one could not match. The
// first test also searches the program's output and its database for these exact 32 digits.
constexpr char kKey0[] = "000102030405060708090a0b0c0d0e0f";
constexpr char kKey3[] = "a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5";
// The serial number fills the seven bytes 0x19 to 0x1F, so the tests read it with length 7 and
// compare 14 hex digits.
constexpr int kNcAddress = 0x19;
constexpr int kSeedAddress = 0x90;  // G0; Gn 8 bytes further each

}  // namespace

// Each test starts from a burn file read off a simulated chip by velmar itself, and drives further
// velmar processes against the same chips. What one process does to a chip or a fault it sets is
// still there for the next, so tests run a command first and then look at the chip's configuration
// bytes and at the records.
class VelmarProductionTest : public VelmarTest {
protected:
    // These initialisers use dir from the base class, which is constructed before them. They only
    // make paths: SetUp writes the first two files, and the runs are given the third as their
    // database.
    std::string master = dir.file("master.txt");
    std::string keyFile = dir.file("keys.txt");
    std::string records = dir.file("records.sqlite");

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // burn file.
        ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", kFactorySecureCode}).exitCode, 0);
        // Only G0 and G3 get a key; the first test relies on G1 having none. The mode set next is
        // needed too, since a key file with mode 0644 is refused.
        writeFile(keyFile, std::string("# line A\nG0 ") + kKey0 + "\nG3 " + kKey3 + "\n");
        ::chmod(keyFile.c_str(), 0600);
    }

    // Joins single configuration bytes into lowercase hex, two digits a byte: address 0x19 with
    // length 7 gives the 14 digits of a serial number.
    std::string configHex(int seat, int address, int length) const
    {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < length; ++i)
            bytes.push_back(configByte(seat, address + i));
        return toHex(bytes);
    }

    // The exit code is left to the caller, as some tests expect a refusal. Without --job in extra,
    // the job takes the burn file's name, master.txt. All runs of a test share one database, which
    // is what lets a later run continue an earlier series.
    ProcessResult gang(std::vector<std::string> extra) const
    {
        std::vector<std::string> arguments{"gang", master, "--secure-code", kFactorySecureCode, "--records", records};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return velmar(arguments);
    }

    // Keeps the order velmar lists in. Tests that run seats one after another index the result by
    // it, so entry 0 is the first seat's record.
    cli::json::Array listed(const std::string& job) const
    {
        return velmarJson({"records", "list", "--records", records, "--job", job}, 0).at("records").asArray();
    }
};

TEST_F(VelmarProductionTest, FourSeatsEachGetTheirOwnNumberAndSeeds)
{
    // G1 lies at 0x90 + 8 = 0x98. It is read before the run because the burn file came from a chip
    // in this state, and all four seats are compared with it afterwards.
    const std::string g1 = configHex(1, kSeedAddress + 8, 8);
    const ProcessResult result = gang({"--seats", "all", "--job", "lot-7", "--serial-start", "0A0000000000FE",
                                       "--diversify", keyFile, "--user-zones", "--station", "line-2"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // The start was typed with a capital A and comes back in lowercase, the form in which the
    // chips and records are compared below.
    EXPECT_THAT(result.out, HasSubstr("编号系列：批次 lot-7，下一个编号 0a0000000000fe"));

    // The start is chosen so that the series carries into the next byte: fe, ff, then 0100 and
    // 0101.
    const char* serials[] = {"0a0000000000fe", "0a0000000000ff", "0a000000000100", "0a000000000101"};
    std::vector<std::string> seeds;
    for (int seat = 1; seat <= 4; ++seat) {
        const std::string nc = serials[seat - 1];
        EXPECT_EQ(configHex(seat, kNcAddress, 7), nc) << seat;
        // The expected seed is worked out from the master key and this seat's own number, apart
        // from the program under test. G3 follows at 0x90 + 24 = 0xA8.
        EXPECT_EQ(configHex(seat, kSeedAddress, 8), expectedSeed(kKey0, nc)) << seat;
        EXPECT_EQ(configHex(seat, kSeedAddress + 24, 8), expectedSeed(kKey3, nc)) << seat;
        EXPECT_EQ(configHex(seat, kSeedAddress + 8, 8), g1) << "G1 has no master key: the burn file's stays";
        seeds.push_back(configHex(seat, kSeedAddress, 8));
    }
    // One master key with four serial numbers has to give four different seeds; a set drops any
    // repeat.
    EXPECT_EQ(std::set<std::string>(seeds.begin(), seeds.end()).size(), 4u);

    const auto list = listed("lot-7");
    ASSERT_EQ(list.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The seats ran one after another, so record i belongs to seat i + 1.
        EXPECT_EQ(list[i].at("seat").asNumber(), i + 1);
        EXPECT_EQ(list[i].at("nc").asString(), serials[i]);
        EXPECT_EQ(list[i].at("result").asString(), "passed");
        EXPECT_EQ(list[i].at("station").asString(), "line-2");
        // Eight bytes as hex make 16 digits.
        EXPECT_EQ(list[i].at("lotHistoryCode").asString().size(), 16u);
        EXPECT_EQ(list[i].at("burnFileSha256").asString(), velmar::sha256Hex(readFile(master)));
    }
    // Statistics are kept per job and seat, so seat 4 shows one pass although the job has four.
    const ProcessResult stats = velmar({"records", "stats", "--records", records});
    EXPECT_THAT(stats.out, HasSubstr("批次 lot-7  座子4  通过 1  失败 0"));

    // Neither a master key nor a derived seed is shown or stored.
    const std::string everything =
        result.out + result.err + readFile(records) + velmar({"records", "list", "--records", records, "--csv"}).out;
    // The text searched includes the raw bytes of the database file, so a secret stored as hex
    // would be found even if no listing showed it.
    for (const std::string& secret : {std::string(kKey0), std::string(kKey3), seeds[0], seeds[3]})
        EXPECT_THAT(everything, Not(HasSubstr(secret))) << secret;
}

// One mistyped code refused by four chips spends no number: the next run starts the series
// where it would have started, and nothing is left unfinished.
TEST_F(VelmarProductionTest, AMistypedCodeSpendsNoNumber)
{
    // Calls velmar directly because gang() passes the right code.
    const ProcessResult mistyped = velmar({"gang", master, "--secure-code", "123456", "--records", records, "--seats",
                                           "all", "--job", "lot-m", "--serial-start", "00000000000700"});
    EXPECT_EQ(mistyped.exitCode, 4) << mistyped.out << mistyped.err;
    for (const auto& record : listed("lot-m")) {
        EXPECT_EQ(record.at("result").asString(), "failed");
        // A record without a number may hold null or an empty string; either counts as none.
        EXPECT_TRUE(record.at("nc").isNull() || record.at("nc").asString().empty()) << record.dump();
    }
    EXPECT_TRUE(velmarJson({"records", "unfinished", "--records", records, "--job", "lot-m"}, 0)
                    .at("unfinished")
                    .asArray()
                    .empty());

    // No start is given here. The run can number its chips only because the refused run already
    // stored the series for lot-m, still standing at 0700.
    const ProcessResult typed = gang({"--seats", "all", "--job", "lot-m"});
    ASSERT_EQ(typed.exitCode, 0) << typed.out << typed.err;
    EXPECT_THAT(typed.out, HasSubstr("下一个编号 00000000000700"));
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(configHex(seat, kNcAddress, 7), "0000000000070" + std::to_string(seat - 1)) << seat;
}

// The numbers run through the whole test: 10 and 11 to the first run, 12 and 13 to the second,
// none to the refused one, 14 to the last.
TEST_F(VelmarProductionTest, LaterRunsContinueTheSeriesAndCollidingStartsAreRefused)
{
    ASSERT_EQ(gang({"--seats", "1,2", "--serial-start", "00000000000010"}).exitCode, 0);
    // The job is the burn file's name; a later run of it goes on without a start.
    const ProcessResult later = gang({"--seats", "3,4"});
    ASSERT_EQ(later.exitCode, 0) << later.err;
    EXPECT_EQ(configHex(3, kNcAddress, 7), "00000000000012");
    EXPECT_EQ(configHex(4, kNcAddress, 7), "00000000000013");

    // 11 lies inside the stretch already given out from 10, so a series starting there would
    // repeat numbers. It is refused with exit code 2.
    const ProcessResult colliding = gang({"--seats", "1", "--serial-start", "00000000000011"});
    EXPECT_EQ(colliding.exitCode, 2);
    EXPECT_THAT(colliding.err, HasSubstr("编号冲突"));
    EXPECT_EQ(configHex(1, kNcAddress, 7), "00000000000010") << "a refused run touches no chip";

    // The same start again is the same series, continued.
    ASSERT_EQ(gang({"--seats", "1", "--serial-start", "00000000000010"}).exitCode, 0);
    // Giving the start 10 again does not rewind: 10 to 13 are spent, so seat 1 now gets 14. The
    // five records are 2 + 2 + 1, with none from the refused run.
    EXPECT_EQ(configHex(1, kNcAddress, 7), "00000000000014");
    EXPECT_EQ(listed("master.txt").size(), 5u);
}

TEST_F(VelmarProductionTest, BadOptionsAndKeyFilesAreRefusedBeforeAnyChip)
{
    // Read once before all the cases and compared once after them, so a write in any case would
    // show.
    const std::string nc = configHex(1, kNcAddress, 7);
    // The key in this file is well formed, which leaves its mode, readable by everyone, as the
    // reason for refusal.
    const std::string openKeys = dir.file("open-keys.txt");
    writeFile(openKeys, std::string("G0 ") + kKey0 + "\n");
    ::chmod(openKeys.c_str(), 0644);
    struct Case {
        std::vector<std::string> options;
        const char* says;
    };
    // Each case pairs options with a piece of the expected message. In order: an open key file,
    // seeds without a series to derive them from, a step without a start, a start of 13 digits
    // instead of 14, a step of zero, and a database address with no server behind it.
    const Case cases[] = {
        {{"--serial-start", "00000000000001", "--diversify", openKeys}, "chmod 600"},
        {{"--diversify", keyFile}, "--diversify 要和编号系列一起用"},
        {{"--serial-step", "2"}, "--serial-step 只能和 --serial-start 一起用"},
        {{"--serial-start", "0000000000001"}, "--serial-start 要写成 14 位十六进制数"},
        {{"--serial-start", "00000000000001", "--serial-step", "0"}, "--serial-step 要写成"},
        {{"--records", "postgresql:///none?host=" + dir.path()}, "无法打开记录数据库"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"gang", master, "--secure-code", kFactorySecureCode, "--seats", "1"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // The last case brings its own --records, which must be the first of its options for this
        // check to see it. The others get the usual database.
        if (c.options.front() != "--records")
            arguments.insert(arguments.end(), {"--records", records});
        const ProcessResult result = velmar(arguments);
        EXPECT_NE(result.exitCode, 0) << c.says;
        EXPECT_THAT(result.err, HasSubstr(c.says));
        // The message may name the key file but must not quote the key in it.
        EXPECT_THAT(result.err, Not(HasSubstr(kKey0)));
    }
    EXPECT_EQ(configHex(1, kNcAddress, 7), nc);
}

TEST_F(VelmarProductionTest, FailedChipSpendsItsNumberAndTheRecordSaysSo)
{
    // The fault set by this process still holds when the gang run starts as another one.
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "2", "refuse-writes"}).exitCode, 0);
    const ProcessResult result = gang({"--seats", "1,2,3", "--serial-start", "00000000000100"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // Seat 1 takes 100, seat 2 takes 101 and fails, and seat 3 goes on with 102, so a failure
    // neither stops the run nor returns its number.
    EXPECT_EQ(configHex(3, kNcAddress, 7), "00000000000102") << "the failed chip's number is not given again";
    const auto list = listed("master.txt");
    ASSERT_EQ(list.size(), 3u);
    // The result is void and the number field null; the spent number survives only in the reason
    // text.
    EXPECT_EQ(list[1].at("result").asString(), "void") << "the number never reached the chip";
    EXPECT_TRUE(list[1].at("nc").isNull());
    EXPECT_THAT(list[1].at("reason").asString(), HasSubstr("编号 00000000000101 已取用但没有写入芯片，不再使用"));
}

// A record shows its reason in the language of the one who lists it, whatever the run's was.
TEST_F(VelmarProductionTest, FailedChipsReasonIsListedInTheReadersLanguage)
{
    // Set once for both runs below, as seat 2 has to fail in each.
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "2", "refuse-writes"}).exitCode, 0);
    const struct {
        const char* job;
        const char* start;
        const char* run;
        const char* reader;
        // Seat 2 gets the start plus one, so a start of 100 makes 101 the number named here.
        const char* spent;
    } cases[] = {
        {"zh-run", "00000000000100", "zh", "en", "serial number 00000000000101 was taken but not written to a chip"},
        {"en-run", "00000000000200", "en", "zh", "编号 00000000000201 已取用但没有写入芯片，不再使用"},
    };
    for (const auto& c : cases) {
        const ProcessResult run = gang({"--seats", "1,2", "--serial-start", c.start, "--job", c.job, "--lang", c.run});
        ASSERT_EQ(run.exitCode, 1) << run.err;
        const auto list = velmarJson({"records", "list", "--records", records, "--job", c.job, "--lang", c.reader}, 0)
                              .at("records")
                              .asArray();
        ASSERT_EQ(list.size(), 2u) << c.job;
        EXPECT_THAT(list[1].at("reason").asString(), HasSubstr(c.spent)) << c.job;
        // The CSV listing is checked apart from the JSON one, since both have to translate the
        // reason.
        const std::string csv =
            velmar({"records", "list", "--records", records, "--job", c.job, "--lang", c.reader, "--csv"}).out;
        EXPECT_THAT(csv, HasSubstr(c.spent)) << c.job;
        // Only the English listing can be checked for stray Chinese; in the other case the Chinese
        // text is what is wanted.
        if (std::string(c.reader) == "en") {
            EXPECT_FALSE(text_checks::holdsChinese(csv.c_str())) << csv;
        }
    }
}

// velmar write's refusals are recorded as codes too: a Chinese run lists in English.
TEST_F(VelmarProductionTest, WriteRefusalsAreListedInTheReadersLanguage)
{
    // Order matters: the wrong code is tried on the chip the fixture provides, before the second
    // case replaces it with another type.
    const struct {
        const char* job;
        std::vector<std::string> seat;  // a sim command that seats the chip, or nothing
        const char* code;
        const char* shown;
    } cases[] = {
        {"wrong-code", {}, "000000", "Secure code refused by the chip; not programmed"},
        {"other-type",
         {"sim", "insert", "--seat", "1", "--type", "AT88SC1616"},
         kFactorySecureCode,
         "The chip is AT88SC1616, the burn file's answer to reset is AT88SC0104: wrong chip type; not programmed"},
    };
    for (const auto& c : cases) {
        // The seat is emptied before the other chip goes in. An empty command leaves the chip
        // where it is.
        if (!c.seat.empty()) {
            ASSERT_EQ(velmar({"sim", "remove", "--seat", "1"}).exitCode, 0);
            ASSERT_EQ(velmar(c.seat).exitCode, 0);
        }
        const ProcessResult run =
            velmar({"write", master, "--secure-code", c.code, "--records", records, "--job", c.job, "--lang", "zh"});
        ASSERT_NE(run.exitCode, 0) << c.job;
        const auto list = velmarJson({"records", "list", "--records", records, "--job", c.job, "--lang", "en"}, 0)
                              .at("records")
                              .asArray();
        ASSERT_EQ(list.size(), 1u) << c.job;
        // The whole sentence is compared, not a part of it, so the chip types filled into it must
        // also be right.
        EXPECT_EQ(list[0].at("reason").asString(), c.shown) << c.job;
    }
}

TEST_F(VelmarProductionTest, WriteRecordsItsChip)
{
    // No series is asked for, yet the record must still carry the serial number that the chip
    // holds after the write.
    const ProcessResult result =
        velmar({"write", master, "--secure-code", kFactorySecureCode, "--records", records, "--job", "w"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto list = listed("w");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("command").asString(), "write");
    EXPECT_EQ(list[0].at("result").asString(), "passed");
    EXPECT_EQ(list[0].at("nc").asString(), configHex(1, kNcAddress, 7));
}

// Two stations, each with its own simulated reader, drawing from one PostgreSQL at once.
TEST_F(VelmarProductionTest, TwoProcessesOnOnePostgresNeverShareANumber)
{
    const std::string database = freshPostgresDatabase();
    constexpr int kRuns = 2;
    // Each station has its own reader path and its own vector of exit codes, so the threads share
    // nothing here but the database. Every run passes the same start, which continues the job's
    // series instead of colliding with it.
    const auto station = [&](const std::string& name, std::vector<int>* exitCodes) {
        for (int run = 0; run < kRuns; ++run)
            exitCodes->push_back(
                runProcess(VELMAR_EXECUTABLE, {"--reader", "sim:" + dir.file(name), "gang", master, "--seats", "all",
                                               "--secure-code", kFactorySecureCode, "--records", database, "--job",
                                               "shared", "--serial-start", "00000000001000", "--station", name})
                    .exitCode);
    };
    std::vector<int> first;
    std::vector<int> second;
    std::thread a(station, "simA", &first);
    std::thread b(station, "simB", &second);
    // Both threads must have ended before their vectors are read.
    a.join();
    b.join();
    EXPECT_EQ(first, std::vector<int>(kRuns, 0));
    EXPECT_EQ(second, std::vector<int>(kRuns, 0));

    const auto list = velmarJson({"records", "list", "--records", database}, 0).at("records").asArray();
    // Two stations with two runs of four seats make 16 records. No job filter is needed, as the
    // database was new.
    ASSERT_EQ(list.size(), 2u * kRuns * 4);
    std::set<std::string> numbers;
    std::set<std::string> stations;
    for (const auto& record : list) {
        numbers.insert(record.at("nc").asString());
        stations.insert(record.at("station").asString());
    }
    // Sixteen different numbers with 1000 as the lowest and 100f as the highest leave no room for
    // a gap. The set sorts them as text, which matches their numeric order because all have the
    // same width.
    EXPECT_EQ(numbers.size(), list.size()) << "a number was given twice";
    EXPECT_EQ(*numbers.begin(), "00000000001000");
    EXPECT_EQ(*numbers.rbegin(), "0000000000100f") << "no gaps";
    EXPECT_EQ(stations, (std::set<std::string>{"simA", "simB"}));
}

TEST_F(VelmarProductionTest, DatabaseStoppedInTheMiddleOfARunStopsBeforeTheNextChip)
{
    // The test uses a server of its own because it stops it partway through.
    OwnPostgresServer server(dir.file("pg"));
    const std::string database = freshPostgresDatabase(server.socketDir());
    const std::string untouched = configHex(4, kNcAddress, 7);
    ProcessResult result;
    // The run goes on its own thread so that this one can watch the database meanwhile. result
    // belongs to that thread until join.
    std::thread run([&] {
        result = velmar({"gang", master, "--seats", "all", "--secure-code", kFactorySecureCode, "--user-zones",
                         "--records", database, "--serial-start", "00000000000001"});
    });
    // Stop the server once the first chip's record is in.
    auto store = records::openRecordStore(database);
    // The limit ends the polling even if no record ever appears; the checks after the run then
    // report what went wrong.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (store->list({}).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The test's own connection is closed before the server goes down.
    store.reset();
    server.stop();
    run.join();

    // The chip that ended when the server was gone has its log line and no record: named.
    EXPECT_EQ(result.exitCode, 5) << result.out << result.err;
    EXPECT_THAT(result.err, HasSubstr("记录数据库出错"));
    EXPECT_THAT(result.err, HasSubstr("：没有数据库记录"));
    // The seats after the failure are named as not done, seat 4 among them.
    const auto notDone = result.err.find(msg::kCliSeatsNotDone);
    // The position has to be valid before it is used as a starting point. Searching from there
    // keeps a 4 earlier in the output from counting as seat 4.
    ASSERT_NE(notDone, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("4", notDone), std::string::npos) << result.err;
    // Seat 1 was finished before the stop and keeps its number; seat 4 must still hold what it
    // held before the run.
    EXPECT_EQ(configHex(1, kNcAddress, 7), "00000000000001");
    EXPECT_EQ(configHex(4, kNcAddress, 7), untouched) << "no chip after the failure is written";
}

TEST_F(VelmarProductionTest, RecordsListFiltersAndFormats)
{
    {
        // The inner scope closes the store before velmar opens the same file.
        auto store = records::openRecordStore(records);
        records::ChipRecord record;
        record.station = "s";
        record.seat = 2;
        record.reader = "sim";
        record.command = "gang";
        record.burnFileSha256 = "ab";
        record.job = "old";
        record.time = 1765843200;  // 2025-12-16T00:00:00Z
        store->append(record);
        // The comma and the quotes are there to make the CSV output quote this field. Fields not
        // set again keep the first record's values.
        record.job = "new, \"quoted\"";
        // One day later: midnight UTC on 2025-12-17.
        record.time += 86400;
        record.reason = "校验错误";
        store->append(record);
    }
    // A bare date means its midnight in UTC, and the limit is inclusive, since the second record
    // lies exactly on it.
    const auto since = velmarJson({"records", "list", "--records", records, "--since", "2025-12-17"}, 0);
    ASSERT_EQ(since.at("records").asArray().size(), 1u);
    EXPECT_EQ(since.at("records").asArray()[0].at("time").asString(), "2025-12-17T00:00:00Z");
    // One second after the first record's time is enough to leave it out.
    EXPECT_EQ(velmarJson({"records", "list", "--records", records, "--since", "2025-12-16T00:00:01Z"}, 0)
                  .at("records")
                  .asArray()
                  .size(),
              1u);

    const auto csv = linesOf(velmar({"records", "list", "--records", records, "--csv"}).out);
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv[0], "time,station,seat,reader,command,job,burnFileSha256,nc,lotHistoryCode,result,reason");
    // The job is wrapped in quotes and its inner quotes are doubled. The two fields never filled
    // in leave the empty places after ab, and a record whose result was not set lists as failed.
    EXPECT_EQ(csv[2], "2025-12-17T00:00:00Z,s,2,sim,gang,\"new, \"\"quoted\"\"\",ab,,,failed,校验错误");

    // In turn: a day that does not exist, hour 24, the wrong order of parts, and a time without
    // its zone.
    for (const char* bad : {"2025-02-30", "2025-12-17T24:00:00Z", "17.12.2025", "2025-12-17T10:00:00"}) {
        const ProcessResult refused = velmar({"records", "list", "--records", records, "--since", bad});
        EXPECT_EQ(refused.exitCode, 2) << bad;
    }
    // Only one output format can be asked for at a time.
    EXPECT_EQ(velmar({"records", "list", "--records", records, "--csv", "--json"}).exitCode, 2);
}

// All four seats at once draw from one series: four different numbers, each chip holding the
// one its record names and the seeds derived from it.
TEST_F(VelmarProductionTest, ParallelSeatsEachGetTheirOwnNumberAndRecord)
{
    const ProcessResult result = gang({"--seats", "all", "--parallel", "--job", "together", "--serial-start",
                                       "00000000000100", "--diversify", keyFile});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto list = listed("together");
    ASSERT_EQ(list.size(), 4u);
    std::set<std::string> numbers;
    for (const auto& record : list) {
        // Seats that run together may draw in any order, so no seat's number is predicted. Each
        // record says which chip to look at, and the chip must agree with it.
        const int seat = static_cast<int>(record.at("seat").asNumber());
        const std::string nc = record.at("nc").asString();
        EXPECT_EQ(record.at("result").asString(), "passed");
        EXPECT_EQ(configHex(seat, kNcAddress, 7), nc) << seat;
        EXPECT_EQ(configHex(seat, kSeedAddress, 8), expectedSeed(kKey0, nc)) << seat;
        numbers.insert(nc);
    }
    // Together the four must still have used exactly the first four numbers of the series.
    EXPECT_EQ(numbers, (std::set<std::string>{"00000000000100", "00000000000101", "00000000000102", "00000000000103"}));
}
