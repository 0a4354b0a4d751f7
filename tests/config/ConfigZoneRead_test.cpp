// Reading the configuration zone and naming the chip type, against the simulated reader.
#include "config/ConfigZoneRead.h"

#include "SimulatedSeat.h"
#include "common/Messages.h"
#include "driver/Status.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::test;

namespace {
// Reads the whole configuration zone of the simulated chip into image and checks the fields, the
// return value and the order of everything logged. Driver calls, progress, wait state, messages
// and the show callback all write to one log, so a single comparison can prove their sequence.
// Tests seed the chip, and where needed inject a failure or close the port, before calling read().
// The card type lookup is separate and reads just one byte.
struct ConfigZoneRead : SimulatedSeat {
    ConfigImage image;

    bool read()
    {
        return readConfigZone(driver, op, image, [this] { log->push_back("show fields"); });
    }
};
}  // namespace

TEST_F(ConfigZoneRead, FifteenReadsWithProgressAndTheirMessage)
{
    seedAddressPattern();
    EXPECT_TRUE(read());
    // The order matters as much as the calls: fields are shown once midway and once at the end,
    // progress returns to 0 before the second showing, and the message comes only after the wait
    // state is off. Bytes 0x18 to 0x1F are fetched twice, by the 16-byte read at 0x10 and the
    // 8-byte read at 0x18.
    const Transcript expected = {
        "wait on",
        "range 1169 0 5",
        "progress 1169 0",
        "Read_Config_Zone(0x00, 16, 0)",
        "Read_Config_Zone(0x10, 16, 0)",
        "Read_Config_Zone(0x18, 8, 0)",
        "progress 1169 1",
        "Read_Config_Zone(0x20, 8, 0)",
        "Read_Config_Zone(0x40, 16, 0)",
        "Read_Config_Zone(0x50, 16, 0)",
        "Read_Config_Zone(0x60, 16, 0)",
        "progress 1169 2",
        "Read_Config_Zone(0x70, 16, 0)",
        "Read_Config_Zone(0x80, 16, 0)",
        "Read_Config_Zone(0x90, 16, 0)",
        "Read_Config_Zone(0xA0, 16, 0)",
        "Read_Config_Zone(0xB0, 16, 0)",
        "show fields",
        "progress 1169 3",
        "Read_Config_Zone(0xC0, 16, 0)",
        "Read_Config_Zone(0xD0, 16, 0)",
        "progress 1169 4",
        "Read_Config_Zone(0xE0, 16, 0)",
        "progress 1169 5",
        "progress 1169 0",
        "show fields",
        "wait off",
        std::string("message ") + msg::kReadDone,
    };
    EXPECT_EQ(*log, expected);
}

TEST_F(ConfigZoneRead, EveryFieldTakesExactlyItsOwnBytes)
{
    seedAddressPattern();
    ASSERT_TRUE(read());
    // These literals catch a wrong address in the field table, which the loop below cannot, as it
    // takes its addresses from that same table. The seeded bytes equal their addresses except
    // where ff is expected, at 0x18 and 0xE8.
    const std::pair<ConfigFieldId, const char*> samples[] = {
        {ConfigFieldId::AnswerToReset, "0001020304050607"},
        {ConfigFieldId::CardManufacturerCode, "0c0d0e0f"},
        {ConfigFieldId::LotHistoryCode, "1011121314151617"},
        {ConfigFieldId::DeviceConfigurationRegister, "ff"},
        {ConfigFieldId::IdentificationNumber, "191a1b1c1d1e1f"},
        {ConfigFieldId::PR3, "27"},
        {ConfigFieldId::IssuerCode, "404142434445464748494a4b4c4d4e4f"},
        {ConfigFieldId::AAC3, "80"},
        {ConfigFieldId::C3, "81828384858687"},
        {ConfigFieldId::S3, "88898a8b8c8d8e8f"},
        {ConfigFieldId::G3, "a8a9aaabacadaeaf"},
        {writeCounter(7), "ff"},
        {writePassword(7), "e9eaeb"},
        {readCounter(7), "ec"},
        {readPassword(7), "edeeef"},
    };
    for (const auto& [field, text] : samples)
        EXPECT_EQ(image[field], text) << configField(field).name;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i)
        EXPECT_EQ(image.fields[i], zoneText(kConfigFields[i].address, kConfigFields[i].length))
            << kConfigFields[i].name;
}

