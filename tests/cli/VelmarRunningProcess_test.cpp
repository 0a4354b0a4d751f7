// velmar gang as a running process: a second process on the same simulated reader, and a
// signal in the middle of a seat.
#include "ChildProcess.h"
#include "VelmarFixture.h"
#include "support/WaitFor.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;

class VelmarRunningGangTest : public VelmarMasterTest {
protected:
    std::string logFile = dir.file("gang.log");
    std::string childOutput = dir.file("child.txt");
    ChildProcess child;

    // The master with user zone 1 changed as well.
    void SetUp() override
    {
        VelmarMasterTest::SetUp();
        setMasterUserZone(1, "0badcafe");
    }

    // A four-seat gang run with user zones (2.4 s of pauses a seat) and fuses.
    void startGang()
    {
        ASSERT_TRUE(child.start(VELMAR_EXECUTABLE,
                                {"--reader", "sim:" + simFolder, "gang", master, "--seats", "all", "--user-zones",
                                 "--blow-fuses", "--yes", "--log", logFile, "--secure-code", kFactorySecureCode},
                                childOutput));
    }

    // Seat 1's user zone 1 written, its configuration not yet: the middle of the seat.
    bool seatOneHalfDone() const
    {
        const auto state = seatState(1);
        return state.chip && state.chip->userZones()[1][0] == 0x0B && state.chip->config()[0x0C] != 0xC0;
    }
};

TEST_F(VelmarRunningGangTest, ASecondProcessFindsTheReaderBusyAndNamesItsHolder)
{
    startGang();
    ASSERT_TRUE(waitFor([&] { return !readFile(simFolder + "/reader.lock").empty(); }));
    const std::string holder = "velmar（进程 " + std::to_string(child.pid()) + "）";

    const ProcessResult second = velmar({"detect"});
    EXPECT_EQ(second.exitCode, 3) << second.out;
    EXPECT_THAT(second.err, HasSubstr("读写器正被其他程序使用"));
    EXPECT_THAT(second.err, HasSubstr(simFolder));
    EXPECT_THAT(second.err, HasSubstr(holder));

    // A fault set by hand during the run would be lost when the run saves the seat.
    const ProcessResult fault = velmar({"sim", "fault", "--seat", "2", "refuse-writes"});
    EXPECT_EQ(fault.exitCode, 3);
    EXPECT_THAT(fault.err, HasSubstr(holder));
    EXPECT_FALSE(seatState(2).faults.refuseWrites);

    child.stop(30000);
    EXPECT_EQ(velmar({"detect"}).exitCode, 0);
}

struct InterruptCase {
    int signal;
    int exitCode;
};

class VelmarInterruptTest : public VelmarRunningGangTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(VelmarInterruptTest, FinishesTheSeatInProgressRecordsItAndNamesTheRest)
{
    startGang();
    ASSERT_TRUE(waitFor([&] { return seatOneHalfDone(); }));
    ASSERT_EQ(::kill(child.pid(), GetParam().signal), 0);
    const auto exitCode = child.waitForExit(30000);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, GetParam().exitCode);

    // Seat 1 went through to its fuses; the others were not touched.
    EXPECT_EQ(configByte(1, 0x0C), 0xC0);
    EXPECT_EQ(fuses(1), 0x00);
    for (int seat = 2; seat <= 4; ++seat) {
        EXPECT_NE(configByte(seat, 0x0C), 0xC0) << seat;
        EXPECT_EQ(fuses(seat), 0x07) << seat;
    }
    const auto lines = linesOf(readFile(logFile));
    ASSERT_EQ(lines.size(), 1u);
    const auto record = parseJson(lines[0]);
    EXPECT_EQ(record.at("seat").asNumber(), 1);
    EXPECT_EQ(record.at("result").asString(), "passed");
    const std::string output = readFile(childOutput);
    EXPECT_THAT(output, HasSubstr("座子1：校验正确，熔丝已烧"));
    EXPECT_THAT(output, HasSubstr("没有烧写的座子：2、3、4"));
}

INSTANTIATE_TEST_SUITE_P(Signals, VelmarInterruptTest,
                         ::testing::Values(InterruptCase{SIGINT, 130}, InterruptCase{SIGTERM, 143}));

