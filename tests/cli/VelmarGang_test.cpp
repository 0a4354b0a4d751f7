// velmar gang and sim fault run as processes: seats programmed from one burn file, a failing seat, the guard, fuses and
// the log.
#include "VelmarFixture.h"

#include "common/Digest.h"

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

// The tests tell what was written by two marks in the master: 0x0C turns 0xC0 with the
// configuration, and the first byte of user zone 1 turns 0x0B, from 0badcafe, when user zones are
// written too.
class VelmarGangTest : public VelmarMasterTest {
protected:
    std::string logFile = dir.file("gang.log");

    // The master with user zone 1 changed as well.
    void SetUp() override
    {
        VelmarMasterTest::SetUp();
        setMasterUserZone(1, "0badcafe");
    }

    // Every log line is parsed as a JSON document of its own, so a record that is cut short or
    // mixed with another does not pass unnoticed.
    std::vector<cli::json::Value> logLines() const
    {
        std::vector<cli::json::Value> lines;
        for (const std::string& line : linesOf(readFile(logFile)))
            lines.push_back(parseJson(line));
        return lines;
    }
};

TEST_F(VelmarGangTest, ProgramsEveryChosenSeatAndLogsEachChip)
{
    // The secure code comes through the environment here, where other tests use the option. The
    // run has to accept it from there and, as checked at the end, keep it out of the log.
    const ProcessResult result =
        velmar({"gang", master, "--seats", "all", "--log", logFile}, {{"VELMAR_SECURE_CODE", kFactorySecureCode}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = linesOf(result.out);
    // Four seat lines and the closing count make five.
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(lines[0], "座子1：校验正确");
    EXPECT_EQ(lines[3], "座子4：校验正确");
    EXPECT_EQ(lines[4], "通过 4 个，失败 0 个");
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(configByte(seat, 0x0C), 0xC0) << seat;
    EXPECT_EQ(seatState(2).chip->userZones()[1][0], 0xFF);  // user zones only with --user-zones

    const auto log = logLines();
    ASSERT_EQ(log.size(), 4u);
    // Without --parallel the records follow the seat order, so record i belongs to seat i + 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(log[i].at("seat").asNumber(), i + 1);
        EXPECT_EQ(log[i].at("command").asString(), "gang");
        EXPECT_EQ(log[i].at("result").asString(), "passed");
        // The digest is taken over the master's bytes as they stand on disk, including the edits
        // made in SetUp, so a log record can be matched to the exact file used.
        EXPECT_EQ(log[i].at("burnFileSha256").asString(), velmar::sha256Hex(readFile(master)));
        EXPECT_EQ(log[i].at("chipId").asString().size(), 14u);
    }
    EXPECT_THAT(readFile(logFile), Not(HasSubstr(kFactorySecureCode)));
}

TEST_F(VelmarGangTest, OneSeatRefusingWritesFailsAloneAndKeepsItsFuses)
{
    // The fault is set by a process of its own and is stored with the seat, so the gang run that
    // follows still meets it.
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "2", "refuse-writes"}).exitCode, 0);
    // One failed seat makes the whole run exit with 1, even though seat 1 passes and has its fuses
    // blown.
    const auto document = velmarJson({"gang", master, "--seats", "1,2", "--secure-code", kFactorySecureCode,
                                      "--user-zones", "--blow-fuses", "--yes", "--log", logFile},
                                     1);
    EXPECT_EQ(document.at("passed").asNumber(), 1);
    EXPECT_EQ(document.at("failed").asNumber(), 1);
    const auto& seats = document.at("seats").asArray();
    ASSERT_EQ(seats.size(), 2u);
    EXPECT_TRUE(seats[0].at("passed").asBool());
    EXPECT_TRUE(seats[0].at("fusesBlown").asBool());
    EXPECT_FALSE(seats[1].at("passed").asBool());
    EXPECT_FALSE(seats[1].at("fusesBlown").asBool());
    EXPECT_TRUE(seats[1].at("driverFailed").asBool());
    EXPECT_THAT(seats[1].at("reason").asString(), HasSubstr("配置区校验错误"));
    // The run's own messages name the seat and what failed.
    bool named = false;
    // Value applies the matcher and gives a bool without recording a failure. One message naming
    // seat 2 is enough, so the results are joined with or.
    for (const auto& message : document.at("messages").asArray())
        named = named || ::testing::Value(message.at("text").asString() + message.dump(), HasSubstr("座子2"));
    EXPECT_TRUE(named);

    EXPECT_EQ(fuses(1), 0x00);
    EXPECT_EQ(fuses(2), 0x07);  // fuses left alone
    EXPECT_EQ(seatState(1).chip->userZones()[1][0], 0x0B);
    EXPECT_EQ(configByte(2, 0x0C), 0xFF);
    const auto log = logLines();
    // A seat that was tried and failed is logged with its reason, unlike the empty seat in
    // EmptySeatFailsWithoutALogLine.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].at("result").asString(), "failed");
    EXPECT_THAT(log[1].at("reason").asString(), HasSubstr("配置区校验错误"));
}