TEST_F(ConfigZoneRead, FieldsShownMidwayHoldTheFirstPasswordSetOnly)
{
    seedAddressPattern();
    std::string midway0, midway1;
    readConfigZone(driver, op, image, [&] {
        // Only the first showing is captured. The added bar keeps both strings non-empty even when
        // a field is empty, so the second showing cannot overwrite them.
        if (midway0.empty() && midway1.empty()) {
            midway0 = image[writePassword(0)] + "|";
            midway1 = image[writePassword(1)] + "|";
        }
    });
    EXPECT_EQ(midway0, "b1b2b3|");
    // The read at 0xB0 already brings in the bytes of set 1, whose write password starts at 0xB9,
    // but its fields must not be filled until after the midway showing.
    EXPECT_EQ(midway1, "|");
}

TEST_F(ConfigZoneRead, FailedReadLeavesItsFieldsEmptyAndIsNamed)
{
    seedAddressPattern();
    for (std::string& field : image.fields)
        field = "stale";
    // The tenth read covers 0x90 to 0x9F, eight bytes each for G0 and G1. Both must lose their
    // stale text, while G2 at 0xA0 comes from the next read and is filled normally.
    driver.injectFailure("Read_Config_Zone", 10, status::kNotAuthorised);  // the secret seeds G0 and G1
    EXPECT_FALSE(read());
    EXPECT_EQ(image[ConfigFieldId::G0], "");
    EXPECT_EQ(image[ConfigFieldId::G1], "");
    EXPECT_EQ(image[ConfigFieldId::G2], "a0a1a2a3a4a5a6a7");
    EXPECT_EQ(image[ConfigFieldId::IssuerCode], "404142434445464748494a4b4c4d4e4f");
    EXPECT_EQ(log->back(), std::string("message ") + msg::kReadZoneFailed + " | " +
                               failureText("Read_Config_Zone(0x90, 16)", status::kNotAuthorised));
    EXPECT_EQ(linesStartingWith(*log, "message").size(), 1u);
    EXPECT_EQ(linesStartingWith(*log, "Read_Config_Zone").size(), 15u);  // the other reads still ran
}

TEST_F(ConfigZoneRead, NothingReadFromAClosedPortAndNothingShownAsRead)
{
    reader.Close_Serial_Port(1);
    for (std::string& field : image.fields)
        field = "stale";
    EXPECT_FALSE(read());
    // Every field must be emptied, so old values cannot pass for ones just read.
    EXPECT_EQ(image, ConfigImage{});
    const Transcript messages = linesStartingWith(*log, "message");
    ASSERT_EQ(messages.size(), 1u);
    // One cause, said once; the fifteen calls stay in the details.
    EXPECT_EQ(messages[0].rfind(std::string("message 请先打开串口 | ") + msg::kReadZoneFailed + "\n", 0), 0u);
    EXPECT_NE(messages[0].find(failureText("Read_Config_Zone(0x00, 16)", status::kPortNotOpen)), std::string::npos);
    EXPECT_NE(messages[0].find(failureText("Read_Config_Zone(0xE0, 16)", status::kPortNotOpen)), std::string::npos);
    // The progress bar and wait state must be reset on failure too, or the dialog would stay busy.
    EXPECT_EQ(linesStartingWith(*log, "progress").back(), "progress 1169 0");
    EXPECT_EQ(linesStartingWith(*log, "wait").back(), "wait off");
}

TEST_F(ConfigZoneRead, CardTypeComesFromByteSeven)
{
    chip().config()[0x07] = 0x64;
    EXPECT_EQ(readCardTypeName(driver), "AT88SC6416");
    chip().config()[0x07] = 0x03;
    EXPECT_EQ(readCardTypeName(driver), "unsupport card");
    EXPECT_EQ(*log, (Transcript{"Read_Config_Zone(0x07, 1, 0)", "Read_Config_Zone(0x07, 1, 0)"}));
    reader.Close_Serial_Port(1);
    // A failed read gives no name at all, which keeps it apart from a chip that answered with an
    // unknown type byte.
    EXPECT_EQ(readCardTypeName(driver), std::nullopt);
}
