// velmar run as a process speaks the locale's language, or the one --lang names.
#include "VelmarFixture.h"

#include "common/Text.h"

#include <gmock/gmock.h>

using namespace velmar::test;
using ::testing::HasSubstr;

namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

// The locale given by LANG alone.
Environment localeOf(const char* lang)
{
    // LANGUAGE, LC_ALL and LC_MESSAGES all outrank LANG, so they are removed; otherwise the locale
    // of whoever runs the tests would decide.
    return {{"LANGUAGE", std::nullopt}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", lang}};
}

// One command line with its environment. The expected text needs to be only a part of standard
// error, while english also demands that no Chinese appears anywhere in it.
struct LanguageCase {
    const char* name;
    std::vector<std::string> arguments;
    Environment environment;
    int exitCode;
    std::string expected;  // on standard error
    bool english;
};

// A fresh state folder has a chip in every seat, so inserting one is refused.
const std::vector<std::string> kInsertIntoOccupiedSeat{"sim", "insert", "--type", "AT88SC6416"};

// Joins two argument lists. The first is taken by value and extended, so the shared constant
// passed as the second is left unchanged.
std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

}  // namespace

TEST_F(VelmarTest, MessagesFollowTheLocaleOrLang)
{
    // Never created, so opening it fails with the system's own message, which the burn file case
    // expects at the end.
    const std::string missing = dir.path() + "/missing.txt";
    const std::string occupiedEnglish = "Seat 1: already holds a chip; take it out first with velmar sim remove";
    const std::string occupiedChinese = "座子1：已有芯片，请先用 velmar sim remove 取出";
    // The option is tried in both spellings, before and after the command, and behind an unknown
    // option, whose refusal must already be in English. The last two cases set --lang against the
    // locale in each direction, and --lang wins.
    const std::vector<LanguageCase> cases{
        {"--lang en, a refused insert", with({"--lang", "en"}, kInsertIntoOccupiedSeat), {}, 2, occupiedEnglish, true},
        {"--lang=en, a burn file that cannot be opened",
         {"--lang=en", "burnfile", "check", missing},
         {},
         2,
         "Openning file error (Cannot open " + missing + ": No such file or directory)",
         true},
        {"--lang en, a fuse blown without --yes",
         {"fuse", "blow", "FAB", "--lang", "en"},
         {},
         2,
         "A blown fuse cannot be undone and the chip can no longer be written; add --yes to blow it",
         true},
        {"--lang en, an unknown option found before it",
         {"--bogus", "--lang", "en"},
         {},
         2,
         "Unknown option: --bogus",
         true},
        {"a C locale", kInsertIntoOccupiedSeat, localeOf("C"), 2, occupiedEnglish, true},
        {"an English locale", kInsertIntoOccupiedSeat, localeOf("en_GB.UTF-8"), 2, occupiedEnglish, true},
        {"a Chinese locale", kInsertIntoOccupiedSeat, localeOf("zh_CN.UTF-8"), 2, occupiedChinese, false},
        {"--lang zh over a C locale", with({"--lang", "zh"}, kInsertIntoOccupiedSeat), localeOf("C"), 2,
         occupiedChinese, false},
        {"--lang en over a Chinese locale", with({"--lang", "en"}, kInsertIntoOccupiedSeat), localeOf("zh_CN.UTF-8"), 2,
         occupiedEnglish, true},
    };
    for (const LanguageCase& c : cases) {
        const ProcessResult result = velmar(c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.expected)) << c.name;
        // The substring check alone would let a partly translated message through.
        if (c.english) {
            EXPECT_FALSE(velmar::text_checks::holdsChinese(result.err.c_str())) << c.name << ": " << result.err;
        }
    }
}

TEST_F(VelmarTest, LangTakesOnlyZhOrEn)
{
    // A wrong value, an empty one and a spelled-out name are all refused, with no fallback to a
    // default language.
    for (const char* value : {"xx", "", "chinese"}) {
        const ProcessResult result = velmar({"--lang", value, "sim", "list"});
        EXPECT_EQ(result.exitCode, 2) << value;
        EXPECT_THAT(result.err, HasSubstr("--lang 只能是 zh 或 en：")) << value;
        // The refusal comes before sim list prints anything.
        EXPECT_EQ(result.out, "") << value;
    }
    // A value that names no language cannot choose the one for its own refusal, so the locale
    // does: English under C.
    const ProcessResult english = velmar({"--lang=klingon", "sim", "list"}, localeOf("C"));
    EXPECT_EQ(english.exitCode, 2);
    EXPECT_THAT(english.err, HasSubstr("--lang takes zh or en: klingon"));
}
