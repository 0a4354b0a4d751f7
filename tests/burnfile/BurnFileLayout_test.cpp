// The burn file layout: positions derived from the map, composing and taking fields by position.
#include "SampleImages.h"
#include "burnfile/BurnFileLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

using namespace velmar;
using velmar::test::fullWidthImage;
using velmar::test::fullWidthText;

namespace {

// The positions of the format, written out line by line as a reader of the format counts them.
std::vector<int> formatPositions()
{
    std::vector<int> positions{0, 18, 22, 26, 36, 38};
    for (int i = 0; i < 8; ++i)
        positions.push_back(54 + 2 * i);
    positions.push_back(72);
    // Each round covers two lines of 16 digits with their line ends, hence the step of 36: one
    // line split 2+14, then one undivided. The last round gives 214, 216 and 232.
    for (int k = 0; k < 4; ++k) {
        positions.push_back(106 + 36 * k);
        positions.push_back(108 + 36 * k);
        positions.push_back(124 + 36 * k);
    }
    // Four undivided lines of 16 digits, 18 apart with their line ends: 250, 268, 286 and 304.
    for (int k = 0; k < 4; ++k)
        positions.push_back(250 + 18 * k);
    // Eight lines split 2+6+2+6. The last line starts at 448, so its final field starts at 458 and
    // ends at the CR at 464.
    for (int k = 0; k < 8; ++k)
        for (int offset : {0, 2, 8, 10})
            positions.push_back(322 + 18 * k + offset);
    // Four lines of 64 digits, 66 apart with their line ends. The list now holds 6+8+1+12+4+32+4 =
    // 67 positions.
    for (int k = 0; k < 4; ++k)
        positions.push_back(466 + 66 * k);
    return positions;
}

// Where the CR of each of the 29 lines stands; the next line starts two characters later. These
// are literals because values computed from the layout would agree even with a wrong layout.
const std::vector<int> kLineEndPositions{16,  34,  52,  70,  104, 122, 140, 158, 176, 194, 212, 230, 248, 266, 284,
                                         302, 320, 338, 356, 374, 392, 410, 428, 446, 464, 530, 596, 662, 728};

}  // namespace

TEST(BurnFileLayout, PositionsWidthsAndLinesAgreeWithTheFormat)
{
    const auto& layout = burnFileLayout();
    const std::vector<int> positions = formatPositions();
    // Fatal on a mismatch, because the loop uses the layout's indices on both lists.
    ASSERT_EQ(positions.size(), layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        EXPECT_EQ(layout[i].position, positions[i]) << burnFieldName(layout[i]);
        // Each field ends where the next begins or where its line's CR stands.
        const int end = layout[i].position + layout[i].width;
        const bool nextOnSameLine = i + 1 < layout.size() && layout[i + 1].line == layout[i].line;
        if (nextOnSameLine)
            EXPECT_EQ(end, layout[i + 1].position) << burnFieldName(layout[i]);
        else
            EXPECT_EQ(end, kLineEndPositions[static_cast<std::size_t>(layout[i].line - 1)]) << burnFieldName(layout[i]);
    }
    // The lot history code is not in the layout; every other field of the map is, once.
    for (const BurnField& field : layout)
        EXPECT_NE(field.configField, fieldIndex(ConfigFieldId::LotHistoryCode));
    EXPECT_EQ(burnLineWidth(1), 16);
    EXPECT_EQ(burnLineWidth(5), 32);
    EXPECT_EQ(burnLineWidth(29), 64);
}

TEST(BurnFileLayout, FieldNamesAndLabelsComeFromTheMap)
{
    const auto& layout = burnFileLayout();
    EXPECT_EQ(burnFieldName(layout[0]), "answer to reset");
    EXPECT_EQ(burnFieldLabel(layout[0]), "复位应答");
    EXPECT_EQ(burnFieldLabel(layout[13]), "组3");
    EXPECT_EQ(burnFieldLabel(layout[62]), "读密码7");
    EXPECT_EQ(burnFieldName(layout[65]), "user zone 2 data");
    EXPECT_EQ(burnFieldLabel(layout[66]), "用户区3");
}

TEST(BurnFileLayout, FullWidthImageRoundTripsThrough730Bytes)
{
    const BurnImage image = fullWidthImage();
    const std::string text = composeBurnFile(image);
    ASSERT_EQ(text.size(), 730u);
    for (int cr : kLineEndPositions)
        EXPECT_EQ(text.substr(static_cast<std::size_t>(cr), 2), "\r\n") << cr;
    // The loop proves a line end at each expected place; this count proves there is no further LF
    // inside a field.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 29);
    EXPECT_EQ(takeFieldsByPosition(text), image);
}

TEST(BurnFileLayout, ComposeWritesFieldsAsHeld)
{
    // Line ends do not depend on the fields: an empty image still gives 29 of them, 58 bytes.
    EXPECT_EQ(composeBurnFile(BurnImage{}), [] {
        std::string lineEnds;
        for (int i = 0; i < 29; ++i)
            lineEnds += "\r\n";
        return lineEnds;
    }());
    EXPECT_EQ(composeBurnFile(BurnImage{}).size(), 58u);

    // The lot history code is never written; a short or long field shifts what follows.
    BurnImage image = fullWidthImage();
    image.config[ConfigFieldId::LotHistoryCode] = "0011223344556677";
    EXPECT_EQ(composeBurnFile(image), fullWidthText());
    image.config[ConfigFieldId::AnswerToReset] = "3b0201";
    image.config[ConfigFieldId::IssuerCode] += "ABCD";
    EXPECT_EQ(composeBurnFile(image).size(), 730u - 10 + 4);
    EXPECT_EQ(composeBurnFile(image).substr(0, 8), "3b0201\r\n");
}

