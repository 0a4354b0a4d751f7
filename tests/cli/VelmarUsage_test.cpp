// velmar run as a process: help, version, and usage errors refused with exit 2 before any chip is touched.
#include "VelmarFixture.h"

#include <gmock/gmock.h>

using namespace velmar::test;
using ::testing::HasSubstr;

TEST_F(VelmarTest, HelpDocumentsCommandsExitCodesAndTheSecureCodeVariable)
{
    const ProcessResult help = velmarBare({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Each piece is looked up by itself, so the order of the help text is free. The leading blanks
    // tie the numbers to the exit code table.
    for (const char* part :
         {"velmar detect", "velmar gang FILE", "velmar sim fault", "Exit codes:", "  0  success",
          "  1  a verify mismatch", "  2  bad usage or a bad file", "  3  a reader or chip failure",
          "  4  a refused secure code", "VELMAR_SECURE_CODE", "--secure-code -", "--force", "--lang zh|en"})
        EXPECT_THAT(help.out, HasSubstr(part)) << part;

    const ProcessResult one = velmarBare({"fuse", "blow", "--help"});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_THAT(one.out, HasSubstr("Usage: velmar fuse blow FAB|CMA|PER --yes"));

    const ProcessResult version = velmarBare({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with "velmar ".
    EXPECT_EQ(version.out.rfind("velmar ", 0), 0u);
}

TEST_F(VelmarTest, UsageErrorsExitWithTwoAndLeaveTheChipAlone)
{
    // A harmless command has to succeed first, which shows that the simulator runs and that a
    // later exit 2 is due to the arguments.
    ASSERT_EQ(velmar({"sim", "list"}).exitCode, 0);
    // Many cases sit just beside a valid value. Seats run from 1 to 4, so 0 and 5 are refused; a
    // secure code is six hex digits, so five, seven or "xy" are. Address 65535 with length 2 ends
    // at 65537, past what 16 bits can address, and "abc" is an odd number of digits. The fuse
    // cases lack --yes, a code, or a fuse name the command accepts.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"bogus"},
        {"userzone"},
        {"userzone", "erase"},
        {"detect", "--bogus"},
        {"detect", "extra"},
        {"detect", "--secure-code", "dd4297"},
        {"read", "--seat", "5"},
        {"read", "--seat", "0"},
        {"read", "--seat", "one"},
        {"read", "--secure-code", "dd429"},
        {"read", "--secure-code", "dd42970"},
        {"read", "--secure-code", "dd42xy"},
        {"read", "--secure-code", "-"},
        {"fuse", "blow", "FAB", "--secure-code", "dd4297"},
        {"fuse", "blow", "SEC", "--yes", "--secure-code", "dd4297"},
        {"fuse", "blow", "XYZ", "--yes", "--secure-code", "dd4297"},
        {"fuse", "blow", "FAB", "--yes"},
        {"userzone", "read", "--zone", "0", "--addr", "0"},
        {"userzone", "read", "--zone", "0", "--addr", "0", "--len", "0"},
        {"userzone", "read", "--zone", "0", "--addr", "65535", "--len", "2"},
        {"userzone", "write", "--zone", "0", "--addr", "0", "abc"},
        {"userzone", "write", "--zone", "0", "--addr", "0", "zz"},
        {"sim", "insert", "--seat", "1"},
        {"sim", "insert", "--seat", "1", "--type", "AT88SC9999"},
        {"burnfile", "check"},
    };
    for (const auto& arguments : cases) {
        const ProcessResult result = velmar(arguments);
        std::string line;
        // The arguments are joined only to label a failure, since the loop gives no other hint of
        // which case it was.
        for (const auto& argument : arguments)
            line += argument + " ";
        EXPECT_EQ(result.exitCode, 2) << line << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr("velmar: ")) << line;
    }
    // None of them presented a code or blew a fuse.
    const auto seat = seatState(1);
    ASSERT_TRUE(seat.chip.has_value());
    // The attempt counter is still at 0xFF and the fuse byte at 0x07. The loop stays on the same
    // chip state, so one look at the end covers all the cases.
    EXPECT_EQ(seat.chip->config()[0xE8], 0xFF);
    EXPECT_EQ(seat.chip->fuses(), 0x07);
}

TEST_F(VelmarTest, UnknownReaderIsBadUsage)
{
    // The message has to repeat the reader's name as it was typed.
    const ProcessResult result = velmarBare({"--reader", "serial:/dev/ttyS0", "detect"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_THAT(result.err, HasSubstr("serial:/dev/ttyS0"));
}

TEST_F(VelmarTest, UsageErrorsAreJsonWhenJsonWasAskedFor)
{
    // The second argument is the exit code expected. Even a refused command line yields a JSON
    // document that names the command.
    const auto document = velmarJson({"read", "--seat", "9"}, 2);
    EXPECT_EQ(document.at("command").asString(), "read");
    EXPECT_FALSE(document.at("error").asString().empty());
}
