// A second SIGTERM while a station's chip has its fuses half blown: the fuses are finished
// and the chip recorded before the process ends, the chip is named, and the exit code says
// the run was cut short.
#include "ChildProcess.h"
#include "VelmarFixture.h"
#include "support/WaitFor.h"

#include <gmock/gmock.h>

#include <csignal>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;

class VelmarSecondSignalTest : public VelmarMasterTest {
protected:
    std::string records = dir.file("records.sqlite");
    std::string logFile = dir.file("station.log");
    std::string output = dir.file("station.txt");
    ChildProcess station;

    // A station on seat 1 at the hardware's pace, with serial numbers and fuses.
    void startStation()
    {
        ASSERT_TRUE(
            station.start(VELMAR_EXECUTABLE,
                          {"--reader", "sim:" + simFolder + "?timing=real", "station", master, "--program-seated",
                           "--seats", "1", "--blow-fuses", "--yes", "--secure-code", kFactorySecureCode, "--records",
                           records, "--job", "lot-s", "--serial-start", "86000000000000", "--log", logFile},
                          output));
    }

    bool said(const std::string& text) const { return readFile(output).find(text) != std::string::npos; }
};

TEST_F(VelmarSecondSignalTest, FusesBeingBlownAreFinishedRecordedAndNamed)
{
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "1", "hold-fuses"}).exitCode, 0);
    startStation();
    // FAB blown, the seat held there: the chip is half fused.
    ASSERT_TRUE(waitFor([&] { return fuses(1) == 0x06; }));
    ASSERT_EQ(::kill(station.pid(), SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return said("正在停止"); }));
    ASSERT_EQ(::kill(station.pid(), SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return said("再次收到停止信号"); }));
    // The process waits for the chip's fuses: each one goes on when the seat is released.
    for (const std::uint8_t next : {0x04, 0x00}) {
        releaseSeat(1);
        ASSERT_TRUE(waitFor([&] { return fuses(1) == next; }));
    }
    releaseSeat(1);
    const auto exitCode = station.waitForExit(30000);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 6) << readFile(output);

    EXPECT_THAT(readFile(output), HasSubstr("座子 1，编号 86000000000000：熔丝已烧完，记录已结束"));
    const auto rows =
        velmarJson({"records", "list", "--records", records, "--job", "lot-s"}, 0).at("records").asArray();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("result").asString(), "passed");
    const auto lines = linesOf(readFile(logFile));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(parseJson(lines[0]).at("result").asString(), "passed");
}
