// Splitting velmar's arguments into words and options, and numbers from the command line.
#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"

#include <gtest/gtest.h>

using namespace velmar::cli;

TEST(CommandLine, OptionsStandAnywhereInEveryForm)
{
    // The short -o is stored under its long name, so its value is asked for as --output.
    // Everything after -- is a word, so --yes and -q land in words and has() finds neither.
    const Invocation call =
        parseArguments({"--json", "gang", "file.txt", "--seats=1,3", "-o", "out", "--", "--yes", "-q"});
    EXPECT_EQ(call.words, (std::vector<std::string>{"gang", "file.txt", "--yes", "-q"}));
    EXPECT_TRUE(call.has("--json"));
    EXPECT_EQ(call.value("--seats"), "1,3");
    EXPECT_EQ(call.value("--output"), "out");
    EXPECT_FALSE(call.has("--yes"));
    EXPECT_FALSE(call.has("--quiet"));
}

TEST(CommandLine, ValueMayLookLikeAnOption)
{
    // An option that needs a value takes the next argument whatever it looks like, so "-" and "-1"
    // are not read as options.
    const Invocation call = parseArguments({"--secure-code", "-", "--addr", "-1"});
    EXPECT_EQ(call.value("--secure-code"), "-");
    EXPECT_EQ(call.value("--addr"), "-1");
}

TEST(CommandLine, RefusesBadUsage)
{
    // In order: an unknown long option, an unknown short one, a value left out, a value given to a
    // flag, and one option twice.
    const std::vector<std::vector<std::string>> cases{
        {"--bogus"}, {"-x"}, {"read", "--seat"}, {"--json=yes"}, {"--seat", "1", "--seat", "2"},
    };
    for (const auto& arguments : cases) {
        try {
            parseArguments(arguments);
            // ADD_FAILURE records the miss without leaving the loop, so the remaining cases still
            // run.
            ADD_FAILURE() << arguments.front() << " was accepted";
        } catch (const CommandError& error) {
            EXPECT_EQ(error.exitCode(), exitcode::kUsage);
        }
    }
}

TEST(CommandLine, Numbers)
{
    EXPECT_EQ(parseNumber("0", 0, 10), 0);
    EXPECT_EQ(parseNumber("10", 0, 10), 10);
    // Hexadecimal is taken too: 0x1F is 16 + 15 = 31. Both limits are inclusive, while "11" below
    // is well formed but over the limit of 10.
    EXPECT_EQ(parseNumber("0x1F", 0, 100), 31);
    for (const char* bad : {"", "11", "-1", "1a", "0x", " 1", "+1", "1.0"})
        EXPECT_EQ(parseNumber(bad, 0, 10), std::nullopt) << bad;
}
