// Texts composed by the widget-free procedures read as plain English when English is chosen:
// the values land where English puts them and no Chinese word or punctuation is left behind.
#include "burnfile/BurnFileShape.h"
#include "cli/FieldDifferences.h"
#include "common/Language.h"
#include "config/HiddenFields.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"
#include "production/ProductionJob.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"
#include "userzone/UserZoneTransfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace velmar {
namespace {

// English for the test's length; texts are Chinese again afterwards, as the other tests expect.
class InEnglish : public ::testing::Test {
protected:
    InEnglish() { setCurrentLanguage(Language::English); }
    ~InEnglish() override { setCurrentLanguage(Language::Chinese); }
};

// What the operator was told last, after "message <text> | ".
std::string lastMessageDetails(const test::Transcript& transcript)
{
    const test::Transcript messages = test::linesStartingWith(transcript, "message ");
    if (messages.empty())
        return "(no message)";
    const std::string& line = messages.back();
    const auto bar = line.find(" | ");
    return bar == std::string::npos ? "(no details)" : line.substr(bar + 3);
}

struct EnglishCase {
    const char* what;
    std::function<std::string()> text;
    const char* expected;
};

TEST_F(InEnglish, ComposedTextsReadAsEnglish)
{
    const EnglishCase cases[] = {
        {"a failing call with its status", [] { return failureText("SelectSeat(3)", status::kNoChip); },
         "SelectSeat(3) failed: status -2 (No chip in the seat)"},
        {"a failure counted",
         [] {
             ReaderFailures failures;
             for (int i = 0; i < 3; ++i)
                 failures.note("Read_Config_Zone(0x00, 16)", status::kPortNotOpen);
             failures.note("IfDevice", status::kNoReader);
             return failures.countedLines();
         },
         "Read_Config_Zone(0x00, 16) failed: status -1 (The port is not open), 3 times\n"
         "IfDevice failed: status -4 (No reader)"},
        {"hidden field labels as a list",
         [] {
             ConfigImage image;
             image[sessionKey(0)] = "00";
             image[writePassword(7)] = "00";
             HiddenFieldValues hidden;
             hidden.afterRead(false);
             return hidden.labelsIn(image);
         },
         "Session key S0, Write password 7"},
        {"a serial number given up", [] { return production::serialFateText(0xb001, std::nullopt); },
         "; serial number 0000000000b001 was taken but not written to a chip, and is not used again"},
        {"write data with a pair that is not hex",
         [] {
             auto transcript = std::make_shared<test::Transcript>();
             test::RecordingOperator op(transcript);
             (void)writeTextBytes(op, "01zz");
             return lastMessageDetails(*transcript);
         },
         "character pair 2: zz"},
        {"a length beyond the write data",
         [] {
             auto transcript = std::make_shared<test::Transcript>();
             test::RecordingDriver driver(transcript);
             test::RecordingOperator op(transcript);
             (void)smallWriteUserZoneText(driver, op, 0, 3, "0102");
             return lastMessageDetails(*transcript);
         },
         "length 3, but the write data holds only 2 bytes"},
    };
    for (const EnglishCase& c : cases)
        EXPECT_EQ(c.text(), c.expected) << c.what;
}

TEST_F(InEnglish, ShapeProblemNamesTheFieldInEnglish)
{
    BurnImage image;
    for (const BurnField& field : burnFileLayout())
        burnFieldText(image, field) = std::string(static_cast<std::size_t>(field.width), '0');
    image.config[ConfigFieldId::AnswerToReset] = "3b020102030405";
    const std::vector<ShapeProblem> problems = checkBurnFileShape(composeBurnFile(image));
    ASSERT_FALSE(problems.empty());
    const std::string described = describeShapeProblem(problems.front());
    EXPECT_NE(described.find("Answer to reset"), std::string::npos) << described;
    EXPECT_EQ(described.find("复位应答"), std::string::npos) << described;
}

// Scripts read a field's label from JSON output: it stays the Chinese one in every language,
// while the line the operator reads names the field in English.
TEST_F(InEnglish, JsonKeepsTheChineseLabel)
{
    BurnImage expected;
    BurnImage found;
    expected.config[ConfigFieldId::AnswerToReset] = "3b02";
    found.config[ConfigFieldId::AnswerToReset] = "3b03";
    const std::vector<cli::FieldDifference> differences = cli::differingFields(expected, found, false);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(cli::differencesJson(differences).asArray().at(0).at("label").asString(), "复位应答");
    EXPECT_EQ(cli::differenceLine(differences[0]).rfind("Answer to reset (answer to reset)", 0), 0u)
        << cli::differenceLine(differences[0]);
}

}  // namespace
}  // namespace velmar
