// The burn file layout: positions derived from the map, composing and taking by position.
#include "burnfile/BurnFileLayout.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {
BurnImage fullImage()
{
    BurnImage image;
    int n = 0;
    for (const BurnField& field : burnFileLayout())
        burnFieldText(image, field) = std::string(static_cast<std::size_t>(field.width), "0123456789abcdef"[n++ % 16]);
    return image;
}
}  // namespace

TEST(BurnFileLayout, PositionsAgreeWithTheFormat)
{
    const auto& layout = burnFileLayout();
    EXPECT_EQ(layout[0].position, 0);
    EXPECT_EQ(layout[1].position, 18);
    EXPECT_EQ(layout[5].position, 38);
    EXPECT_EQ(layout[14].position, 72);
    EXPECT_EQ(layout[30].position, 304);
    EXPECT_EQ(layout[31].position, 322);
    EXPECT_EQ(layout[62].position, 458);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(layout[static_cast<std::size_t>(63 + k)].position, 466 + 66 * k);
}

TEST(BurnFileLayout, FullImageRoundTrips)
{
    const BurnImage image = fullImage();
    const std::string text = composeBurnFile(image);
    ASSERT_EQ(text.size(), 730u);
    for (int cr : {464, 530, 596, 662, 728})
        EXPECT_EQ(text.substr(static_cast<std::size_t>(cr), 2), "\r\n");
    EXPECT_EQ(takeFieldsByPosition(text), image);
}

TEST(BurnFileLayout, ShortAndOddFiles)
{
    EXPECT_EQ(takeFieldsByPosition(""), BurnImage{});
    BurnImage image = fullImage();
    const std::string text = composeBurnFile(image);
    BurnImage configOnly = takeFieldsByPosition(text.substr(0, 466));
    image.userZones = {};
    EXPECT_EQ(configOnly, image);
    std::string zeroed = text;
    zeroed[20] = '\0';
    const BurnImage cut = takeFieldsByPosition(zeroed);
    EXPECT_EQ(cut.config[ConfigFieldId::FabCode], text.substr(18, 2));
    EXPECT_TRUE(cut.config[ConfigFieldId::MemoryTestZone].empty());
}
