// velmar write run as a process: the configuration lines of a burn file written and verified, exit codes, and the log.
#include "VelmarFixture.h"

#include "common/Digest.h"
#include "common/HexText.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

// Tests here tell a written chip from an untouched one by single bytes: 0x0C goes from 0xFF to
// 0xC0 and 0x22 becomes 0x5F, the AR1 value set below.
class VelmarWriteTest : public VelmarMasterTest {
protected:
    std::string logFile = dir.file("chips.log");

    // The master with AR1 changed as well.
    void SetUp() override
    {
        // The base class creates the master file, so it must run before a field in that file can
        // be changed.
        VelmarMasterTest::SetUp();
        setMasterField(accessRegister(1), "5f");
    }

    std::vector<cli::json::Value> logLines() const
    {
        std::vector<cli::json::Value> lines;
        // Each line is parsed on its own: the log is one JSON object per line, not one document.
        for (const std::string& line : linesOf(readFile(logFile)))
            lines.push_back(parseJson(line));
        return lines;
    }
};

TEST_F(VelmarWriteTest, WritesVerifiesAndLogsTheChip)
{
    // The identification number comes from the file and is read back from the chip afterwards.
    setMasterField(ConfigFieldId::IdentificationNumber, "42434445464748");
    const auto document =
        velmarJson({"write", master, "--seat", "2", "--secure-code", kFactorySecureCode, "--log", logFile}, 0);
    EXPECT_TRUE(document.at("verified").asBool());
    EXPECT_TRUE(document.at("written").asBool());
    // Seat 2 carries the file's values while seat 1 below still reads 0xFF, so --seat chose the
    // chip.
    EXPECT_EQ(configByte(2, 0x0C), 0xC0);
    EXPECT_EQ(configByte(2, 0x22), 0x5F);
    EXPECT_EQ(configByte(1, 0x0C), 0xFF);

    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    EXPECT_EQ(line.at("command").asString(), "write");
    EXPECT_EQ(line.at("seat").asNumber(), 2);
    // The hash covers the file as it now lies on disk, with the fields changed by the test.
    EXPECT_EQ(line.at("burnFileSha256").asString(), velmar::sha256Hex(readFile(master)));
    EXPECT_EQ(line.at("chipId").asString(), "42434445464748");
    EXPECT_EQ(line.at("result").asString(), "passed");
    EXPECT_EQ(line.at("reason").asString(), "");
    // 16 hex digits stand for 8 bytes.
    EXPECT_EQ(line.at("lotHistoryCode").asString().size(), 16u);
    // time, command, seat, burnFileSha256, chipId, lotHistoryCode, result, reason: nothing else
    EXPECT_EQ(line.asObject().size(), 8u);
    struct stat info {};
    ASSERT_EQ(::stat(logFile.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second chip appends its own line; the file's secrets never reach the log.
    EXPECT_EQ(velmar({"write", master, "--seat", "3", "--log", logFile}, {{"VELMAR_SECURE_CODE", "dd4297"}}).exitCode,
              0);
    // This run took the code from the environment instead of an argument, and the first line is
    // still there beside the new one.
    EXPECT_EQ(logLines().size(), 2u);
    EXPECT_THAT(readFile(logFile), Not(HasSubstr(kFactorySecureCode)));
}

TEST_F(VelmarWriteTest, UpperCaseFileStillVerifies)
{
    // The whole text is raised, so hex digits a to f become A to F while digits and line ends stay
    // as they are. The verify must compare values and not letters.
    std::string text = readFile(master);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    writeFile(master, text);
    const ProcessResult result = velmar({"write", master, "--secure-code", kFactorySecureCode});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("校验正确"));
}

TEST_F(VelmarWriteTest, WrongSecureCodeIsRefusedAndLogged)
{
    // The JSON error must also show the counter for write password 7, so the operator can see what
    // the refused attempt cost.
    const auto document = velmarJson({"write", master, "--secure-code", "123456", "--log", logFile}, 4);
    EXPECT_THAT(document.at("error").asString(), HasSubstr("写密码7计数器=")) << document.dump();
    // The run never got as far as verifying, so the member is absent rather than false.
    EXPECT_EQ(document.find("verified"), nullptr);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("result").asString(), "failed");
    EXPECT_FALSE(lines[0].at("reason").asString().empty());
    // A refused code is kept out of the log just like the right one.
    EXPECT_THAT(readFile(logFile), Not(HasSubstr("123456")));
}

