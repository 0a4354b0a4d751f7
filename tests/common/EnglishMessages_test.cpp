// Texts composed of several pieces read as English when the operator's language is English.
#include "burnfile/BurnFileMessages.h"
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileShape.h"
#include "common/Language.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "common/Text.h"
#include "gang/GangRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace velmar {
namespace {

// English for the test, Chinese again afterwards, as every other test expects.
class EnglishMessages : public ::testing::Test {
protected:
    // The language is a single setting shared by the whole process. gtest builds a new fixture
    // object for every test, so constructor and destructor enclose each body.
    EnglishMessages() { setCurrentLanguage(Language::English); }
    // Runs after a failed test too, so one failure does not leave later tests in English.
    ~EnglishMessages() override { setCurrentLanguage(Language::Chinese); }
};

struct ComposedCase {
    const char* name;
    // A function and not a finished string, so that each text is composed inside the loop that
    // names the case on failure.
    std::function<std::string()> compose;
    std::string english;
};

TEST_F(EnglishMessages, ComposedTextsReadAsEnglish)
{
    // The problems are built by hand with only the members a text needs: .found = 3 gives "3 extra
    // bytes". No burn file has to be read.
    const std::vector<ComposedCase> cases{
        {"burn file refused for its shape",
         [] { return shapeRefusalText(ShapeProblem{.fault = ShapeFault::TrailingBytes, .found = 3}); },
         "The burn file is malformed; no chip was programmed: 3 extra bytes after the last line"},
        {"shape warning", [] { return shapeWarning({ShapeProblem{.fault = ShapeFault::EmptyFile}}).text; },
         "The burn file is not in the standard shape: the file is empty"},
        {"shape warning's details",
         [] {
             // The same problem twice still counts as two, which gives "Problems found: 2."
             return shapeWarning(
                        {ShapeProblem{.fault = ShapeFault::EmptyFile}, ShapeProblem{.fault = ShapeFault::EmptyFile}})
                 .details;
         },
         "Fields are still read at their fixed positions, so the fields after a problem may be shifted; check them. "
         "Problems found: 2."},
        {"burn file that cannot be opened",
         [] {
             // The failure is filled in by hand, so no file is touched. The words for ENOENT are
             // the system's own and end the expected text.
             FileReadFailure failure;
             failure.error = ENOENT;
             const OperatorText text = readFailureText("/tmp/a.txt", failure, 730);
             // Heading and details are joined with a bar so that one comparison covers both.
             return text.text + " | " + text.details;
         },
         "Openning file error | Cannot open /tmp/a.txt: No such file or directory"},
        {"incomplete user zone", [] { return incompleteUserZoneText(2); },
         "Programming the user zones too needs 4 complete user zone lines in the burn file (64 hex digits each); "
         "user zone 2 is incomplete, no chip was programmed"},
        {"placeholders filled in the English order",
         [] {
             // The seat is passed first and the fuse second, yet the English sentence names FAB
             // before the seat. Filling the gaps simply from left to right would swap the two.
             return fillPlaceholders(msg::kBlowFuseQuestion, {msg::kChosenSeat, "FAB"});
         },
         "A blown fuse cannot be undone. Blow the FAB fuse of the chip on the current seat?"},
        {"a run's totals", [] { return gangSummaryText(3, 1); }, "Passed 3, failed 1"},
        {"pieces joined with punctuation",
         [] { return msg::kCliSeat + std::to_string(2) + punct::kColon + msg::kCliSeatEmpty; }, "Seat 2: empty"},
    };
    for (const ComposedCase& c : cases) {
        const std::string text = c.compose();
        EXPECT_EQ(text, c.english) << c.name;
        // Names the cause when a comparison fails because one piece of a composed text was left in
        // Chinese.
        EXPECT_FALSE(text_checks::holdsChinese(text.c_str())) << c.name << ": " << text;
    }
}

}  // namespace
}  // namespace velmar
