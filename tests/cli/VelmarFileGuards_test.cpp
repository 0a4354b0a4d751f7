// velmar run as a process on files that must not reach a chip: burn files refused for their
// shape, user zones a file does not hold, files that would lock or re-key the chips (and
// --accept-risks), what burnfile check says of them, and read -o onto links, pipes and folders.
#include "VelmarFixture.h"

#include <filesystem>
#include <sys/stat.h>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;

// Each test starts from the sound master that VelmarMasterTest::SetUp reads from seat 1, spoils it
// or the output path, then looks at the exit code, the message and the simulated chips.
class VelmarFileGuardsTest : public VelmarMasterTest {
protected:
    // The seats and the secure code are valid here, so a refusal has to come from the file. The
    // extra options go at the end, after the fixed ones.
    ProcessResult gang(std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments{"gang", master, "--seats", "all", "--secure-code", kFactorySecureCode};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return velmar(arguments);
    }

    // Byte 0x0C is the first byte of the card manufacturer code: 0xFF on an untouched chip, 0xC0
    // once the master's c0ffee11 has been written. A seat still at 0xFF was therefore not
    // programmed.
    void expectNoSeatProgrammed()
    {
        for (int seat = 1; seat <= 4; ++seat)
            EXPECT_EQ(configByte(seat, 0x0C), 0xFF) << seat;
    }
};

TEST_F(VelmarFileGuardsTest, GangRefusesAFileThatFailsItsShapeCheck)
{
    std::string text = readFile(master);
    text.erase(text.find("\r\n") + 2 + 1, 1);  // line 2 one character short
    writeFile(master, text);
    // Blowing fuses is confirmed with --yes, so exit code 2 cannot come from a missing
    // confirmation.
    const ProcessResult result = gang({"--blow-fuses", "--yes"});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_THAT(result.err,
                HasSubstr("烧录文件格式不对，没有烧写任何芯片：第2行 卡厂号：本行只有 15 个字符，应为 16 个"));
    expectNoSeatProgrammed();
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(fuses(seat), 0x07) << seat;
}

TEST_F(VelmarFileGuardsTest, GangProgramsALfOnlyFileAsItsCanonicalForm)
{
    std::string text = readFile(master);
    // Without the carriage returns the lines end in a bare LF. The fields are unchanged, so this
    // file has to program the same bytes as the CRLF one.
    std::erase(text, '\r');
    writeFile(master, text);
    const ProcessResult result = gang({"--user-zones"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(configByte(seat, 0x0C), 0xC0) << seat;
        EXPECT_EQ(configByte(seat, 0xE9), 0xDD) << seat;  // the secure code stays the file's
    }
}

// An empty, 1-byte or configuration-only file holds no user zones: none is overwritten.
TEST_F(VelmarFileGuardsTest, UserZonesNeedTheFilesFourLines)
{
    // The master was read from seat 1 before this mark was made, so 0x5A on seat 2 is not
    // something the file brings along. It stays only if user zone 0 is not written.
    changeSeat(2, [](sim::SeatState& seat) { seat.chip->userZones()[0][0] = 0x5A; });
    const std::string full = readFile(master);
    for (const std::string& bytes : {std::string(), std::string("3"), full.substr(0, 466)}) {
        SCOPED_TRACE(bytes.size());
        writeFile(master, bytes);
        const ProcessResult result = gang({"--user-zones"});
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_THAT(result.err, HasSubstr("没有烧写任何芯片"));
        EXPECT_EQ(seatState(2).chip->userZones()[0][0], 0x5A);
    }
}

// The file is refused for a zeroed write counter, and for counter 7, the secure code's own, at any
// of the lowered values tried. The text in named must appear both in the check and in the
// refusals.
TEST_F(VelmarFileGuardsTest, FilesThatLockOrReKeyChipsNeedAcceptRisks)
{
    struct Case {
        const char* name;
        ConfigFieldId field;
        const char* value;
        const char* named;
    };
    const Case cases[] = {
        {"secure code's counter 00", writeCounter(7), "00", "写密码计数器7为 00"},
        {"secure code's counter lowered", writeCounter(7), "ee", "写密码计数器7为 ee"},
        {"another write counter 00", writeCounter(6), "00", "写密码计数器6为 00"},
    };
    const std::string sound = readFile(master);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting again from the sound file keeps one case's risk out of the next, so the message
        // found belongs to this case.
        writeFile(master, sound);
        setMasterField(c.field, c.value);
        // The check reports the risk on standard error but still exits with 0: the file is well
        // formed, and refusing it is left to the commands that write chips.
        const ProcessResult check = velmar({"burnfile", "check", master});
        EXPECT_EQ(check.exitCode, 0) << check.err;
        EXPECT_THAT(check.err, HasSubstr(c.named));

        // Both ways of programming a chip have to refuse, the single write and the gang run, and
        // both have to name the flag that lifts the refusal.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"write", master, "--secure-code", kFactorySecureCode},
              std::vector<std::string>{"gang", master, "--seats", "all", "--secure-code", kFactorySecureCode}}) {
            const ProcessResult refused = velmar(command);
            EXPECT_EQ(refused.exitCode, 2) << command[0] << refused.err;
            EXPECT_THAT(refused.err, HasSubstr("--accept-risks"));
            EXPECT_THAT(refused.err, HasSubstr(c.named));
        }
        expectNoSeatProgrammed();
    }
    // The master still holds the last case, write counter 6 at 00. The command names no seat, and
    // the result is looked for on seat 1.
    std::vector<std::string> accepted{"write", master, "--secure-code", kFactorySecureCode, "--accept-risks"};
    const ProcessResult result = velmar(accepted);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(configByte(1, 0xE0), 0x00);  // write counter 6, as the operator accepted
}

