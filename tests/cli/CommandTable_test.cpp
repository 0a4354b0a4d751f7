// velmar's command and option tables checked against each other: every option a command
// names or its synopsis shows is one the parser knows and the command takes, and the shell
// completion knows what each command's operands are.
#include "cli/Command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

using namespace velmar::cli;

namespace {

bool takes(const Command& command, std::string_view name)
{
    return std::find(command.options.begin(), command.options.end(), name) != command.options.end();
}

// The options a synopsis shows ("[-o FILE] [--force]" shows -o and --force).
std::vector<std::string> synopsisOptions(std::string_view synopsis)
{
    std::vector<std::string> options;
    std::istringstream words{std::string(synopsis)};
    for (std::string word; words >> word;) {
        word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return c == '[' || c == ']'; }), word.end());
        if (word.size() > 1 && word[0] == '-')
            options.push_back(word);
    }
    return options;
}

}  // namespace

TEST(CommandTable, OptionNamesAreUnique)
{
    std::set<std::string_view> names;
    for (const OptionSpec& option : optionTable()) {
        EXPECT_TRUE(names.insert(option.name).second) << option.name;
        if (!option.shortName.empty()) {
            EXPECT_TRUE(names.insert(option.shortName).second) << option.shortName;
        }
    }
}

// The parser stores an option under its long name, so that is the name a command must list.
TEST(CommandTable, EveryOptionOfACommandIsKnownToTheParserByItsLongName)
{
    for (const Command& command : commandTable()) {
        for (const std::string_view name : command.options) {
            const OptionSpec* option = findOption(name);
            ASSERT_NE(option, nullptr) << command.path << ": " << name;
            EXPECT_EQ(option->name, name) << command.path;
            EXPECT_FALSE(option->global) << command.path << ": " << name << " is taken by every command already";
        }
    }
}

TEST(CommandTable, EveryKnownOptionIsTakenByACommand)
{
    for (const OptionSpec& option : optionTable()) {
        const bool taken =
            option.global || std::any_of(commandTable().begin(), commandTable().end(),
                                         [&](const Command& command) { return takes(command, option.name); });
        EXPECT_TRUE(taken) << option.name << " is known to the parser but refused by every command";
    }
}

TEST(CommandTable, SynopsisShowsOnlyOptionsTheCommandTakes)
{
    for (const Command& command : commandTable()) {
        for (const std::string& written : synopsisOptions(command.synopsis)) {
            const OptionSpec* option = findOption(written);
            ASSERT_NE(option, nullptr) << command.path << ": " << written;
            EXPECT_TRUE(option->global || takes(command, option->name)) << command.path << ": " << written;
        }
    }
}

// A command with operands says what they are, or its completion would offer nothing for them;
// the words an operand may be are the ones its synopsis shows.
TEST(CommandTable, OperandsAreDescribedForTheCompletion)
{
    for (const Command& command : commandTable()) {
        SCOPED_TRACE(command.path);
        EXPECT_LE(command.minOperands, command.maxOperands);
        const bool described = command.operand != ValueKind::None || !command.operandWords.empty();
        EXPECT_EQ(described, command.maxOperands > 0);
        for (const std::string_view word : command.operandWords)
            EXPECT_NE(command.synopsis.find(word), std::string_view::npos) << word;
    }
}
