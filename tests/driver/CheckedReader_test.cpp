// The checked way to call the reader: every operation reaches the driver behind it and a
// failure carries the operation's own name, the arguments given for that call only, and
// the shapes in which failures reach the operator.
#include "driver/CheckedReader.h"
#include "driver/ReaderFailureReport.h"
#include "driver/Status.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace velmar {
namespace {

using test::RecordingDriver;
using test::RecordingOperator;
using test::SharedTranscript;
using test::Transcript;

// Pairs an operation's name with a call to it. The call takes the ReaderDriver interface, so it
// can run through the CheckedReader under test.
struct OperationCase {
    const char* name;
    std::function<int(ReaderDriver&)> call;
};

// Shared buffers that give the operations valid memory to read from and write to. No test looks at
// their contents.
std::array<std::uint8_t, 16> in{};
std::array<std::uint8_t, 16> a{}, b{}, c{};

// The name must match the method exactly, because it selects the failure to inject and is compared
// with both the transcript and the failure text. An operation left out of this table is not
// covered by the two tests that loop over it.
const OperationCase kOperations[] = {
    {"Open_Device", [](ReaderDriver& d) { return d.Open_Device(); }},
    {"Close_Serial_Port", [](ReaderDriver& d) { return d.Close_Serial_Port(1); }},
    {"SelectSeat", [](ReaderDriver& d) { return d.SelectSeat(2); }},
    {"Chip_Power_On", [](ReaderDriver& d) { return d.Chip_Power_On(); }},
    {"Chip_Power_Off", [](ReaderDriver& d) { return d.Chip_Power_Off(); }},
    {"IfDevice", [](ReaderDriver& d) { return d.IfDevice(); }},
    {"Read_Config_Zone", [](ReaderDriver& d) { return d.Read_Config_Zone(0x40, 8, 0, a.data()); }},
    {"Write_Config_Zone", [](ReaderDriver& d) { return d.Write_Config_Zone(0x40, 8, 0, 0, in.data()); }},
    {"Select_Zone", [](ReaderDriver& d) { return d.Select_Zone(0, 1); }},
    {"Read_User_Zone", [](ReaderDriver& d) { return d.Read_User_Zone(0, 8, 0, a.data()); }},
    {"Write_User_Zone", [](ReaderDriver& d) { return d.Write_User_Zone(0, 8, 1, 0, in.data()); }},
    {"Small_Write_User_Zone", [](ReaderDriver& d) { return d.Small_Write_User_Zone(0, 8, 0, 0, in.data()); }},
    {"Read_Fuse", [](ReaderDriver& d) { return d.Read_Fuse(a.data()); }},
    {"Write_Fuse", [](ReaderDriver& d) { return d.Write_Fuse(6); }},
    {"Verify_Password", [](ReaderDriver& d) { return d.Verify_Password(7, 0, in.data(), a.data()); }},
    {"ComputeGc", [](ReaderDriver& d) { return d.ComputeGc(1, in.data(), a.data()); }},
    {"Init_Auth", [](ReaderDriver& d) { return d.Init_Auth(in.data(), in.data(), in.data()); }},
    {"Authenticate_op", [](ReaderDriver& d) { return d.Authenticate_op(0, in.data(), a.data(), b.data(), c.data()); }},
    {"Reset_Crypto", [](ReaderDriver& d) { return d.Reset_Crypto(a.data()); }},
};

TEST(CheckedReader, EveryOperationReachesItsOwnCallAndFailsUnderItsName)
{
    for (const OperationCase& operation : kOperations) {
        SCOPED_TRACE(operation.name);
        auto log = std::make_shared<Transcript>();
        RecordingDriver driver(log);
        // The 1 makes the first call of this operation fail; each round has a new driver, so
        // counting starts afresh.
        driver.injectFailure(operation.name, 1, status::kNotSupported);
        CheckedReader reader(driver);

        EXPECT_EQ(operation.call(reader), status::kNotSupported);
        // Exactly one entry means the reader passed the call on once and made no other call of its
        // own.
        ASSERT_EQ(log->size(), 1u);
        // An entry looks like "Chip_Power_On()", so the part before the parenthesis is the name of
        // the operation that arrived.
        EXPECT_EQ(log->front().substr(0, log->front().find('(')), operation.name);
        // No arguments were named for the call, so the text has the bare name without parentheses.
        EXPECT_EQ(reader.lastFailure(), std::string(operation.name) + " 失败：状态 -11（不支持该操作）");
    }
}

TEST(CheckedReader, SuccessNotesNothing)
{
    auto log = std::make_shared<Transcript>();
    RecordingDriver driver(log);
    CheckedReader reader(driver);
    for (const OperationCase& operation : kOperations)
        EXPECT_EQ(operation.call(reader), status::kOk) << operation.name;
    EXPECT_FALSE(reader.failed());
}

TEST(CheckedReader, ArgumentsNameOnlyTheNextCall)
{
    auto log = std::make_shared<Transcript>();
    RecordingDriver driver(log);
    // Here the 0 makes both calls below fail, where a positive number would pick out a single one.
    driver.injectFailure("SelectSeat", 0, status::kNoChip);
    CheckedReader reader(driver);

    // The first value appears in the parentheses and the second in front of the name, giving "座子
    // SelectSeat(3)". The next call passes 4 but was given no names, so its line shows neither a
    // label nor a number.
    reader.naming("3", "座子").SelectSeat(3);
    reader.SelectSeat(4);

    EXPECT_EQ(reader.failures().lines(), "座子 SelectSeat(3) 失败：状态 -2（座子上没有芯片）\n"
                                         "SelectSeat 失败：状态 -2（座子上没有芯片）");
}

TEST(CheckedReader, CountedLinesNameEachCallAndStatusOnceInTheOrderTheyFirstFailed)
{
    // Call and status together form the key. Write_Config_Zone with -6 is noted three times and
    // becomes one line ending in 共3次, while the same call with -10 gets its own line. A failure
    // that happened once carries no count, and the repeats do not move a line from its first
    // position.
    ReaderFailures failures;
    failures.note("Write_Config_Zone", status::kNotAuthorised);
    failures.note("Read_Config_Zone", status::kNoChip);
    failures.note("Write_Config_Zone", status::kNotAuthorised);
    failures.note("Write_Config_Zone", status::kTransportError);
    failures.note("Write_Config_Zone", status::kNotAuthorised);

    EXPECT_EQ(failures.countedLines(), "Write_Config_Zone 失败：状态 -6（芯片拒绝：未授权或密码、认证错误），共3次\n"
                                       "Read_Config_Zone 失败：状态 -2（座子上没有芯片）\n"
                                       "Write_Config_Zone 失败：状态 -10（通信错误）");
}

// One scenario with the text expected from each of the two report functions, which word the same
// failures differently.
struct ReportCase {
    const char* what;
    std::vector<int> statuses;  // of two reads; 0 succeeds
    std::string message;        // what reportFailures shows
    std::string singleMessage;  // what reportFailure shows for the last failure
};

TEST(ReaderFailureReport, TheOperatorHearsTheCauseOnceAndTheCallsInTheDetails)
{
    const std::string notOpen = "Read_Fuse 失败：状态 -1（串口未打开）";
    const std::string noChip = "Read_Fuse 失败：状态 -2（座子上没有芯片）";
    // Only when every failure is the closed port does the advice to open it become the headline,
    // with the caller's title moved into the details. With mixed causes the caller's title stays
    // in front. The single report goes by the last failure, so in the second case it still shows
    // the first read although the second succeeded.
    const ReportCase cases[] = {
        {"port not open",
         {status::kPortNotOpen, status::kPortNotOpen},
         "message 请先打开串口 | 读失败\n" + notOpen + "\n" + notOpen,
         "message 请先打开串口 | " + notOpen},
        {"another cause",
         {status::kNoChip, status::kOk},
         "message 读失败 | " + noChip,
         "message 操作失败：座子上没有芯片 | " + noChip},
        {"mixed causes",
         {status::kPortNotOpen, status::kNoChip},
         "message 读失败 | " + notOpen + "\n" + noChip,
         "message 操作失败：座子上没有芯片 | " + noChip},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto log = std::make_shared<Transcript>();
        RecordingDriver driver(log);
        // Calls are counted from 1, so index 0 is the first read. For the statuses {no chip, ok}
        // only call 1 is set to fail.
        for (std::size_t i = 0; i < c.statuses.size(); ++i)
            if (c.statuses[i] != status::kOk)
                driver.injectFailure("Read_Fuse", static_cast<int>(i) + 1, c.statuses[i]);
        CheckedReader reader(driver);
        std::uint8_t fuses = 0;
        // The returned statuses can be ignored, because the reader collects the failures itself.
        for (std::size_t i = 0; i < c.statuses.size(); ++i)
            reader.Read_Fuse(&fuses);

        // The operator writes to its own transcript, so the driver's entries do not mix with the
        // messages compared below.
        auto shown = std::make_shared<Transcript>();
        RecordingOperator op(shown);
        reportFailures(op, "读失败", reader.failures());
        // false tells the caller that a failure was shown.
        EXPECT_FALSE(reportFailure(op, reader));
        EXPECT_EQ(*shown, (Transcript{c.message, c.singleMessage}));
    }
}

TEST(ReaderFailureReport, NothingIsShownWhenEveryCallSucceeded)
{
    auto log = std::make_shared<Transcript>();
    RecordingDriver driver(log);
    CheckedReader reader(driver);
    reader.Chip_Power_On();
    // Driver and operator share one log here, so a message shown by mistake would appear as a
    // second entry after the call.
    RecordingOperator op(log);
    EXPECT_TRUE(reportFailure(op, reader));
    EXPECT_EQ(*log, Transcript{"Chip_Power_On()"});
}

}  // namespace
}  // namespace velmar
