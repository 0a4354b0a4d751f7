// A fixture with the simulated four-seat reader in a temporary folder, port open and chips
// powered, seen through a recording driver and a recording operator that share a transcript.
#pragma once

#include "config/ChipVerify.h"
#include "driver/HostReaderDriver.h"
#include "driver/sim/SimulatedTransport.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmar::test {

// The factory secure code of the AT88SC0104 that the simulated reader starts with.
inline constexpr std::uint8_t kFactorySecureCode[3] = {0xDD, 0x42, 0x97};

struct SimulatedSeat : ::testing::Test {
    TempDir dir;
    HostReaderDriver reader{std::make_unique<sim::SimulatedTransport>(dir.path())};
    SharedTranscript log = std::make_shared<Transcript>();
    RecordingDriver driver{log, &reader};
    RecordingOperator op{log};
    LastWrittenConfiguration lastWritten;

    void SetUp() override
    {
        ASSERT_EQ(reader.Open_Device(), 0);
        ASSERT_EQ(reader.SelectSeat(1), 0);
        ASSERT_EQ(reader.Chip_Power_On(), 0);
    }

    sim::EmulatedChip& chip(int seat = 1)
    {
        return *static_cast<sim::SimulatedTransport&>(reader.transport()).seat(seat).chip;
    }

    // Gives the chip in the seat a zone whose every byte from 0x00 to 0xEF is its own address,
    // apart from an unset configuration register and the secure code's counter (0xff), and
    // opens it with that secure code (e9eaeb), the way the chip's access rules ask.
    void seedAddressPattern(int seat = 1)
    {
        auto& zone = chip(seat).config();
        for (int a = 0; a < 0xF0; ++a)
            zone[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(a);
        zone[0x18] = 0xFF;
        zone[0xE8] = 0xFF;
        presentDirectly(seat, {0xE9, 0xEA, 0xEB});
    }

    // Presents a secure code to a seat past the recorder; the seat stays chosen.
    void presentDirectly(int seat, std::array<std::uint8_t, 3> code)
    {
        std::uint8_t counter = 0;
        ASSERT_EQ(reader.SelectSeat(seat), 0);
        ASSERT_EQ(reader.Verify_Password(7, 0, code.data(), &counter), 0);
    }

    // The hex text of zone bytes [address, address + length) of the chip in the seat.
    std::string zoneText(int address, int length, int seat = 1)
    {
        std::string text;
        static constexpr char kDigits[] = "0123456789abcdef";
        for (int a = address; a < address + length; ++a) {
            const std::uint8_t b = chip(seat).config()[static_cast<std::size_t>(a)];
            text += kDigits[b >> 4];
            text += kDigits[b & 15];
        }
        return text;
    }
};

}  // namespace velmar::test
