// What programming takes from a burn file: files refused for their shape, files whose only
// fault is their line ends taken as their canonical form, whole user-zone lines, and the
// fields that would lock or re-key the chips.
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileRisks.h"

#include "SampleImages.h"
#include "common/Messages.h"
#include "support/BurnFileText.h"

#include <gtest/gtest.h>

#include <regex>

using namespace velmar;
using namespace velmar::test;

namespace {
// Turns each CR LF pair into a lone LF; a full text shrinks from 730 to 701 characters.
std::string lfOnly(std::string text)
{
    return std::regex_replace(text, std::regex("\r\n"), "\n");
}

// One row of the table: the file's bytes and whether programming accepts them. The name becomes
// the test's name, so it must be unique and made of letters, digits or underscores.
struct ShapeCase {
    const char* name;
    std::string bytes;
    bool programmable;
};

class ProgrammingShape : public ::testing::TestWithParam<ShapeCase> {};
}  // namespace

TEST_P(ProgrammingShape, OnlyLineEndFaultsAreProgrammedAndAsTheCanonicalForm)
{
    const ShapeCase& c = GetParam();
    const auto problems = checkBurnFileShape(c.bytes);
    // An empty optional means the file may be programmed; otherwise it holds the reason for
    // refusing.
    const auto refusal = programmingRefusal(problems);
    EXPECT_EQ(!refusal.has_value(), c.programmable);
    // The same call has two outcomes. When line ends are the sole fault, the fields come out as if
    // the file were canonical, whereas reading by position would give shifted ones. For a refused
    // file nothing is repaired and the fields are those found by position.
    if (c.programmable)
        EXPECT_EQ(takeFieldsForProgramming(c.bytes, problems), fullWidthImage());
    else
        EXPECT_EQ(takeFieldsForProgramming(c.bytes, problems), takeFieldsByPosition(c.bytes));
}