TEST_F(VelmarWriteTest, GuardedCounterPresentsNothing)
{
    // The counter is put at a used-up-looking 0x88 before the run. The code given is the right
    // one, so the refusal can only come from the counter.
    setConfigByte(1, 0xE8, 0x88);
    EXPECT_EQ(velmar({"write", master, "--secure-code", kFactorySecureCode}).exitCode, 4);
    // An unchanged counter shows that the refusal came before any code was presented.
    EXPECT_EQ(configByte(1, 0xE8), 0x88);
    EXPECT_EQ(configByte(1, 0x0C), 0xFF);
    // --force lifts the guard; the same command then writes the chip.
    EXPECT_EQ(velmar({"write", master, "--secure-code", kFactorySecureCode, "--force"}).exitCode, 0);
    EXPECT_EQ(configByte(1, 0x0C), 0xC0);
}

TEST_F(VelmarWriteTest, FileThatFailsItsShapeCheckIsRefusedNamingLineAndField)
{
    // The file ends inside read password 7: nothing of it reaches the chip.
    writeFile(master, readFile(master).substr(0, 460));
    const ProcessResult result = velmar({"write", master, "--secure-code", kFactorySecureCode, "--log", logFile});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // The message gives both the line number, 25, and the field where the text breaks off.
    EXPECT_THAT(result.err, HasSubstr("烧录文件格式不对，没有烧写任何芯片：第25行 读密码7"));
    EXPECT_EQ(configByte(1, 0x0C), 0xFF);
    // The refusal goes to the error stream alone, so a caller reading the output gets nothing.
    EXPECT_EQ(result.out, "");
}

TEST_F(VelmarWriteTest, LineEndsAloneAreWrittenAsTheCanonicalFile)
{
    std::string text = readFile(master);
    std::string lf;
    for (char c : text)
        if (c != '\r')
            lf += c;
    // Two harmless variations: every CR removed, and the text cut at 728 characters so that only
    // the final line end is missing.
    for (const std::string& bytes : {lf, text.substr(0, 728)}) {
        // The second variation needs a fresh chip; otherwise the bytes left by the first would
        // satisfy the checks below.
        velmar({"sim", "reset"});
        writeFile(master, bytes);
        const ProcessResult result = velmar({"write", master, "--secure-code", kFactorySecureCode});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_THAT(result.err, HasSubstr("烧录文件格式不规范"));  // still warned of
        EXPECT_EQ(configByte(1, 0x0C), 0xC0);
        EXPECT_EQ(configByte(1, 0x22), 0x5F);
        // 0xDD is the first byte of the secure code dd4297. It sits late in the zone, so fields
        // shifted by the missing line ends would show here.
        EXPECT_EQ(configByte(1, 0xE9), 0xDD);
    }
}

TEST_F(VelmarWriteTest, UsageAndFileErrors)
{
    EXPECT_EQ(velmar({"write", master}).exitCode, 2);  // no code anywhere
    EXPECT_EQ(velmar({"write", dir.file("absent.txt"), "--secure-code", kFactorySecureCode}).exitCode, 2);
    // The log's folder does not exist. The run must fail on that before writing, since a chip
    // burned without its log line could not be traced.
    EXPECT_EQ(
        velmar({"write", master, "--secure-code", kFactorySecureCode, "--log", dir.file("no/such/dir/log")}).exitCode,
        2);
    EXPECT_EQ(configByte(1, 0x0C), 0xFF);
    // None of the three refusals above used up an attempt.
    EXPECT_EQ(configByte(1, 0xE8), 0xFF);
    // With the chip taken out, the same arguments and file are valid, so the exit code is 3 for
    // the reader or chip and not 2.
    changeSeat(4, [](sim::SeatState& seat) { seat.chip.reset(); });
    EXPECT_EQ(velmar({"write", master, "--seat", "4", "--secure-code", kFactorySecureCode}).exitCode, 3);
}