TEST_F(VelmarGangTest, GuardedSeatIsLeftOutWithExitFour)
{
    // 0xE8 is the attempt counter of the secure code. At 88 the guard leaves the seat out before a
    // code is presented, so the counter has to read 88 afterwards. Seat 2 is still programmed, yet
    // the run exits with 4.
    setConfigByte(3, 0xE8, 0x88);
    const auto document =
        velmarJson({"gang", master, "--seats", "2,3", "--secure-code", kFactorySecureCode, "--log", logFile}, 4);
    const auto& seats = document.at("seats").asArray();
    ASSERT_EQ(seats.size(), 2u);
    EXPECT_TRUE(seats[0].at("passed").asBool());
    EXPECT_TRUE(seats[1].at("guarded").asBool());
    EXPECT_FALSE(seats[1].at("run").asBool());
    EXPECT_EQ(configByte(3, 0xE8), 0x88);  // nothing presented to it
    EXPECT_EQ(configByte(3, 0x0C), 0xFF);
    EXPECT_EQ(configByte(2, 0x0C), 0xC0);
    // The guarded seat gets a record as well, although it was not run.
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(VelmarGangTest, WrongSecureCodeFailsTheSeatsWithExitFour)
{
    // The code has the right length, so this is not a usage error with exit code 2: it reaches the
    // chip, which refuses it, and the run exits with 4.
    const auto document = velmarJson({"gang", master, "--seats", "4", "--secure-code", "123456"}, 4);
    const auto& seat = document.at("seats").asArray().at(0);
    EXPECT_TRUE(seat.at("secureCodeRefused").asBool());
    EXPECT_FALSE(seat.at("passed").asBool());
    EXPECT_EQ(configByte(4, 0x0C), 0xFF);
}

TEST_F(VelmarGangTest, EmptySeatFailsWithoutALogLine)
{
    ASSERT_EQ(velmar({"sim", "remove", "--seat", "1"}).exitCode, 0);
    // The run goes on past the empty seat and programs seat 4. With no chip in seat 1 there is
    // nothing to record for it, so the log holds seat 4 alone.
    const ProcessResult result =
        velmar({"gang", master, "--seats", "1,4", "--secure-code", kFactorySecureCode, "--log", logFile});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_THAT(result.out, HasSubstr("座子1：未烧写："));
    EXPECT_THAT(result.out, HasSubstr("座子4：校验正确"));
    const auto log = logLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].at("seat").asNumber(), 4);
}

TEST_F(VelmarGangTest, UsageErrorsTouchNoSeat)
{
    // In order: fuses without --yes, no seats chosen, a seat beyond the four, a trailing comma, an
    // empty list, no secure code, a code too short, an absent file, and --seats together with
    // --seat. The case without a code depends on velmar() removing VELMAR_SECURE_CODE from the
    // environment.
    const std::vector<std::vector<std::string>> cases{
        {"gang", master, "--seats", "all", "--secure-code", kFactorySecureCode, "--blow-fuses"},
        {"gang", master, "--secure-code", kFactorySecureCode},
        {"gang", master, "--seats", "1,5", "--secure-code", kFactorySecureCode},
        {"gang", master, "--seats", "1,", "--secure-code", kFactorySecureCode},
        {"gang", master, "--seats", "", "--secure-code", kFactorySecureCode},
        {"gang", master, "--seats", "all"},
        {"gang", master, "--seats", "all", "--secure-code", "dd42"},
        {"gang", dir.file("absent.txt"), "--seats", "all", "--secure-code", kFactorySecureCode},
        {"gang", master, "--seats", "all", "--seat", "2", "--secure-code", kFactorySecureCode},
    };
    for (const auto& arguments : cases) {
        const ProcessResult result = velmar(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments[2] << " " << arguments.back() << "\n" << result.err;
    }
    // Checked once after the loop: had one of the commands programmed a chip or blown its fuses,
    // the change would still be there.
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(configByte(seat, 0x0C), 0xFF);
        EXPECT_EQ(fuses(seat), 0x07);
    }
}