TEST_F(VelmarRunningGangTest, ASecondSignalStopsAtOnceAndNamesTheChipLeftOpen)
{
    startGang();
    ASSERT_TRUE(waitFor([&] { return seatOneHalfDone(); }));
    ASSERT_EQ(::kill(child.pid(), SIGINT), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(::kill(child.pid(), SIGINT), 0);
    const auto exitCode = child.waitForExit(30000);
    ASSERT_TRUE(exitCode.has_value());
    // Ended in the middle of the seat: its configuration was never written.
    EXPECT_NE(configByte(1, 0x0C), 0xC0);
    // The chip had no fuses begun; its record is open, and named.
    EXPECT_EQ(*exitCode, 6);
    EXPECT_THAT(readFile(childOutput), HasSubstr("座子 1，编号 "));
    EXPECT_THAT(readFile(childOutput), HasSubstr("：记录未结束，状态 writing"));
}

// A supervisor or `tee` reading the output sees each line when it is said, not when the run
// ends: with seat 1 held half fused, the line said before the chip is already in the file.
TEST_F(VelmarRunningGangTest, EachLineReachesAFileWhenItIsSaid)
{
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "1", "hold-fuses"}).exitCode, 0);
    ASSERT_TRUE(child.start(VELMAR_EXECUTABLE,
                            {"--reader", "sim:" + simFolder, "gang", master, "--seats", "1", "--blow-fuses", "--yes",
                             "--secure-code", kFactorySecureCode, "--records", dir.file("records.sqlite"), "--job",
                             "lot-o", "--serial-start", "86000000000000"},
                            childOutput));
    ASSERT_TRUE(waitFor([&] { return fuses(1) == 0x06; }));
    EXPECT_THAT(readFile(childOutput), HasSubstr("编号系列：批次 lot-o"));
    for (const std::uint8_t next : {0x04, 0x00}) {
        releaseSeat(1);
        ASSERT_TRUE(waitFor([&] { return fuses(1) == next; }));
    }
    releaseSeat(1);
    const auto exitCode = child.waitForExit(30000);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0) << readFile(childOutput);
}

// The production log's file: a torn last line, a target that is no regular file, a record
// that cannot be written.
using VelmarGangLogTest = VelmarRunningGangTest;

TEST_F(VelmarGangLogTest, TornLastLineIsNamedAndTheNextRecordStartsOnItsOwnLine)
{
    writeFile(logFile, "{\"time\":\"2026-12-16T10:00:00Z\",\"command\":\"ga");
    const ProcessResult result =
        velmar({"gang", master, "--seats", "1", "--log", logFile, "--secure-code", kFactorySecureCode});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("最后一行不完整"));
    EXPECT_THAT(result.err, HasSubstr(logFile));
    const auto lines = linesOf(readFile(logFile));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(parseJson(lines[1]).at("seat").asNumber(), 1);
}

TEST_F(VelmarGangLogTest, FifoIsRefusedWithoutHangingBeforeAnyChip)
{
    const std::string fifo = dir.file("log.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(child.start(VELMAR_EXECUTABLE,
                            {"--reader", "sim:" + simFolder, "gang", master, "--seats", "1", "--log", fifo,
                             "--secure-code", kFactorySecureCode},
                            childOutput));
    const auto exitCode = child.waitForExit(5000);
    ASSERT_TRUE(exitCode.has_value()) << "velmar hangs on a FIFO";
    EXPECT_EQ(*exitCode, 2);
    EXPECT_THAT(readFile(childOutput), HasSubstr("不是普通文件"));
    EXPECT_NE(configByte(1, 0x0C), 0xC0);
}

TEST_F(VelmarGangLogTest, RecordThatCannotBeWrittenStopsTheRunBeforeTheNextSeat)
{
    // The log already fills the file size limit that the shell sets for velmar; the limit
    // leaves room for the record database that the run creates.
    constexpr std::size_t kLimitBytes = 1024 * 512;
    writeFile(logFile, std::string(kLimitBytes - 1, 'x') + "\n");
    const ProcessResult result =
        runProcess("/bin/sh", {"-c", "ulimit -f 1024; trap '' XFSZ; exec \"$0\" \"$@\"", VELMAR_EXECUTABLE, "--reader",
                               "sim:" + simFolder, "gang", master, "--seats", "1,2", "--log", logFile, "--secure-code",
                               kFactorySecureCode});
    // Seat 1's chip has its record and no log line: named, with exit 5.
    EXPECT_EQ(result.exitCode, 5) << result.err;
    EXPECT_THAT(result.err, HasSubstr("日志写入失败"));
    EXPECT_THAT(result.err, HasSubstr("没有烧写的座子：2"));
    EXPECT_THAT(result.err, HasSubstr("座子 1，编号 ffffffffffffff：没有日志行"));
    EXPECT_EQ(configByte(1, 0x0C), 0xC0);
    EXPECT_NE(configByte(2, 0x0C), 0xC0);
    EXPECT_EQ(readFile(logFile).size(), kLimitBytes);
}
