/*
 * Checks how the language of the program's texts is chosen and how a text follows it. The locale
 * is passed in as plain values, so no test depends on the environment it runs in. parseLanguage
 * reads one language name, and chooseLanguage ranks the command line over the setting and the
 * setting over the locale. The result is shared state that a Text consults when it is converted,
 * so a test that switches it has to put the old value back.
 */
#include "common/Language.h"
#include "common/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace velmar {
namespace {

// The four values stand for LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order; a null pointer
// is a variable that is not set.
struct LocaleCase {
    const char* name;
    LocaleVariables locale;
    Language expected;
};

class LanguageOfLocale : public ::testing::TestWithParam<LocaleCase> {};

// The first variable with a value decides alone: LC_ALL en_US gives English even where LANG says
// zh_CN. An empty LANGUAGE counts as not set.
TEST_P(LanguageOfLocale, FollowsTheFirstVariableSet)
{
    EXPECT_EQ(languageOfLocale(GetParam().locale), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageOfLocale,
    ::testing::Values(
        LocaleCase{"nothing set", {}, Language::English},
        LocaleCase{"LANG zh_CN", {nullptr, nullptr, nullptr, "zh_CN.UTF-8"}, Language::Chinese},
        LocaleCase{"LANG zh_TW", {nullptr, nullptr, nullptr, "zh_TW.UTF-8"}, Language::Chinese},
        LocaleCase{"LANG de_DE", {nullptr, nullptr, nullptr, "de_DE.UTF-8"}, Language::English},
        LocaleCase{"LANG C", {nullptr, nullptr, nullptr, "C"}, Language::English},
        LocaleCase{"LC_ALL over LANG", {nullptr, "en_US.UTF-8", nullptr, "zh_CN.UTF-8"}, Language::English},
        LocaleCase{"LC_MESSAGES over LANG", {nullptr, nullptr, "zh_CN.UTF-8", "C.UTF-8"}, Language::Chinese},
        LocaleCase{"LANGUAGE list first", {"zh_CN:en", "C.UTF-8", nullptr, nullptr}, Language::Chinese},
        LocaleCase{"empty LANGUAGE skipped", {"", nullptr, nullptr, "zh_CN.UTF-8"}, Language::Chinese}),
    [](const auto& info) {
        // googletest takes only letters, digits and underscores in a case's name and needs the
        // names to differ, so "LANG zh_CN" becomes "LANG_zh_CN".
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// After the two letters only a region or the end may follow, so "zhx" is no language at all rather
// than Chinese.
TEST(Language, ParsesLanguageNamesWithOrWithoutRegion)
{
    EXPECT_EQ(parseLanguage("zh"), Language::Chinese);
    EXPECT_EQ(parseLanguage("zh_CN.UTF-8"), Language::Chinese);
    EXPECT_EQ(parseLanguage("en"), Language::English);
    EXPECT_EQ(parseLanguage("en-GB"), Language::English);
    EXPECT_EQ(parseLanguage("fr"), std::nullopt);
    EXPECT_EQ(parseLanguage(""), std::nullopt);
    EXPECT_EQ(parseLanguage("zhx"), std::nullopt);
}

// An empty or unknown setting is passed over, not treated as English, and the locale decides.
TEST(Language, CommandLineOverSettingOverLocale)
{
    const LocaleVariables chinese{nullptr, nullptr, nullptr, "zh_CN.UTF-8"};
    EXPECT_EQ(chooseLanguage(Language::English, "zh", chinese), Language::English);
    EXPECT_EQ(chooseLanguage(std::nullopt, "en", chinese), Language::English);
    EXPECT_EQ(chooseLanguage(std::nullopt, "", chinese), Language::Chinese);
    EXPECT_EQ(chooseLanguage(std::nullopt, "klingon", chinese), Language::Chinese);
}

TEST(Text, ShowsTheCurrentLanguage)
{
    constexpr Text text{"读完成", "Read complete"};
    // The one Text object gives both readings below, since the language is looked up at conversion
    // and not when the object is made.
    const Language before = currentLanguage();
    setCurrentLanguage(Language::English);
    EXPECT_EQ(std::string_view(text), "Read complete");
    setCurrentLanguage(Language::Chinese);
    EXPECT_EQ(std::string_view(text), "读完成");
    setCurrentLanguage(before);
}

// The build refuses a bad text; these hold the checks behind that to their meaning.
TEST(Text, ChecksSeeChineseAndPlaceholders)
{
    // Failing any of these stops the build. Full-width punctuation counts as Chinese, and two
    // texts match in placeholders by their numbers, whatever the words between them.
    static_assert(text_checks::holdsChinese("第1行"));
    static_assert(text_checks::holdsChinese("a，b"));
    static_assert(!text_checks::holdsChinese("Line 1 \xE2\x80\xA6 done"));  // an ellipsis is not Chinese
    static_assert(text_checks::placeholders("无法打开 %1：%2") == text_checks::placeholders("Cannot open %1: %2"));
    static_assert(text_checks::placeholders("%1") != text_checks::placeholders("%2"));
}

}  // namespace
}  // namespace velmar
