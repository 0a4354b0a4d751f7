// The simulated reader: port, seat and power rules, and state that survives a new reader.
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/sim/SimulatedTransport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace velmar;
using velmar::test::TempDir;

namespace {
std::unique_ptr<HostReaderDriver> simulatedReader(const std::string& folder)
{
    return std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(folder));
}

struct SimFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<HostReaderDriver> reader = simulatedReader(dir.path());

    void openAndPower()
    {
        ASSERT_EQ(reader->Open_Device(), 0);
        ASSERT_EQ(reader->Chip_Power_On(), 0);
        ASSERT_EQ(reader->SelectSeat(1), 0);
    }
};
}  // namespace

TEST_F(SimFixture, ChipOperationsNeedOpenPortAndPower)
{
    std::uint8_t buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(reader->Read_Config_Zone(0x00, 4, 0, buffer), status::kPortNotOpen);
    ASSERT_EQ(reader->Open_Device(), 0);
    EXPECT_EQ(reader->Read_Config_Zone(0x00, 4, 0, buffer), status::kNotPowered);
    EXPECT_EQ(buffer[0], 0xAA);  // out-buffers untouched on failure
    ASSERT_EQ(reader->Chip_Power_On(), 0);
    EXPECT_EQ(reader->Read_Config_Zone(0x00, 4, 0, buffer), 0);
    EXPECT_EQ(buffer[0], 0x3B);
    reader->Close_Serial_Port(1);
    EXPECT_EQ(reader->Read_Config_Zone(0x00, 4, 0, buffer), status::kPortNotOpen);
}

TEST_F(SimFixture, IfDeviceAndSeatRange)
{
    EXPECT_EQ(reader->IfDevice(), 0);
    EXPECT_EQ(reader->SelectSeat(0), status::kBadArgument);
    EXPECT_EQ(reader->SelectSeat(5), status::kBadArgument);
    EXPECT_EQ(reader->SelectSeat(4), 0);
}

TEST_F(SimFixture, FreshChipHasItsFactoryContent)
{
    openAndPower();
    std::uint8_t atr[8] = {};
    ASSERT_EQ(reader->Read_Config_Zone(0x00, 8, 0, atr), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(atr, atr + 8),
              (std::vector<std::uint8_t>{0x3B, 0xB2, 0x11, 0x00, 0x10, 0x80, 0x00, 0x01}));
    std::uint8_t fuse = 0;
    ASSERT_EQ(reader->Read_Fuse(&fuse), 0);
    EXPECT_EQ(fuse, 0x07);
}

TEST_F(SimFixture, EmptySeatFails)
{
    openAndPower();
    {
        sim::SimulatedTransport transport(dir.path());
        ASSERT_TRUE(transport.load(nullptr));
        transport.seat(2).chip.reset();
        ASSERT_TRUE(transport.save(2, nullptr));
    }
    reader = simulatedReader(dir.path());
    openAndPower();
    ASSERT_EQ(reader->SelectSeat(2), 0);
    std::uint8_t byte = 0x55;
    EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, &byte), status::kNoChip);
    EXPECT_EQ(byte, 0x55);
}

TEST_F(SimFixture, StateSurvivesANewReaderOnTheSameFolder)
{
    openAndPower();
    const std::uint8_t data[] = {0x12, 0x34};
    ASSERT_EQ(reader->Select_Zone(0, 1), 0);
    ASSERT_EQ(reader->Write_User_Zone(4, 2, 0, 0, data), 0);
    reader = simulatedReader(dir.path());
    openAndPower();
    ASSERT_EQ(reader->Select_Zone(0, 1), 0);
    std::uint8_t back[2] = {};
    ASSERT_EQ(reader->Read_User_Zone(4, 2, 0, back), 0);
    EXPECT_EQ(back[0], 0x12);
    EXPECT_EQ(back[1], 0x34);
}

TEST_F(SimFixture, TornWriteLeavesThePreviousStateIntact)
{
    openAndPower();
    // A crash during a save leaves at most a stray temporary file beside the seat file.
    std::ofstream(dir.file("seat1.chip.Ab12Cd")) << "type AT88SC01";
    reader = simulatedReader(dir.path());
    openAndPower();
    std::uint8_t atr[1] = {};
    EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, atr), 0);
    EXPECT_EQ(atr[0], 0x01);
}

TEST_F(SimFixture, CorruptSeatFileRefusesToOpen)
{
    openAndPower();
    std::ofstream(dir.file("seat3.chip")) << "type AT88SC9999\n";
    reader = simulatedReader(dir.path());
    EXPECT_EQ(reader->Open_Device(), status::kTransportError);
}

TEST_F(SimFixture, AChipWithSixteenZonesSurvivesANewReader)
{
    // Zones 10 to 15 are numbered in decimal in the seat file, and read back so.
    sim::SimulatedTransport transport(dir.path());
    ASSERT_TRUE(transport.load(nullptr));
    transport.seat(2).chip.emplace(sim::kChipTypes[4]);
    transport.seat(2).chip->userZones()[15][0] = 0x5A;
    ASSERT_TRUE(transport.save(2, nullptr));

    sim::SimulatedTransport reloaded(dir.path());
    std::string error;
    ASSERT_TRUE(reloaded.load(&error)) << error;
    ASSERT_TRUE(reloaded.seat(2).chip);
    EXPECT_EQ(reloaded.seat(2).chip->userZones()[15][0], 0x5A);
}
