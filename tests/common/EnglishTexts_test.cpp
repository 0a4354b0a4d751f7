// Texts composed by the widget-free procedures read as plain English when English is chosen:
// the values land where English puts them and no Chinese word or punctuation is left behind.
#include "burnfile/BurnFileMessages.h"
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileShape.h"
#include "cli/FieldDifferences.h"
#include "common/Language.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "common/Text.h"
#include "config/HiddenFields.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"
#include "gang/GangRun.h"
#include "production/ProductionJob.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"
#include "userzone/UserZoneTransfer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

namespace velmar {
namespace {

// English for the test's length; texts are Chinese again afterwards, as the other tests expect.
class InEnglish : public ::testing::Test {
protected:
    // Both run once per test, as googletest builds a fresh fixture for each, so a test starts in
    // English whatever ran before it.
    InEnglish() { setCurrentLanguage(Language::English); }
    // A destructor also runs when a failed ASSERT ends the test body early, so the switch back
    // does not depend on the test passing.
    ~InEnglish() override { setCurrentLanguage(Language::Chinese); }
};

// What the operator was told last, after "message <text> | ".
std::string lastMessageDetails(const test::Transcript& transcript)
{
    // Driver calls may stand in the same transcript, so only the "message " lines are kept before
    // the last one is taken.
    const test::Transcript messages = test::linesStartingWith(transcript, "message ");
    // Both fallbacks are readable words in brackets, so a failed comparison shows whether the
    // message or only its details were absent.
    if (messages.empty())
        return "(no message)";
    const std::string& line = messages.back();
    // The first bar counts: "message A | B | C" yields "B | C", so details that hold a bar
    // themselves stay whole. The 3 skips the separator's own characters.
    const auto bar = line.find(" | ");
    return bar == std::string::npos ? "(no details)" : line.substr(bar + 3);
}

// One text to compose and what it must read. The text is a function, not a string, so that it is
// composed inside the test's loop, when English is already chosen and the case's own objects can
// be set up.
struct EnglishCase {
    const char* what;
    std::function<std::string()> text;
    const char* expected;
};

// Runs every case through the same two checks: the exact English text, and no Chinese character or
// punctuation mark in it.
TEST_F(InEnglish, ComposedTextsReadAsEnglish)
{
    const EnglishCase cases[] = {
        {"a failing call with its status", [] { return failureText("SelectSeat(3)", status::kNoChip); },
         "SelectSeat(3) failed: status -2 (No chip in the seat)"},
        {"a failure counted",
         [] {
             // Equal failures fold into one line with a count: three notes of the same call and
             // status give ", 3 times", while the single IfDevice failure gets no count. The lines
             // are joined by a line break with none after the last.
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
             // Both fields need text in the image here, and after afterRead(false) both count as
             // hidden; their labels come out joined by a comma and a space.
             ConfigImage image;
             image[sessionKey(0)] = "00";
             image[writePassword(7)] = "00";
             HiddenFieldValues hidden;
             hidden.afterRead(false);
             return hidden.labelsIn(image);
         },
         "Session key S0, Write password 7"},
        {"a serial number given up", [] { return production::serialFateText(0xb001, false); },
         "; serial number 0000000000b001 was taken but not written to a chip, and is not used again"},
        {"write data with a pair that is not hex",
         [] {
             // The operator writes what it is told into the transcript, which is the only way to
             // see this text. Pairs are counted from one: "01" is pair 1, "zz" is pair 2.
             auto transcript = std::make_shared<test::Transcript>();
             test::RecordingOperator op(transcript);
             (void)writeTextBytes(op, "01zz");
             return lastMessageDetails(*transcript);
         },
         "character pair 2: zz"},
        {"a length beyond the write data",
         [] {
             // Driver and operator share one transcript. "0102" is four digits, so two bytes, one
             // fewer than the length 3 asked for, and the refusal names both numbers.
             auto transcript = std::make_shared<test::Transcript>();
             test::RecordingDriver driver(transcript);
             test::RecordingOperator op(transcript);
             (void)smallWriteUserZoneText(driver, op, 0, 3, "0102");
             return lastMessageDetails(*transcript);
         },
         "length 3, but the write data holds only 2 bytes"},
        {"burn file refused for its shape",
         [] { return shapeRefusalText(ShapeProblem{.fault = ShapeFault::TrailingBytes, .found = 3}); },
         "The burn file is malformed; no chip was programmed: 3 extra bytes after the last line"},
        {"shape warning", [] { return shapeWarning({ShapeProblem{.fault = ShapeFault::EmptyFile}}).text; },
         "The burn file is not in the standard shape: the file is empty"},
        {"shape warning's details",
         [] {
             // The same fault is given twice to show that the details count the list's entries and
             // do not merge equal ones.
             return shapeWarning(
                        {ShapeProblem{.fault = ShapeFault::EmptyFile}, ShapeProblem{.fault = ShapeFault::EmptyFile}})
                 .details;
         },
         "Fields are still read at their fixed positions, so the fields after a problem may be shifted; check them. "
         "Problems found: 2."},
        {"burn file that cannot be opened",
         [] {
             // The reason at the end of the details is the system's own text for ENOENT, not one
             // of the program's texts.
             FileReadFailure failure;
             failure.error = ENOENT;
             const OperatorText text = readFailureText("/tmp/a.txt", failure, 730);
             return text.text + " | " + text.details;
         },
         "Openning file error | Cannot open /tmp/a.txt: No such file or directory"},
        {"incomplete user zone", [] { return incompleteUserZoneText(2); },
         "Programming the user zones too needs 4 complete user zone lines in the burn file (64 hex digits each); "
         "user zone 2 is incomplete, no chip was programmed"},
        {"placeholders filled in the English order",
         [] {
             // The values are passed seat first, fuse second, yet the English sentence names the
             // fuse first. The placeholders' numbers decide where a value lands, not the order of
             // the list.
             return fillPlaceholders(msg::kBlowFuseQuestion, {msg::kChosenSeat, "FAB"});
         },
         "A blown fuse cannot be undone. Blow the FAB fuse of the chip on the current seat?"},
        {"a run's totals", [] { return gangSummaryText(3, 1); }, "Passed 3, failed 1"},
        {"pieces joined with punctuation",
         [] { return msg::kCliSeat + std::to_string(2) + punct::kColon + msg::kCliSeatEmpty; }, "Seat 2: empty"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the case's name
    // tells which one it was.
    for (const EnglishCase& c : cases) {
        const std::string text = c.text();
        EXPECT_EQ(text, c.expected) << c.what;
        // When the comparison above fails, this tells a text left in Chinese apart from one with
        // merely different English.
        EXPECT_FALSE(text_checks::holdsChinese(text.c_str())) << c.what << ": " << text;
    }
}

// Breaks one field of an otherwise well-shaped burn file and reads how the problem is described.
TEST_F(InEnglish, ShapeProblemNamesTheFieldInEnglish)
{
    BurnImage image;
    // Each field is filled to exactly its width, so the one shortened below is the only departure
    // from the layout.
    for (const BurnField& field : burnFileLayout())
        burnFieldText(image, field) = std::string(static_cast<std::size_t>(field.width), '0');
    // Fourteen digits where the field holds sixteen.
    image.config[ConfigFieldId::AnswerToReset] = "3b020102030405";
    const std::vector<ShapeProblem> problems = checkBurnFileShape(composeBurnFile(image));
    // front() on an empty vector is undefined, so the test must stop here if no problem was found.
    ASSERT_FALSE(problems.empty());
    const std::string described = describeShapeProblem(problems.front());
    EXPECT_NE(described.find("Answer to reset"), std::string::npos) << described;
    EXPECT_EQ(described.find("复位应答"), std::string::npos) << described;
}

// Scripts read a field's label from JSON output: it stays the Chinese one in every language,
// while the line the operator reads names the field in English.
TEST_F(InEnglish, JsonKeepsTheChineseLabel)
{
    // Fields left empty in both images are equal, so the one field set differently below is the
    // only difference expected.
    BurnImage expected;
    BurnImage found;
    expected.config[ConfigFieldId::AnswerToReset] = "3b02";
    found.config[ConfigFieldId::AnswerToReset] = "3b03";
    const std::vector<cli::FieldDifference> differences = cli::differingFields(expected, found, false);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(cli::differencesJson(differences).asArray().at(0).at("label").asString(), "复位应答");
    // rfind with position 0 looks at the start of the line only, so this checks a prefix and
    // leaves the values after it open.
    EXPECT_EQ(cli::differenceLine(differences[0]).rfind("Answer to reset (answer to reset)", 0), 0u)
        << cli::differenceLine(differences[0]);
}

}  // namespace
}  // namespace velmar
