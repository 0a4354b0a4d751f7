// velmar run as a process against a simulated reader: detect, read (to a burn file), verify, user zones and fuses.
#include "VelmarFixture.h"

#include "burnfile/BurnFileLayout.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "config/ConfigZoneMap.h"
#include "records/RecordMessages.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// The configuration image that a read of this chip gives.
ConfigImage imageOf(const sim::EmulatedChip& chip)
{
    ConfigImage image;
    // Takes 0xF0, that is 240, bytes from address 0 directly from the emulated chip, so the
    // expected image does not depend on the read command under test.
    fillFieldsFromBytes(image, 0x00, chip.config().data(), 0xF0);
    return image;
}

// Builds what a saved burn file should hold: the configuration fields, then the first 32 bytes of
// each user zone as 64 hex digits.
BurnImage burnImageOf(const sim::EmulatedChip& chip)
{
    BurnImage image{imageOf(chip), {}};
    for (int zone = 0; zone < kUserZoneLines; ++zone)
        image.userZones[static_cast<std::size_t>(zone)] =
            toHex({chip.userZones()[static_cast<std::size_t>(zone)].data(), 32});
    return image;
}

}  // namespace

TEST_F(VelmarTest, DetectNamesEachSeatsChip)
{
    velmar({"sim", "list"});  // creates the four fresh chips
    // The seats' state outlives each velmar process, so a change made here is what the next run
    // finds.
    changeSeat(2, [](sim::SeatState& seat) { seat.chip.reset(); });
    changeSeat(3, [](sim::SeatState& seat) { seat.chip.emplace(*chip::chipTypeByName("AT88SC6416")); });

    const ProcessResult text = velmar({"detect"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    const auto lines = linesOf(text.out);
    // A heading and one line per seat, so the line index below equals the seat number.
    ASSERT_EQ(lines.size(), 5u) << text.out;
    EXPECT_EQ(lines[1], "座子1：AT88SC0104  复位应答=3bb2110010800001");
    EXPECT_EQ(lines[2], "座子2：空");
    EXPECT_EQ(lines[3], "座子3：AT88SC6416  复位应答=3bb3110000000064");

    const auto document = velmarJson({"detect"}, 0);
    const auto& seats = document.at("seats").asArray();
    // The JSON array has no heading entry: seat 1 is at index 0, and the empty seat 2 at index 1.
    ASSERT_EQ(seats.size(), 4u);
    EXPECT_TRUE(seats[0].at("chip").asBool());
    EXPECT_FALSE(seats[1].at("chip").asBool());
    // An empty seat has no type key, rather than an empty value.
    EXPECT_EQ(seats[1].find("type"), nullptr);
    EXPECT_EQ(seats[2].at("type").asString(), "AT88SC6416");
    EXPECT_EQ(seats[2].at("answerToReset").asString(), "3bb3110000000064");
    EXPECT_EQ(seats[2].find("pcscReader"), nullptr);  // only a PC/SC reader names its readers
    EXPECT_EQ(seats[3].at("seat").asNumber(), 4);
}

TEST_F(VelmarTest, ReadShowsTypeLotHistoryAndTheConfigurationText)
{
    velmar({"sim", "list"});
    setConfigByte(2, 0x20, 0x57);  // AR0 of the chip in seat 2
    // Copied out because the state returned by seatState is a temporary that ends with this
    // statement.
    const auto chip = *seatState(2).chip;
    const ConfigImage image = imageOf(chip);

    // With the secure code presented, what the chip guards reads as it is.
    const ProcessResult result = velmar({"read", "--seat", "2", "--secure-code", kFactorySecureCode});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = linesOf(result.out);
    // The card type, the lot history code and 25 lines of configuration text.
    ASSERT_EQ(lines.size(), 27u) << result.out;
    EXPECT_EQ(lines[0], "卡片类型：AT88SC0104");
    EXPECT_EQ(lines[1], "历史号：" + image[ConfigFieldId::LotHistoryCode]);
    const auto expected = linesOf(BuildConfigurationText(image));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
    // Two lines come before the configuration text, so this is its fourth line, which starts with
    // AR0.
    EXPECT_EQ(lines[5].substr(0, 2), "57");

    // Without a secure code the read still succeeds, and the access register is readable.
    const auto document = velmarJson({"read", "--seat", "2"}, 0);
    EXPECT_EQ(document.at("cardType").asString(), "AT88SC0104");
    EXPECT_EQ(document.at("fields").at("access register AR0").asString(), "57");
    EXPECT_EQ(document.at("configurationText").asArray().size(), 25u);
    // The path is reported only when -o asked for a file.
    EXPECT_EQ(document.find("burnFile"), nullptr);
}

TEST_F(VelmarTest, ReadToABurnFileSavesConfigurationAndUserZonesOwnerOnly)
{
    velmar({"sim", "list"});
    // Each zone starts 16 higher than the one before: zone 0 holds 0 to 31, zone 3 holds 48 to 79.
    // Zones swapped or shifted by a byte would therefore change the file.
    changeSeat(1, [](sim::SeatState& seat) {
        for (std::size_t zone = 0; zone < 4; ++zone)
            for (std::size_t i = 0; i < 32; ++i)
                seat.chip->userZones()[zone][i] = static_cast<std::uint8_t>(16 * zone + i);
    });
    const std::string file = dir.file("master.txt");
    // No seat is named; the comparisons below show that seat 1 is the default.
    const auto document = velmarJson({"read", "-o", file, "--secure-code", kFactorySecureCode}, 0);
    EXPECT_EQ(document.at("burnFile").asString(), file);

    const std::string written = readFile(file);
    // 466 characters of configuration text and four user zone lines of 66.
    EXPECT_EQ(written.size(), 730u);
    EXPECT_EQ(written, composeBurnFile(burnImageOf(*seatState(1).chip)));
    EXPECT_EQ(document.at("userZones").asArray().at(3).asString(), burnImageOf(*seatState(1).chip).userZones[3]);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The file holds passwords and keys, so group and others get no access; the mask drops the
    // file type bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(VelmarTest, ReadFailuresAreReaderFailuresAndWriteNoFile)
{
    velmar({"sim", "list"});
    changeSeat(4, [](sim::SeatState& seat) { seat.chip.reset(); });
    const std::string file = dir.file("none.txt");
    const ProcessResult empty = velmar({"read", "--seat", "4", "-o", file});
    // An empty seat is a reader failure, and the error names the driver call that failed. Nothing
    // goes to standard output, so a script cannot mistake a partial read for a result.
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_THAT(empty.err, HasSubstr("Chip_Power_On"));
    EXPECT_EQ(empty.out, "");

    // Seat 1 has a chip, so what fails here is the output path, whose folder does not exist; that
    // counts as a file error.
    const ProcessResult nowhere = velmar({"read", "-o", dir.file("missing/folder/b.txt")});
    EXPECT_EQ(nowhere.exitCode, 2) << nowhere.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(VelmarTest, ReadWithAWrongSecureCodeStopsWithFour)
{
    velmar({"sim", "list"});
    const std::string file = dir.file("b.txt");
    // The code is well formed but wrong, so it passes parsing, reaches the chip and is refused
    // there.
    const auto document = velmarJson({"read", "--secure-code", "123456", "-o", file}, 4);
    EXPECT_THAT(document.at("error").asString(), HasSubstr("写密码7计数器="));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NE(configByte(1, 0xE8), 0xFF);  // the wrong code cost an attempt

    // One wrong try leaves enough attempts for the guard to let the right code through.
    const ProcessResult right = velmar({"read", "--secure-code", kFactorySecureCode});
    EXPECT_EQ(right.exitCode, 0) << right.err;
    EXPECT_EQ(configByte(1, 0xE8), 0xFF);  // the right code restores the counter
}

TEST_F(VelmarTest, SecureCodeComesFromTheEnvironmentWhenAskedTo)
{
    velmar({"sim", "list"});
    // The code is wrong on purpose: if a plain read presented it, the run would fail and the
    // counter would drop.
    const std::map<std::string, std::optional<std::string>> environment{{"VELMAR_SECURE_CODE", "123456"}};
    // Without "-" an optional code is not taken from the environment.
    EXPECT_EQ(velmar({"read"}, environment).exitCode, 0);
    EXPECT_EQ(configByte(1, 0xE8), 0xFF);
    // Exit code 4 proves that the value was taken from the environment and presented.
    EXPECT_EQ(velmar({"read", "--secure-code", "-"}, environment).exitCode, 4);
    // The right code also brings the counter back up after the refusal before it; upper-case
    // digits are accepted here as on the command line.
    EXPECT_EQ(velmar({"read", "--secure-code", "-"}, {{"VELMAR_SECURE_CODE", "DD4297"}}).exitCode, 0);
    // Four digits are not a code at all, which is a usage error and not a refused code.
    EXPECT_EQ(velmar({"read", "--secure-code", "-"}, {{"VELMAR_SECURE_CODE", "dd42"}}).exitCode, 2);

    // A command that needs a code takes it from the environment when the option is absent,
    // and the code appears in none of its output.
    const ProcessResult blown = velmar({"fuse", "blow", "FAB", "--yes"}, {{"VELMAR_SECURE_CODE", kFactorySecureCode}});
    EXPECT_EQ(blown.exitCode, 0) << blown.err;
    EXPECT_THAT(blown.out + blown.err, Not(HasSubstr(kFactorySecureCode)));
}

TEST_F(VelmarTest, AttemptsCounterGuardRefusesTheLastAttempt)
{
    velmar({"sim", "list"});
    struct Case {
        std::uint8_t dcr;
        std::uint8_t counter;
        bool force;
        int exitCode;
    };
    // Counter 0x88 is the last of four attempts under 0xFF but leaves two of eight under 0xEF, so
    // only the first is refused; force lets even that one through.
    const Case cases[] = {
        {0xFF, 0xCC, false, 0}, {0xFF, 0x88, false, 4}, {0xFF, 0x00, false, 4},
        {0xEF, 0x88, false, 0}, {0xEF, 0x80, false, 4}, {0xFF, 0x88, true, 0},
    };
    for (const Case& c : cases) {
        setConfigByte(1, 0x18, c.dcr);
        // Set again in every round, because a successful presentation puts the counter back to
        // 0xFF.
        setConfigByte(1, 0xE8, c.counter);
        std::vector<std::string> arguments{"read", "--secure-code", kFactorySecureCode};
        if (c.force)
            arguments.push_back("--force");
        const ProcessResult result = velmar(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << int(c.dcr) << " " << int(c.counter) << "\n" << result.err;
        // A guarded counter is left as it was: nothing was presented.
        if (c.exitCode == 4) {
            EXPECT_EQ(configByte(1, 0xE8), c.counter);
        }
    }
}

TEST_F(VelmarTest, VerifyListsEveryDifferingFieldAndHidesSecrets)
{
    velmar({"sim", "list"});
    const std::string file = dir.file("master.txt");
    const std::vector<std::string> code{"--secure-code", kFactorySecureCode};
    // Every later step compares against this file, so the test stops if it could not be written.
    ASSERT_EQ(velmar({"read", "-o", file, code[0], code[1]}).exitCode, 0);
    EXPECT_EQ(velmar({"verify", file, "--user-zones", code[0], code[1]}).exitCode, 0);

    // Upper-case digits in the file still verify: hex is compared without regard to case.
    std::string upper = readFile(file);
    // The cast to unsigned char is needed because toupper is undefined for negative values; line
    // ends pass through unchanged.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    writeFile(dir.file("upper.txt"), upper);
    EXPECT_EQ(velmar({"verify", dir.file("upper.txt"), code[0], code[1]}).exitCode, 0);

    // Three differences of different kinds follow: an open field, a secret one, and the last byte
    // of a user zone.
    setConfigByte(1, 0x0C, 0x12);  // card manufacturer code
    setConfigByte(1, 0xCA, 0x5A);  // inside write password 3
    changeSeat(1, [](sim::SeatState& seat) { seat.chip->userZones()[2][31] = 0x00; });
    const ProcessResult text = velmar({"verify", file, "--user-zones", code[0], code[1]});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_THAT(text.out, HasSubstr("校验错误"));
    EXPECT_THAT(text.out, HasSubstr("卡厂号（card manufacturer code）：应为 ffffffff，实为 12ffffff"));
    EXPECT_THAT(text.out, HasSubstr("写密码3（write password 3）"));
    // The planted byte of the password must not show up in the output, although the field is
    // reported as different.
    EXPECT_THAT(text.out, Not(HasSubstr("5a")));

    const auto document = velmarJson({"verify", file, "--user-zones", code[0], code[1]}, 1);
    const auto& differences = document.at("differences").asArray();
    // Three entries are indexed below; they come in the order of the burn file, configuration
    // first.
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[0].at("field").asString(), "card manufacturer code");
    EXPECT_EQ(differences[0].at("found").asString(), "12ffffff");
    EXPECT_EQ(differences[1].at("field").asString(), "write password 3");
    EXPECT_TRUE(differences[1].at("secret").asBool());
    // A secret difference is named, but the value found is left out.
    EXPECT_EQ(differences[1].find("found"), nullptr);
    EXPECT_EQ(differences[2].at("field").asString(), "user zone 2 data");
    EXPECT_FALSE(document.at("verified").asBool());

    // Without --user-zones the zones are not compared.
    EXPECT_EQ(velmarJson({"verify", file, code[0], code[1]}, 1).at("differences").asArray().size(), 2u);
}

TEST_F(VelmarTest, VerifyOfAFusedChipComparesWhatItStillShows)
{
    const std::string file = dir.file("master.txt");
    const std::vector<std::string> code{"--secure-code", kFactorySecureCode};
    ASSERT_EQ(velmar({"read", "-o", file, code[0], code[1]}).exitCode, 0);
    // The chip family takes its fuses in this order, FAB, CMA, PER. Each run is a separate process
    // and so presents the secure code again.
    for (const char* fuse : {"FAB", "CMA", "PER"})
        ASSERT_EQ(velmar({"fuse", "blow", fuse, "--yes", code[0], code[1]}).exitCode, 0) << fuse;

    // Passwords, session keys and seeds no longer read back, even to the secure code: they
    // are said to be left out, and the rest matches.
    const ProcessResult text = velmar({"verify", file, "--user-zones", code[0], code[1]});
    // Fields that cannot be read do not count as differences, so the result is still a success.
    EXPECT_EQ(text.exitCode, 0) << text.out << text.err;
    EXPECT_THAT(text.out, HasSubstr("校验正确"));
    EXPECT_THAT(text.out, HasSubstr(msg::kVerifyFusedSecretsUnreadable.str()));
    EXPECT_THAT(text.out, HasSubstr(msg::kResolveNotCompared.str() + msg::kResolveSecretsHidden.str()));
    // A hidden password must not be listed as differing merely because the chip no longer returns
    // it.
    EXPECT_THAT(text.out, Not(HasSubstr("写密码3")));
    const auto document = velmarJson({"verify", file, code[0], code[1]}, 0);
    EXPECT_TRUE(document.at("verified").asBool());
    EXPECT_TRUE(document.at("differences").asArray().empty());
    const auto& notCompared = document.at("notCompared").asArray();
    // The secrets are left out because of the fuses, the user zones because this run did not ask
    // for them.
    ASSERT_EQ(notCompared.size(), 2u);
    EXPECT_EQ(notCompared[0].asString(), "secrets");
    EXPECT_EQ(notCompared[1].asString(), "userZones");

    // What can be read is still compared.
    setConfigByte(1, 0x0C, 0x12);  // card manufacturer code
    // The byte was changed in the simulator's state, past the blown fuses, to show that a fused
    // chip can still fail verification.
    const ProcessResult differs = velmar({"verify", file, code[0], code[1]});
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_THAT(differs.out, HasSubstr("卡厂号（card manufacturer code）：应为 ffffffff，实为 12ffffff"));
}

TEST_F(VelmarTest, VerifyOfAMissingFileIsABadFile)
{
    const ProcessResult result = velmar({"verify", dir.file("nothing.txt")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_THAT(result.err, HasSubstr("nothing.txt"));
}

TEST_F(VelmarTest, UserZoneWriteThenReadRoundTrips)
{
    // The digits are accepted in mixed case and reported in lower case. Three bytes from address 5
    // fill 5 to 7.
    const auto written = velmarJson({"userzone", "write", "--seat", "3", "--zone", "2", "--addr", "5", "A1b2C3"}, 0);
    EXPECT_EQ(written.at("data").asString(), "a1b2c3");
    const auto state = seatState(3);
    EXPECT_EQ(state.chip->userZones()[2][5], 0xA1);
    EXPECT_EQ(state.chip->userZones()[2][7], 0xC3);
    // The same address in the neighbouring zone is still blank, so the zone number was respected.
    EXPECT_EQ(state.chip->userZones()[1][5], 0xFF);

    const ProcessResult read =
        velmar({"userzone", "read", "--seat", "3", "--zone", "2", "--addr", "0x4", "--len", "5"});
    // Addresses may be given in hex. Five bytes from address 4 cover one blank byte on either side
    // of the three written ones.
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "ffa1b2c3ff\n");

    // Beyond the chip's 32-byte zone: the chip refuses, a reader or chip failure.
    const ProcessResult beyond = velmar({"userzone", "read", "--zone", "0", "--addr", "30", "--len", "4"});
    EXPECT_EQ(beyond.exitCode, 3);
    EXPECT_THAT(beyond.err, HasSubstr("Read_User_Zone"));
}

TEST_F(VelmarTest, FuseReadAndBlow)
{
    const auto before = velmarJson({"fuse", "read"}, 0);
    // A set bit stands for a fuse that is still intact: blowing FAB clears the lowest one and
    // turns 07 into 06.
    EXPECT_EQ(before.at("fuses").asString(), "07");
    EXPECT_TRUE(before.at("blown").at("SEC").asBool());
    EXPECT_FALSE(before.at("blown").at("FAB").asBool());

    const ProcessResult wrong = velmar({"fuse", "blow", "FAB", "--yes", "--secure-code", "000000"});
    EXPECT_EQ(wrong.exitCode, 4);
    // The refused code stops the command before the blow, which could not be undone.
    EXPECT_EQ(fuses(1), 0x07);

    // The fuse name is accepted in lower case and reported in upper case.
    const auto blown = velmarJson({"fuse", "blow", "fab", "--yes", "--secure-code", kFactorySecureCode}, 0);
    EXPECT_EQ(blown.at("fuse").asString(), "FAB");
    EXPECT_EQ(blown.at("fuses").asString(), "06");
    EXPECT_TRUE(blown.at("blown").at("FAB").asBool());
    EXPECT_EQ(fuses(1), 0x06);
    // The chip in the next seat keeps its fuses.
    EXPECT_EQ(fuses(2), 0x07);
}

TEST_F(VelmarTest, ProgressBarOnATerminalOnly)
{
    // runInTerminal starts the program directly, so the simulated reader has to be named among the
    // arguments here.
    std::vector<std::string> arguments{"--reader=sim:" + simFolder, "read"};
    const ProcessResult onTerminal = runInTerminal(VELMAR_EXECUTABLE, arguments);
    EXPECT_EQ(onTerminal.exitCode, 0) << onTerminal.out;
    // On the pseudo-terminal both output streams arrive in out, so the bar is looked for there.
    // Each drawing starts by returning to the line's start and erasing it.
    EXPECT_NE(onTerminal.out.find("\r\033[K读配置区 ["), std::string::npos) << onTerminal.out;
    EXPECT_NE(onTerminal.out.find("] 5/5"), std::string::npos) << onTerminal.out;

    const ProcessResult piped = velmar({"read"});
    EXPECT_EQ(piped.exitCode, 0);
    // Every control sequence starts with the escape byte, so its absence rules out the bar and any
    // other terminal control in piped output.
    EXPECT_EQ(piped.err.find('\033'), std::string::npos);
    EXPECT_EQ(piped.out.find('\033'), std::string::npos);

    arguments.push_back("--quiet");
    const ProcessResult quiet = runInTerminal(VELMAR_EXECUTABLE, arguments);
    EXPECT_EQ(quiet.exitCode, 0);
    // With --quiet a successful read prints nothing at all, even on a terminal; the exit code is
    // the only result.
    EXPECT_EQ(quiet.out, "");
}