TEST(BurnFileLayout, FourteenDigitAnswerToResetShiftsEveryLaterField)
{
    BurnImage image = fullWidthImage();
    const std::string canonical = composeBurnFile(image);
    image.config[ConfigFieldId::AnswerToReset].resize(14);
    const std::string text = composeBurnFile(image);
    ASSERT_EQ(text.size(), 728u);

    const BurnImage taken = takeFieldsByPosition(text);
    // The reader takes 16 characters from 0 whatever they are, here 14 digits and the line end.
    EXPECT_EQ(taken.config[ConfigFieldId::AnswerToReset], image.config[ConfigFieldId::AnswerToReset] + "\r\n");
    const auto& layout = burnFileLayout();
    for (std::size_t i = 1; i < layout.size(); ++i) {
        const auto from = static_cast<std::size_t>(layout[i].position + 2);
        EXPECT_EQ(burnFieldText(taken, layout[i]), canonical.substr(from, static_cast<std::size_t>(layout[i].width)))
            << burnFieldName(layout[i]);
    }
}

TEST(BurnFileLayout, LfOnlyLineEndsShiftByTheMissingCarriageReturns)
{
    const BurnImage image = fullWidthImage();
    std::string text = fullWidthText();
    std::erase(text, '\r');
    // One CR is lost on each of 29 lines: 730 - 29 = 701.
    ASSERT_EQ(text.size(), 701u);

    const BurnImage taken = takeFieldsByPosition(text);
    EXPECT_EQ(taken.config[ConfigFieldId::AnswerToReset], image.config[ConfigFieldId::AnswerToReset]);
    // Line 2 starts one character early, so the fab code is read from one character on.
    EXPECT_EQ(taken.config[ConfigFieldId::FabCode], image.config[ConfigFieldId::FabCode].substr(1) +
                                                        image.config[ConfigFieldId::MemoryTestZone].substr(0, 1));
    // Before line 26, 25 carriage returns are missing.
    EXPECT_EQ(taken.userZones[0], image.userZones[0].substr(25) + "\n" + image.userZones[1].substr(0, 24));
    // Line 29 is cut by the end of the shorter file.
    EXPECT_EQ(taken.userZones[3], image.userZones[3].substr(28) + "\n");
}

TEST(BurnFileLayout, ShortEmptyAndCutTexts)
{
    const BurnImage image = fullWidthImage();
    const std::string text = fullWidthText();

    EXPECT_EQ(takeFieldsByPosition(""), BurnImage{});

    // The configuration text alone: 63 fields, the user zones empty.
    BurnImage configOnly = image;
    configOnly.userZones = {};
    EXPECT_EQ(takeFieldsByPosition(text.substr(0, 466)), configOnly);

    // A text that ends inside a field leaves it short and the later ones empty.
    const BurnImage cut = takeFieldsByPosition(text.substr(0, 60));
    EXPECT_EQ(cut.config[ConfigFieldId::AR1], image.config[ConfigFieldId::AR1]);
    EXPECT_EQ(cut.config[ConfigFieldId::PR1], "");
    EXPECT_EQ(takeFieldsByPosition(text.substr(0, 61)).config[ConfigFieldId::PR1],
              image.config[ConfigFieldId::PR1].substr(0, 1));
    EXPECT_EQ(cut.config[ConfigFieldId::IssuerCode], "");
}

TEST(BurnFileLayout, ZeroByteEndsTheText)
{
    const BurnImage image = fullWidthImage();
    std::string text = fullWidthText();
    // The fab code starts at 18, so two of its four digits stand before the zero byte.
    text[20] = '\0';  // inside the fab code
    const BurnImage taken = takeFieldsByPosition(text);
    EXPECT_EQ(taken.config[ConfigFieldId::AnswerToReset], image.config[ConfigFieldId::AnswerToReset]);
    EXPECT_EQ(taken.config[ConfigFieldId::FabCode], image.config[ConfigFieldId::FabCode].substr(0, 2));
    BurnImage onlyBefore;
    onlyBefore.config[ConfigFieldId::AnswerToReset] = taken.config[ConfigFieldId::AnswerToReset];
    onlyBefore.config[ConfigFieldId::FabCode] = taken.config[ConfigFieldId::FabCode];
    // Comparing whole images shows that no field after the zero byte received anything.
    EXPECT_EQ(taken, onlyBefore);
}

TEST(BurnFileLayout, UpperCaseAndOtherCharactersAreCarriedUnchanged)
{
    std::string text = fullWidthText();
    // The unsigned char parameter keeps the argument in the range toupper accepts. CR and LF have
    // no upper case, so the line ends survive.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    // Three characters replace three, so later positions do not move.
    text.replace(38, 3, "xy ");  // not hex: taken all the same
    const BurnImage taken = takeFieldsByPosition(text);
    EXPECT_EQ(taken.config[ConfigFieldId::AnswerToReset], text.substr(0, 16));
    EXPECT_EQ(taken.config[ConfigFieldId::IdentificationNumber], text.substr(38, 14));
    EXPECT_EQ(taken.userZones[3], text.substr(664, 64));
    EXPECT_EQ(composeBurnFile(taken), text);
}

TEST(BurnFileLayout, NothingFromPosition728OnIsRead)
{
    const std::string text = fullWidthText();
    const BurnImage image = takeFieldsByPosition(text);
    // The last user zone ends at 728, so the final line end carries no field data and can be
    // absent or followed by other text.
    EXPECT_EQ(takeFieldsByPosition(text.substr(0, 728)), image);
    EXPECT_EQ(takeFieldsByPosition(text.substr(0, 728) + "ffffffff\r\nmore lines\r\n"), image);
}
