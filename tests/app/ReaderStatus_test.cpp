// The reader status that the main window shows: what each call that succeeded changes, that
// a failed call changes nothing, and how the status line reads.
#include "app/ReaderStatusText.h"
#include "driver/Status.h"
#include "driver/TrackedReaderDriver.h"
#include "support/RecordingDriver.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::test;

namespace {
// Answers every configuration read with zone byte 0x07 = 0x16 (AT88SC1616) in place.
class ChipWithType : public RecordingDriver {
public:
    using RecordingDriver::RecordingDriver;
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted, std::uint8_t* out) override
    {
        const int result = RecordingDriver::Read_Config_Zone(address, length, encrypted, out);
        if (result == status::kOk && address <= 7 && 7 < address + length)
            out[7 - address] = 0x16;
        return result;
    }
};

struct TrackedFixture : ::testing::Test {
    SharedTranscript log = std::make_shared<Transcript>();
    ChipWithType* recording = new ChipWithType(log);
    TrackedReaderDriver driver{std::unique_ptr<ReaderDriver>(recording)};
    int notices = 0;

    TrackedFixture()
    {
        driver.setListener([this](const ReaderState&) { ++notices; });
    }
    void readTypeByte()
    {
        std::uint8_t bytes[16] = {};
        driver.Read_Config_Zone(0x00, 16, 0, bytes);
    }
};
}  // namespace

TEST_F(TrackedFixture, FollowsTheCallsThatSucceeded)
{
    EXPECT_EQ(readerStatusText(driver.state()), "串口未打开 | 未选座子 | 芯片未上电 | 芯片：未读");
    driver.Open_Device();
    driver.SelectSeat(2);
    driver.Chip_Power_On();
    readTypeByte();
    EXPECT_EQ(readerStatusText(driver.state()), "串口已打开 | 座子2 | 芯片已上电 | 芯片：AT88SC1616");
    EXPECT_EQ(notices, 4);

    // Another seat holds another chip, unknown until read.
    driver.SelectSeat(4);
    EXPECT_EQ(driver.state().seat, 4);
    EXPECT_FALSE(driver.state().typeByte.has_value());
    // Reads that do not cover the type byte leave it unknown; calls that change nothing are silent.
    std::uint8_t bytes[8] = {};
    driver.Read_Config_Zone(0x08, 8, 0, bytes);
    driver.SelectSeat(4);
    EXPECT_EQ(notices, 5);

    driver.Chip_Power_Off();
    EXPECT_FALSE(driver.state().powered);
    driver.Close_Serial_Port(1);
    EXPECT_EQ(driver.state(), ReaderState{});
}

TEST_F(TrackedFixture, FailedCallsChangeNothing)
{
    driver.Open_Device();
    driver.SelectSeat(1);
    readTypeByte();
    const ReaderState before = driver.state();
    const int noticesBefore = notices;
    recording->injectFailure("SelectSeat", 0, status::kBadArgument);
    recording->injectFailure("Chip_Power_On", 0, status::kNoChip);
    recording->injectFailure("Close_Serial_Port", 0, status::kTransportError);
    recording->injectFailure("Read_Config_Zone", 0, status::kTransportError);
    EXPECT_EQ(driver.SelectSeat(3), status::kBadArgument);
    EXPECT_EQ(driver.Chip_Power_On(), status::kNoChip);
    EXPECT_EQ(driver.Close_Serial_Port(1), status::kTransportError);
    readTypeByte();
    EXPECT_EQ(driver.state(), before);
    EXPECT_EQ(notices, noticesBefore);
}