TEST_F(VelmarGangTest, SimFaultsAreSetListedAndCleared)
{
    // The faults are looked at in three places: the command's own answer, the seat file, and the
    // listing made by a later process, where index 2 is seat 3.
    EXPECT_EQ(velmarJson({"sim", "fault", "--seat", "3", "fail-reads=4", "lose-chip=50"}, 0).at("faults").asString(),
              "fail-reads=4 lose-chip=50");
    EXPECT_EQ(seatState(3).faults.failReadsEvery, 4);
    EXPECT_EQ(seatState(3).faults.loseChipAfter, 50);
    EXPECT_EQ(velmarJson({"sim", "list"}, 0).at("seats").asArray()[2].at("faults").asString(),
              "fail-reads=4 lose-chip=50");
    // A period of 0 and a fault without its number are both refused as usage errors. "none" then
    // clears both faults, which leaves the seat equal to a default SeatFaults.
    EXPECT_EQ(velmar({"sim", "fault", "--seat", "3", "fail-reads=0"}).exitCode, 2);
    EXPECT_EQ(velmar({"sim", "fault", "--seat", "3", "lose-chip"}).exitCode, 2);
    EXPECT_EQ(velmar({"sim", "fault", "--seat", "3", "none"}).exitCode, 0);
    EXPECT_EQ(seatState(3).faults, sim::SeatFaults{});

    // A read that fails in the reader is a reader or chip failure.
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "2", "fail-reads=1"}).exitCode, 0);
    const ProcessResult read = velmar({"read", "--seat", "2"});
    EXPECT_EQ(read.exitCode, 3);
    EXPECT_THAT(read.err, HasSubstr("Read_Config_Zone"));
}

// All four seats at once: a seat that refuses writes and a seat whose chip is pulled in the
// middle of its run fail alone; the others pass and blow their fuses; every seat's log
// record is a whole line.
TEST_F(VelmarGangTest, ParallelSeatsFailAlone)
{
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "2", "refuse-writes"}).exitCode, 0);
    // The count lets seat 3 get some way into its run before its chip goes, so the loss comes
    // while the other seats are being worked on.
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "3", "lose-chip=30"}).exitCode, 0);
    const auto document = velmarJson({"gang", master, "--seats", "all", "--secure-code", kFactorySecureCode,
                                      "--user-zones", "--blow-fuses", "--yes", "--log", logFile, "--parallel"},
                                     1);
    EXPECT_EQ(document.at("passed").asNumber(), 2);
    EXPECT_EQ(document.at("failed").asNumber(), 2);
    const auto& seats = document.at("seats").asArray();
    ASSERT_EQ(seats.size(), 4u);
    // Indexes start at 0 and seats at 1: 0 and 3 are seats 1 and 4, the two without a fault.
    for (int index : {0, 3}) {
        EXPECT_TRUE(seats[index].at("passed").asBool()) << index;
        EXPECT_TRUE(seats[index].at("fusesBlown").asBool()) << index;
        EXPECT_EQ(fuses(index + 1), 0x00) << index;
        EXPECT_EQ(seatState(index + 1).chip->userZones()[1][0], 0x0B) << index;
        EXPECT_EQ(configByte(index + 1, 0x0C), 0xC0) << index;
    }
    for (int index : {1, 2}) {
        EXPECT_FALSE(seats[index].at("passed").asBool()) << index;
        EXPECT_FALSE(seats[index].at("fusesBlown").asBool()) << index;
    }
    // Seat 2 still has its chip, so its fuses can be read. Seat 3 lost its chip during the run,
    // and fuses() needs one in the seat.
    EXPECT_EQ(fuses(2), 0x07);
    const auto log = logLines();
    ASSERT_EQ(log.size(), 4u);
    // Parallel seats may finish in any order, so the records are counted by seat and not compared
    // by position. One for each seat rules out a missing or doubled record, which the total of
    // four would not show.
    std::array<int, 4> recorded{};
    for (const auto& line : log)
        recorded[static_cast<std::size_t>(line.at("seat").asNumber() - 1)] += 1;
    EXPECT_EQ(recorded, (std::array<int, 4>{1, 1, 1, 1}));
}
