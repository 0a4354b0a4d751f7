// Shared setup of the gang programming tests: a sample burn image, a recording driver over
// the simulated reader (or over nothing) and a recording operator in one transcript.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/HexText.h"
#include "driver/ChipTypes.h"
#include "driver/HostReaderDriver.h"
#include "driver/sim/SimulatedTransport.h"
#include "gang/GangBurnFields.h"
#include "gang/GangRun.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmar::test {

inline constexpr char kFactorySecureCode[] = "dd4297";  // AT88SC0104

// The sample configuration byte at a zone address: a pattern that gives every field its
// own value, except the registers that would change how the chip behaves and the attempts
// counters (left at ff, as a sound master file holds them) and the secure code, kept at the
// factory value so that a chip stays open to a second run.
inline bool isAttemptsCounter(int address)
{
    return address >= 0xB0 && address < 0xF0 && (address - 0xB0) % 4 == 0;
}

inline std::uint8_t sampleByte(int address)
{
    if (address == 0x18 || (address >= 0x20 && address <= 0x27) || isAttemptsCounter(address))
        return 0xFF;
    if (address >= 0xE9 && address <= 0xEB)
        return std::array<std::uint8_t, 3>{0xDD, 0x42, 0x97}[static_cast<std::size_t>(address - 0xE9)];
    return static_cast<std::uint8_t>(address * 7 + 3);
}

inline std::string sampleHex(int address, int length)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < length; ++i)
        bytes.push_back(sampleByte(address + i));
    return toHex(bytes);
}

// The sample image's configuration bytes: made up, but for the answer to reset, which is the
// simulated reader's AT88SC0104's (a file for another type is refused).
inline std::string sampleConfigHex(int address, int length)
{
    if (address == 0x00)
        return toHex(chip::kChipTypes[0].answerToReset);
    return sampleHex(address, length);
}

inline std::string sampleUserZone(int zone)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 32; ++i)
        bytes.push_back(static_cast<std::uint8_t>(0x40 + 32 * zone + i));
    return toHex(bytes);
}

// Every field at full width, in lower case.
inline BurnImage sampleImage()
{
    BurnImage image;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        if (kConfigFields[i].written)
            image.config.fields[i] = sampleConfigHex(kConfigFields[i].address, kConfigFields[i].length);
    }
    for (int zone = 0; zone < 4; ++zone)
        image.userZones[static_cast<std::size_t>(zone)] = sampleUserZone(zone);
    return image;
}

inline std::string sampleBurnFile()
{
    return composeBurnFile(sampleImage());
}

inline GangRunRequest seatsRequest(std::initializer_list<int> seats, bool userZones = false, bool fuses = false)
{
    GangRunRequest request;
    request.adminPassword = kFactorySecureCode;
    for (int seat : seats)
        request.seats[static_cast<std::size_t>(seat - 1)] = true;
    request.userZoneToo = userZones;
    request.blowFuses = fuses;
    return request;
}

// A run against a recording driver; over the simulated reader when withChips is set.
class GangFixture : public ::testing::Test {
protected:
    explicit GangFixture(bool withChips = true)
    {
        if (withChips) {
            m_reader = std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(dir.file("sim")));
            EXPECT_EQ(m_reader->Open_Device(), 0);
            EXPECT_EQ(m_reader->Chip_Power_On(), 0);
        }
        driver = std::make_unique<RecordingDriver>(log, m_reader.get());
    }

    // Loads a burn file with these bytes into the gang burn fields; the transcript starts afresh.
    void load(const std::string& bytes)
    {
        writeFile(dir.file("burn.txt"), bytes);
        op.fileChoices.push_back(dir.file("burn.txt"));
        chooseGangBurnFilePath(fields, op);
        ASSERT_TRUE(loadGangBurnFields(fields, op));
        log->clear();
    }

    // The run, with the fuse question answered beforehand; without chips the counters count
    // as checked, since the recorder reads zeros for them.
    GangRunReport run(GangRunRequest request)
    {
        request.fusesConfirmed = true;
        request.attemptsChecked = !m_reader;
        return OnStartBurn(*driver, op, fields, request);
    }

    Transcript lines(std::string_view prefix) const { return linesStartingWith(*log, prefix); }

    // The simulated chip's fuse byte in a seat.
    std::uint8_t fuseByte(int seat)
    {
        std::uint8_t fuse = 0xAA;
        EXPECT_EQ(m_reader->SelectSeat(seat), 0);
        EXPECT_EQ(m_reader->Read_Fuse(&fuse), 0);
        return fuse;
    }

    // A byte of the simulated chip's configuration zone in a seat.
    std::uint8_t configByte(int seat, int address)
    {
        std::uint8_t byte = 0xAA;
        EXPECT_EQ(m_reader->SelectSeat(seat), 0);
        EXPECT_EQ(m_reader->Read_Config_Zone(static_cast<std::uint8_t>(address), 1, 0, &byte), 0);
        return byte;
    }

    TempDir dir;
    SharedTranscript log = std::make_shared<Transcript>();
    RecordingOperator op{log};
    GangBurnFields fields;                       // the program's, as the window program keeps them
    std::unique_ptr<HostReaderDriver> m_reader;  // the simulated reader, or none
    std::unique_ptr<RecordingDriver> driver;
};

// Without chips: every driver call succeeds and reads give zeros.
class GangRecorderFixture : public GangFixture {
protected:
    GangRecorderFixture() : GangFixture(false)
    {
        driver->answerConfigRead(0x07, {chip::kChipTypes[0].typeByte});  // the sample image's type
    }
};

}  // namespace velmar::test