TEST_F(VelmarFileGuardsTest, AMasterReadWithoutItsSecureCodeNeedsAcceptRisks)
{
    // This replaces the master from SetUp with one read without the secure code. The 07 named in
    // the messages below is the fuse byte of a chip whose fuses are not blown.
    ASSERT_EQ(velmar({"read", "-o", master}).exitCode, 0);
    const ProcessResult check = velmar({"--json", "burnfile", "check", master});
    const auto document = parseJson(check.out);
    ASSERT_EQ(document.at("risks").asArray().size(), 1u) << check.out;
    EXPECT_EQ(document.at("risks").asArray()[0].at("risk").asString(), "fuse-byte-signature");
    EXPECT_TRUE(document.at("risks").asArray()[0].at("needsConfirmation").asBool());

    // --yes confirms blowing the fuses and does not stand in for --accept-risks. The secure code's
    // first byte then has to be 0xDD still, from dd4297, which shows that no chip was re-keyed.
    const ProcessResult refused = gang({"--blow-fuses", "--yes"});
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("熔丝字节 07"));
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(configByte(seat, 0xE9), 0xDD) << seat;

    const ProcessResult accepted = gang({"--accept-risks"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    EXPECT_THAT(accepted.err, HasSubstr("熔丝字节 07"));  // still said
}

TEST_F(VelmarFileGuardsTest, ALoweredCounterOfAnotherSetIsOnlyAWarning)
{
    // Counter 6 at 88 is written without --accept-risks, where 00 in the same counter was refused.
    // The message still appears, and the byte at 0xE0 shows that the value reached the chip.
    setMasterField(writeCounter(6), "88");
    const ProcessResult result = gang();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("写密码计数器6为 88"));
    EXPECT_EQ(configByte(3, 0xE0), 0x88);
}

TEST_F(VelmarFileGuardsTest, HelpNamesTheFlag)
{
    const ProcessResult help = velmarBare({"--help"});
    EXPECT_THAT(help.out, HasSubstr("--accept-risks"));
}

TEST_F(VelmarFileGuardsTest, ReadOutputWritesThroughALink)
{
    std::filesystem::create_directory(dir.file("files"));
    writeFile(dir.file("files/real.txt"), "old");
    // The target is relative, so it resolves from the folder that holds the link and not from the
    // working folder of the test.
    std::filesystem::create_symlink("files/real.txt", dir.file("link.txt"));
    const ProcessResult result = velmar({"read", "-o", dir.file("link.txt"), "--secure-code", kFactorySecureCode});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Replacing the link with a new regular file would also give the right content at this path,
    // so the link itself is checked first. The second read, to a plain path, supplies the content
    // real.txt has to match.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
    ASSERT_EQ(velmar({"read", "-o", dir.file("plain.txt"), "--secure-code", kFactorySecureCode}).exitCode, 0);
    EXPECT_EQ(readFile(dir.file("files/real.txt")), readFile(dir.file("plain.txt")));
}

TEST_F(VelmarFileGuardsTest, ReadOutputRefusesPipesAndFolders)
{
    // Opening a pipe for writing blocks until somebody reads from it, and nobody does here. A
    // command that opened the path before checking its type would hang instead of exiting with 2.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    std::filesystem::create_symlink("pipe", dir.file("to-pipe"));
    for (const char* name : {"pipe", "folder", "to-pipe"}) {
        SCOPED_TRACE(name);
        const ProcessResult result = velmar({"read", "-o", dir.file(name), "--secure-code", kFactorySecureCode});
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_THAT(result.err, HasSubstr("已存在但不是普通文件"));
    }
    struct stat info {};
    // lstat does not follow links, so this sees what stands at the path itself. The three checks
    // show that the refused paths were not replaced by regular files.
    ASSERT_EQ(::lstat(dir.file("pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("to-pipe")));
}
