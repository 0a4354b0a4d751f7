// The configuration zone map's self-check, the type names and the configuration text.
#include "config/ConfigZoneMap.h"

#include <gtest/gtest.h>
#include <set>

using namespace velmar;

// Checks the field table against itself, then the card type names and the configuration text built
// from an image. The table drives both reading and text layout, so a wrong address, width or line
// would misplace values in either. Expected addresses, control numbers and text positions are
// literals, independent of the table.
TEST(ConfigZoneMap, TableIsConsistent)
{
    std::set<int> used;
    std::set<int> controls;
    int written = 0;
    for (const ConfigField& field : kConfigFields) {
        EXPECT_EQ(field.width, 2 * field.length) << field.name;
        EXPECT_GE(field.length, 1);
        EXPECT_LE(field.length, 16);
        EXPECT_LE(field.address + field.length - 1, 0xEF) << field.name;
        for (int a = field.address; a < field.address + field.length; ++a) {
            // The zone read jumps from 0x27 to 0x40, so a field in this gap would get no bytes.
            EXPECT_FALSE(a >= 0x28 && a <= 0x3F) << field.name;
            EXPECT_TRUE(used.insert(a).second) << "overlap at " << a << " in " << field.name;
        }
        EXPECT_TRUE(controls.insert(field.control).second) << field.name;
        written += field.written ? 1 : 0;
        EXPECT_EQ(field.written, field.textLine != 0) << field.name;
    }
    EXPECT_EQ(kConfigFields.size(), 64u);
    EXPECT_EQ(written, 63);
}

TEST(ConfigZoneMap, LastPasswordSet)
{
    // Each password set takes eight bytes: set 7 has its write counter at 0xE8, write password at
    // 0xE9, read counter at 0xEC and read password at 0xED.
    EXPECT_EQ(configField(readPassword(7)).address, 0xED);
    EXPECT_EQ(configField(readPassword(7)).control, 1063);
    EXPECT_EQ(configField(readCounter(7)).address, 0xEC);
    EXPECT_EQ(configField(readCounter(7)).control, 1062);
    EXPECT_EQ(configField(writeCounter(7)).address, 0xE8);
    EXPECT_EQ(configField(writeCounter(7)).control, 1060);
    EXPECT_EQ(configField(writePassword(7)).label.view(), "写密码7");
}

TEST(ConfigZoneMap, CardTypeNames)
{
    EXPECT_EQ(CardTypeName(0x00), "unsupport card");
    EXPECT_EQ(CardTypeName(0x03), "unsupport card");
    // The whole byte must match: 0x10 shares its high digit with 0x16 but names no card.
    EXPECT_EQ(CardTypeName(0x10), "unsupport card");
    EXPECT_EQ(CardTypeName(0x16), "AT88SC1616");
    EXPECT_EQ(CardTypeName(0x28), "AT88SC12816");
    EXPECT_EQ(CardTypeName(0x64), "AT88SC6416");
}

TEST(ConfigurationText, EmptyImageIs25LineEnds)
{
    std::string expected;
    for (int i = 0; i < 25; ++i)
        expected += "\r\n";
    EXPECT_EQ(BuildConfigurationText(ConfigImage{}), expected);
}

TEST(ConfigurationText, FullImageHasItsLineEndsInPlace)
{
    ConfigImage image;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i)
        image.fields[i] = std::string(kConfigFields[i].width, 'a');
    image[ConfigFieldId::FabCode] = "ABCD";
    const std::string text = BuildConfigurationText(image);
    // The written fields cover 208 bytes, giving 416 digits, and 25 line ends add 50 characters.
    // Lines hold 16 digits, except the fifth with 32, hence the step from 70 to 104.
    ASSERT_EQ(text.size(), 466u);
    for (int cr : {16,  34,  52,  70,  104, 122, 140, 158, 176, 194, 212, 230, 248,
                   266, 284, 302, 320, 338, 356, 374, 392, 410, 428, 446, 464}) {
        EXPECT_EQ(text.substr(static_cast<std::size_t>(cr), 2), "\r\n") << cr;
    }
    EXPECT_EQ(text.substr(18, 4), "ABCD");  // kept as typed
}
