// The chip-type table checked against the rules every row must obey, from the family's
// datasheets: a row that breaks one would misname a chip in the dialogs or make the
// simulated reader build a chip no datasheet describes.
#include "config/ConfigZoneMap.h"
#include "driver/ChipTypes.h"

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string_view>

namespace velmar {
namespace {

constexpr std::string_view kFamilyPrefix = "AT88SC";

// A decimal number written in the digits of a string, or -1.
int decimal(std::string_view digits)
{
    int value = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc{} && end == digits.data() + digits.size() ? value : -1;
}

// The hex digits of bytes read as decimal digits ({0x01, 0x28} is 128), or -1 when one is not.
int binaryCodedDecimal(std::uint8_t high, std::uint8_t low)
{
    int value = 0;
    for (const std::uint8_t byte : {high, low}) {
        if ((byte >> 4) > 9 || (byte & 0x0F) > 9)
            return -1;
        value = value * 100 + (byte >> 4) * 10 + (byte & 0x0F);
    }
    return value;
}

TEST(ChipTypes, NamesAndTypeBytesAreUnique)
{
    std::set<std::string_view> names;
    std::set<std::uint8_t> typeBytes;
    for (const chip::ChipType& type : chip::kChipTypes) {
        EXPECT_TRUE(names.insert(type.name).second) << type.name << " twice";
        EXPECT_TRUE(typeBytes.insert(type.typeByte).second) << type.name << ": its type byte twice";
    }
}

// The name is the family, the capacity in Kbit and the number of user zones (AT88SC 64 16);
// the answer to reset ends in the type byte and, in its last two bytes read as decimal
// digits, repeats the capacity. The zones hold the whole capacity, each a whole number of
// pages, and their access registers (two bytes a zone from 0x20) end before the issuer code.
TEST(ChipTypes, EveryRowObeysTheFamilysRules)
{
    for (const chip::ChipType& type : chip::kChipTypes) {
        SCOPED_TRACE(type.name);
        ASSERT_TRUE(type.name.starts_with(kFamilyPrefix));
        const std::string_view digits = type.name.substr(kFamilyPrefix.size());
        ASSERT_GE(digits.size(), 4u);
        const int kilobits = decimal(digits.substr(0, digits.size() - 2));
        EXPECT_EQ(decimal(digits.substr(digits.size() - 2)), type.userZones);
        EXPECT_EQ(type.userZones * type.zoneSize * 8, kilobits * 1024);

        EXPECT_EQ(type.answerToReset.front(), 0x3B);  // direct convention
        EXPECT_EQ(type.answerToReset.back(), type.typeByte);
        EXPECT_EQ(binaryCodedDecimal(type.answerToReset[6], type.answerToReset[7]), kilobits);

        EXPECT_GT(type.pageSize, 0);
        EXPECT_LE(type.pageSize, type.zoneSize);
        EXPECT_EQ(type.zoneSize % type.pageSize, 0);
        EXPECT_GT(type.userZones, 0);
        EXPECT_LE(0x20 + 2 * type.userZones, configField(ConfigFieldId::IssuerCode).address);
    }
}

// The simulated reader's fresh chip, which velmar's help names, is the table's first row.
TEST(ChipTypes, FirstRowIsTheSimulatorsFreshChip)
{
    EXPECT_EQ(chip::kChipTypes.front().name, "AT88SC0104");
}

TEST(ChipTypes, LookUpByNameAndByTypeByte)
{
    for (const chip::ChipType& type : chip::kChipTypes) {
        SCOPED_TRACE(type.name);
        EXPECT_EQ(chip::chipTypeByName(type.name), &type);
        EXPECT_EQ(chip::chipTypeByByte(type.typeByte), &type);
        EXPECT_EQ(CardTypeName(type.typeByte), type.name);
    }
    EXPECT_EQ(chip::chipTypeByName("AT88SC0105"), nullptr);
    EXPECT_EQ(chip::chipTypeByByte(0x03), nullptr);
    EXPECT_EQ(CardTypeName(0x03), "unsupport card");
}

}  // namespace
}  // namespace velmar