// The accepted rows differ from the canonical text in line ends alone. The LF text without its
// final line end is cut 28 characters sooner, one for each CR missing from the lines before the
// last. The row with mixed line ends uses a lookahead, so a line end changes just where a 3
// follows and the 3 itself stays. A CR alone is not accepted as a line end, and neither is an
// extra line end after the last line.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgrammingShape,
    ::testing::Values(
        ShapeCase{"Canonical", fullWidthText(), true}, ShapeCase{"LfOnly", lfOnly(fullWidthText()), true},
        ShapeCase{"NoFinalLineEnd", fullWidthText().substr(0, kBurnFileReadLimit), true},
        ShapeCase{"LfOnlyWithoutFinalLineEnd", lfOnly(fullWidthText()).substr(0, kBurnFileReadLimit - 28), true},
        ShapeCase{"SomeLinesLf", std::regex_replace(fullWidthText(), std::regex("\r\n(?=3)"), "\n"), true},
        ShapeCase{"CrOnly", std::regex_replace(fullWidthText(), std::regex("\r\n"), "\r"), false},
        ShapeCase{"ConfigurationTextOnly", fullWidthText().substr(0, kConfigTextFullSize), false},
        ShapeCase{"Empty", "", false}, ShapeCase{"OneByte", "3", false},
        ShapeCase{"ShortLine", fullWidthText().erase(3, 1), false},
        ShapeCase{"NotHex", test::withBurnField(fullWidthText(), ConfigFieldId::FabCode, "x"), false},
        ShapeCase{"TrailingLine", fullWidthText() + "\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgrammingShape, RefusalNamesLineAndField)
{
    // The text has LF line ends throughout, which alone would be accepted, and a first line cut to
    // 15 digits. The refusal has to name the second fault.
    const auto refusal = programmingRefusal(checkBurnFileShape(lfOnly(fullWidthText()).erase(3, 1)));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(shapeRefusalText(*refusal),
              "烧录文件格式不对，没有烧写任何芯片：第1行 复位应答：本行只有 15 个字符，应为 16 个");
}

TEST(ProgrammingUserZones, EveryLineMustBeSixtyFourHexDigits)
{
    EXPECT_EQ(incompleteUserZone(fullWidthImage()), std::nullopt);
    // The result is the index of a zone, so 0 here means that zone 0 is incomplete, which differs
    // from the empty result above.
    EXPECT_EQ(incompleteUserZone(BurnImage{}), 0);
    BurnImage image = fullWidthImage();
    // Leaves 63 digits: a zone one digit short is already incomplete.
    image.userZones[2].pop_back();
    EXPECT_EQ(incompleteUserZone(image), 2);
    // Starts again from a full image so that zone 3 is the sole fault in the next check.
    image = fullWidthImage();
    // The length stays 64, so this zone fails for its character and not for its width.
    image.userZones[3][5] = 'z';
    EXPECT_EQ(incompleteUserZone(image), 3);
}

namespace {
// Every field distinct, every attempts counter full: no risk.
ConfigImage soundImage()
{
    // The table's cases change fields of this image, so a risk that is found comes from the change
    // and not from the starting values.
    ConfigImage image = fullWidthImage().config;
    for (int set = 0; set < 8; ++set) {
        image[writeCounter(set)] = "ff";
        image[readCounter(set)] = "ff";
    }
    return image;
}

// A chip read without its secure code: every guarded byte reads as the fuse byte.
ConfigImage readWithoutSecureCode(const std::string& fuse)
{
    ConfigImage image = soundImage();
    for (int set = 0; set < 8; ++set) {
        // A password is three bytes, so the fuse byte is repeated three times: 07 gives 070707.
        image[writePassword(set)] = fuse + fuse + fuse;
        image[readPassword(set)] = fuse + fuse + fuse;
    }
    for (int n = 0; n < 4; ++n) {
        // Cleared first because the loop appends; eight bytes then make 16 digits. The counters
        // keep their ff, so no counter risk mixes with the signature.
        image[sessionKey(n)].clear();
        image[secretSeed(n)].clear();
        for (int i = 0; i < 8; ++i) {
            image[sessionKey(n)] += fuse;
            image[secretSeed(n)] += fuse;
        }
    }
    return image;
}

// One image, the risks expected from it in the order they are reported, and whether they must be
// confirmed before writing.
struct RiskCase {
    const char* name;
    ConfigImage image;
    std::vector<BurnRiskKind> kinds;
    bool confirm;
};

// Takes the image by value and returns the changed copy, so calls can be nested to change several
// fields.
ConfigImage with(ConfigImage image, ConfigFieldId id, std::string text)
{
    image[id] = std::move(text);
    return image;
}

class Risks : public ::testing::TestWithParam<RiskCase> {};
}  // namespace

TEST_P(Risks, AreFoundAndOnlyTheDangerousOnesNeedConfirmation)
{
    const RiskCase& c = GetParam();
    const std::vector<BurnRisk> risks = checkBurnFileRisks(c.image);
    std::vector<BurnRiskKind> kinds;
    for (const BurnRisk& risk : risks)
        kinds.push_back(risk.kind);
    // Compares whole lists, so an additional risk, a missing one or another order fails as well.
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(anyNeedsConfirmation(risks), c.confirm);
}

// Zero in a write counter needs confirmation for sets 2 and 7 alike, but a lowered one does so for
// set 7 and is a mere warning for set 3. A read counter gives a warning even at zero. The
// signature survives one write password that differs, yet a single seed with its own value removes
// it, and ff throughout does not count as one.
INSTANTIATE_TEST_SUITE_P(
    Table, Risks,
    ::testing::Values(
        RiskCase{"Sound", soundImage(), {}, false},
        RiskCase{"SecureCodeCounterZero", with(soundImage(), writeCounter(7), "00"), {BurnRiskKind::CounterZero}, true},
        RiskCase{"OtherWriteCounterZero", with(soundImage(), writeCounter(2), "00"), {BurnRiskKind::CounterZero}, true},
        RiskCase{"SecureCodeCounterLowered",
                 with(soundImage(), writeCounter(7), "EE"),
                 {BurnRiskKind::SecureCodeCounterLow},
                 true},
        RiskCase{"OtherCounterLoweredIsAWarning",
                 with(soundImage(), writeCounter(3), "cc"),
                 {BurnRiskKind::CounterLowered},
                 false},
        RiskCase{"ReadCounterZeroIsAWarning",
                 with(soundImage(), readCounter(7), "00"),
                 {BurnRiskKind::CounterLowered},
                 false},
        RiskCase{"IncompleteCounterIsLeftToTheShapeCheck", with(soundImage(), writeCounter(7), "0"), {}, false},
        RiskCase{"ReadWithoutSecureCode", readWithoutSecureCode("07"), {BurnRiskKind::FuseByteSignature}, true},
        RiskCase{"ReadWithoutSecureCodeAfterPer", readWithoutSecureCode("00"), {BurnRiskKind::FuseByteSignature}, true},
        RiskCase{"OwnSetOpenedStillSignature",
                 with(readWithoutSecureCode("07"), writePassword(1), "123456"),
                 {BurnRiskKind::FuseByteSignature},
                 true},
        RiskCase{"AllFfIsNoFuseByte", readWithoutSecureCode("ff"), {}, false},
        RiskCase{"OneSeedOfItsOwnIsNoSignature",
                 with(readWithoutSecureCode("07"), secretSeed(2), "0123456789abcdef"),
                 {},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Risks, QuestionListsOnlyWhatNeedsConfirmation)
{
    // Two risks at once: counter 7 at zero needs confirmation, counter 3 at cc is a warning. The
    // question's details must hold the first alone.
    ConfigImage image = with(soundImage(), writeCounter(7), "00");
    image[writeCounter(3)] = "cc";
    const RiskQuestion question = burnRiskQuestion(checkBurnFileRisks(image));
    EXPECT_EQ(question.question, msg::kRiskQuestion);
    EXPECT_EQ(question.details, "写密码计数器7为 00：这组密码写入后永久锁死");
    // This image has the signature as its one risk, so the front element is that risk. The text
    // shows the byte as read, 07, and the password it would become, 070707.
    EXPECT_EQ(
        describeBurnRisk(checkBurnFileRisks(readWithoutSecureCode("07")).front()),
        "超级密码、会话加密钥匙和密钥全是熔丝字节 07：像是没有校验超级密码时读出的芯片，写入后每片芯片的超级密码都成为 "
        "070707");
}
