// The reason codes: every code of the table reads in both languages with its arguments in
// place, a reason goes to its column text and back, and a reason this program cannot read
// shows the row's stored text.
#include "burnfile/BurnFileLayout.h"
#include "common/Text.h"
#include "records/ReasonCodes.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <set>

using namespace velmar;
using namespace velmar::records;
using velmar::test::ScopedLanguage;

namespace {
// An argument of the kind, and a piece of its text that must show.
std::pair<std::string, std::string> sampleArgument(ArgKind kind, int index)
{
    // An empty second text means the argument is shown as words of the current language, not as
    // given: status -2 reads "No chip in the seat" in English. Searching for an empty text
    // succeeds at once, so for these kinds the caller only learns that the argument could be read.
    switch (kind) {
    case ArgKind::None: break;
    case ArgKind::Literal: return {"arg" + std::to_string(index), "arg" + std::to_string(index)};
    case ArgKind::Status: return {"-2", ""};
    case ArgKind::Step: return {"Write_Config_Zone", ""};
    case ArgKind::Field: {
        // The name has to come from the layout, because a field name unknown there makes the
        // reason unreadable.
        const std::string name(burnFieldName(burnFileLayout().front()));
        return {name, name};
    }
    }
    return {};
}

bool leavesPlaceholder(const std::string& text)
{
    // Only a percent sign followed by 1 to 9 counts. "%1 failed" is a leftover placeholder, while
    // "100%" is not, as the sign ends the text.
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9')
            return true;
    return false;
}
}  // namespace

TEST(ReasonCodes, EveryCodeReadsInBothLanguagesWithItsArguments)
{
    std::set<std::string_view> names;
    for (const ReasonCodeRow& row : reasonCodeTable()) {
        // insert reports false in second when the name was already in the set.
        EXPECT_TRUE(names.insert(row.name).second) << "two codes named " << row.name;
        std::vector<std::string> args;
        std::vector<std::string> shown;
        for (const ArgKind kind : row.args) {
            // The kinds fill the row from the front, so the first None ends the list.
            if (kind == ArgKind::None)
                break;
            // Numbering by position gives literals different texts, arg1 and arg2, so one that is
            // dropped from the sentence is noticed.
            auto [arg, text] = sampleArgument(kind, static_cast<int>(args.size()) + 1);
            args.push_back(arg);
            shown.push_back(text);
        }
        for (const Language language : {Language::Chinese, Language::English}) {
            const ScopedLanguage scoped(language);
            const auto text = renderReason(reasonOf(row.code, args));
            // ASSERT rather than EXPECT, because the checks below dereference the text.
            ASSERT_TRUE(text.has_value()) << row.name;
            EXPECT_FALSE(text->empty()) << row.name;
            EXPECT_FALSE(leavesPlaceholder(*text)) << row.name << ": " << *text;
            for (const std::string& piece : shown)
                EXPECT_NE(text->find(piece), std::string::npos) << row.name << ": " << *text;
            if (language == Language::English) {
                EXPECT_FALSE(text_checks::holdsChinese(text->c_str())) << row.name << ": " << *text;
            }
        }
        // One argument too few or too many is not this code's reason.
        std::vector<std::string> more = args;
        more.push_back("extra");
        EXPECT_EQ(renderReason(reasonOf(row.code, more)), std::nullopt) << row.name;
        // A code without arguments cannot have one too few.
        if (!args.empty()) {
            args.pop_back();
            EXPECT_EQ(renderReason(reasonOf(row.code, args)), std::nullopt) << row.name;
        }
    }
}

TEST(ReasonCodes, ComposedReasonReadsInEachLanguage)
{
    // Arguments are kept as raw values and worded only when read, so this one reason must yield
    // both sentences. Even the separator is a code: Comma becomes a full-width comma in Chinese
    // and a comma with a space in English.
    const Reason reason = reasonOf(ReasonCode::ConfigMismatch) + reasonOf(ReasonCode::Comma) +
                          reasonOf(ReasonCode::Step, {"Write_Config_Zone"}) + reasonOf(ReasonCode::StepFailed, {"-2"}) +
                          reasonOf(ReasonCode::SerialNumber, {"00000000000700"}) + reasonOf(ReasonCode::SerialKept);
    {
        const ScopedLanguage chinese(Language::Chinese);
        EXPECT_EQ(reasonText(reason), "配置区校验错误，写配置区失败：座子上没有芯片；编号 00000000000700 "
                                      "已写入这块芯片，不再使用");
    }
    const ScopedLanguage english(Language::English);
    EXPECT_EQ(reasonText(reason), "Configuration zone verify error, Write configuration zone failed: No chip in the "
                                  "seat; serial number 00000000000700 was written to this chip and is not used again");
}

// Arguments the code cannot read make the whole reason unreadable, as an unknown code does.
TEST(ReasonCodes, UnreadableReasonShowsTheStoredText)
{
    // The first case starts with a code that reads well, so it also shows that no half of a reason
    // is rendered when another part fails. Its unknown code is built by hand, since reasonOf takes
    // only codes of the enum.
    const struct {
        const char* what;
        Reason codes;
    } cases[] = {
        {"unknown code", reasonOf(ReasonCode::ConfigMismatch) + Reason{{{.code = "from-a-newer-program"}}}},
        {"status not a number", reasonOf(ReasonCode::StepFailed, {"two"})},
        {"no such field", reasonOf(ReasonCode::FieldName, {"no such field"})},
    };
    const ScopedLanguage english(Language::English);
    for (const auto& c : cases) {
        ChipRecord record;
        // The stored text is Chinese while the language is English, so a match proves that it is
        // passed on untranslated.
        record.reason = "旧的原因";
        record.reasonCodes = c.codes;
        EXPECT_EQ(shownReason(record), "旧的原因") << c.what;
    }
    ChipRecord stored;
    stored.reason = "旧的原因";
    EXPECT_EQ(shownReason(stored), "旧的原因") << "a row without codes";
}

TEST(ReasonCodes, ColumnTextComesBackWhole)
{
    // The free text holds what JSON must escape (quote, backslash, newline) and characters outside
    // ASCII; the other two parts cover a plain argument and a code with none.
    const Reason reason = reasonOf(ReasonCode::FreeText, {"quote \" backslash \\ line\nend 中文"}) +
                          reasonOf(ReasonCode::GuardLocked, {"ff"}) + reasonOf(ReasonCode::Comma);
    EXPECT_EQ(parseReasonJson(reasonJson(reason)), reason);
    // No codes are written as an empty text rather than an empty array, and the loop below expects
    // that text to parse to nothing, so an empty reason does not make the round trip.
    EXPECT_EQ(reasonJson(Reason{}), "");
    // Besides cut-off arrays, these hold an entry without a code, a number as argument, an object
    // in place of the array, text after the end and two bad escapes. Each must give nullopt, not
    // the part read so far.
    for (const char* broken :
         {"", "[", "[[]]", "[[\"a\"]", "[[\"a\",1]]", "{\"a\":1}", "[[\"a\"]] x", "[[\"\\q\"]]", "[[\"\\uzzzz\"]]"})
        EXPECT_EQ(parseReasonJson(broken), std::nullopt) << broken;
}
