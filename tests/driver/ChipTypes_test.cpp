// The chip-type table against the family as the datasheets list it: a wrong or moved row
// would misname a chip in the dialogs and make the simulated reader build the wrong chip.
#include "config/ConfigZoneMap.h"
#include "driver/ChipTypes.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmar {
namespace {

struct ExpectedType {
    std::string_view name;
    std::uint8_t typeByte;
    int userZones;
    int zoneSize;
};

constexpr ExpectedType kExpected[] = {
    {"AT88SC0104", 0x01, 4, 32},   {"AT88SC0204", 0x02, 4, 64},     {"AT88SC0404", 0x04, 4, 128},
    {"AT88SC0808", 0x08, 8, 128},  {"AT88SC1616", 0x16, 16, 128},   {"AT88SC3216", 0x32, 16, 256},
    {"AT88SC6416", 0x64, 16, 512}, {"AT88SC12816", 0x28, 16, 1024}, {"AT88SC25616", 0x56, 16, 2048},
};

TEST(ChipTypes, TableHoldsTheFamily)
{
    ASSERT_EQ(chip::kChipTypes.size(), std::size(kExpected));
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        const chip::ChipType& type = chip::kChipTypes[i];
        SCOPED_TRACE(kExpected[i].name);
        EXPECT_EQ(type.name, kExpected[i].name);
        EXPECT_EQ(type.typeByte, kExpected[i].typeByte);
        EXPECT_EQ(type.answerToReset[7], kExpected[i].typeByte);  // the answer to reset names the type
        EXPECT_EQ(type.userZones, kExpected[i].userZones);
        EXPECT_EQ(type.zoneSize, kExpected[i].zoneSize);
    }
}

TEST(ChipTypes, LookUpByNameAndByTypeByte)
{
    for (const ExpectedType& expected : kExpected) {
        SCOPED_TRACE(expected.name);
        ASSERT_NE(chip::chipTypeByName(expected.name), nullptr);
        EXPECT_EQ(chip::chipTypeByName(expected.name)->typeByte, expected.typeByte);
        ASSERT_NE(chip::chipTypeByByte(expected.typeByte), nullptr);
        EXPECT_EQ(chip::chipTypeByByte(expected.typeByte)->name, expected.name);
        EXPECT_EQ(CardTypeName(expected.typeByte), expected.name);
    }
    EXPECT_EQ(chip::chipTypeByName("AT88SC0105"), nullptr);
    EXPECT_EQ(chip::chipTypeByByte(0x03), nullptr);
    EXPECT_EQ(CardTypeName(0x03), "unsupport card");
}

}  // namespace
}  // namespace velmar
