// Each chip's identity: serial numbers as 14 hex digits, key files (refused unless private
// and well formed, never quoted in an error), and the chip image whose seeds the test
// computes itself with OpenSSL's HMAC; a record names a chip by the number it took.
#include "common/HexText.h"
#include "production/ChipIdentity.h"
#include "production/ChipRecordBuilder.h"
#include "production/MasterKeyFile.h"
#include "production/SerialNumber.h"
#include "support/ExpectedSeed.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmar;
using namespace velmar::production;
using velmar::test::expectedSeed;
using velmar::test::TempDir;
using velmar::test::writeFile;

namespace {
// The two keys are spelled in different cases on purpose: toHex writes lower case, so a test that
// loads kKey2 and compares text also shows that capitals are accepted. Each has 32 digits, 16
// bytes, the shortest length taken.
constexpr char kKey0[] = "000102030405060708090a0b0c0d0e0f";
constexpr char kKey2[] = "F0E1D2C3B4A5968778695A4B3C2D1E0F";

// Every call writes the same keys.txt, so a later call in one test replaces the earlier file. The
// mode is set by chmod after writing, since the mode a file is created with would depend on the
// umask.
std::string writeKeyFile(const TempDir& dir, const std::string& text, mode_t mode = 0600)
{
    const std::string path = dir.file("keys.txt");
    writeFile(path, text);
    ::chmod(path.c_str(), mode);
    return path;
}

// An empty result means the file was accepted. Only KeyFileError counts as a refusal; an exception
// of another type escapes and fails the test.
std::string refusal(const std::string& path)
{
    try {
        MasterKeys::load(path);
    } catch (const KeyFileError& error) {
        return error.what();
    }
    return "";
}
}  // namespace

TEST(SerialNumber, FourteenHexDigitsBothWays)
{
    EXPECT_EQ(parseSerial("0102030405060A"), 0x0102030405060Aull);
    EXPECT_EQ(parseSerial("ffffffffffffff"), 0xFFFFFFFFFFFFFFull);
    // In order: empty, 13 digits, 15 digits, a letter beyond f, and a 0x prefix. The last two are
    // 14 characters long, so a length check alone would let them through.
    for (const char* bad : {"", "0102030405060", "0102030405060a0", "01020304050g0a", "0x02030405060a"})
        EXPECT_EQ(parseSerial(bad), std::nullopt) << bad;
    EXPECT_EQ(serialText(0x0102030405060Aull), "0102030405060a");
    EXPECT_EQ(serialText(1), "00000000000001");
    const std::array<std::uint8_t, 7> bytes{1, 2, 3, 4, 5, 6, 0x0a};
    // The most significant byte comes first, in the same order as the text.
    EXPECT_EQ(serialBytes(0x0102030405060Aull), bytes);
}

TEST(MasterKeyFile, ReadsTheSetsItNames)
{
    TempDir dir;
    // One text mixes a comment, both line endings, an empty line, a lower-case set name, a tab as
    // separator and spaces at both ends of a line.
    const auto keys =
        MasterKeys::load(writeKeyFile(dir, std::string("# line 1\r\n\nG0 ") + kKey0 + "\r\n  g2\t" + kKey2 + "  \n"));
    ASSERT_TRUE(keys->key(0));
    EXPECT_EQ(toHex(*keys->key(0)), kKey0);
    EXPECT_FALSE(keys->key(1));
    EXPECT_EQ(toHex(*keys->key(2)), "f0e1d2c3b4a5968778695a4b3c2d1e0f");
    EXPECT_FALSE(keys->key(3));
}

// A row names the key set its seeds came from: the same sets and keys in another layout give
// the same fingerprint; another key, or the same key for another set, does not.
TEST(MasterKeyFile, FingerprintTellsKeySetsApart)
{
    const std::string key0 = kKey0;
    const auto fingerprint = [](const std::string& text) { return MasterKeys::parse(text, "keys.txt")->fingerprint(); };
    const std::string base = fingerprint("G0 " + key0 + "\nG2 " + kKey2 + "\n");
    EXPECT_EQ(base.size(), 16u);
    EXPECT_TRUE(isHexText(base));
    EXPECT_EQ(fingerprint(std::string("# keys\r\ng2\t") + kKey2 + "\r\n\n  G0 " + key0 + " \n"), base);
    // In order: set 2 left out, its key moved to set 3, the last digit of set 0's key changed from
    // f to e, and that key moved to set 1.
    const std::string others[] = {
        "G0 " + key0 + "\n",
        "G0 " + key0 + "\nG3 " + kKey2 + "\n",
        "G0 " + key0.substr(0, 31) + "e\nG2 " + kKey2 + "\n",
        "G1 " + key0 + "\nG2 " + kKey2 + "\n",
    };
    for (const std::string& text : others)
        EXPECT_NE(fingerprint(text), base) << text;
}

TEST(MasterKeyFile, RefusesWhatOthersCouldReadOrWhatIsNotAFile)
{
    TempDir dir;
    const std::string good = std::string("G0 ") + kKey0 + "\n";
    // Group read, other read, group write and other write are each enough for a refusal. The owner
    // keeps read and write in every mode, so the next round can overwrite the file.
    for (mode_t mode : {0644, 0640, 0604, 0620, 0602}) {
        const std::string why = refusal(writeKeyFile(dir, good, mode));
        EXPECT_NE(why.find("chmod 600"), std::string::npos) << std::oct << mode << ": " << why;
    }
    // Back to private, so that the link's target would be accepted by itself and only the link can
    // be the reason for the refusal.
    writeKeyFile(dir, good, 0600);
    ::symlink(dir.file("keys.txt").c_str(), dir.file("link.txt").c_str());
    EXPECT_NE(refusal(dir.file("link.txt")).find("不是普通文件"), std::string::npos);
    ::mkfifo(dir.file("fifo").c_str(), 0600);
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    EXPECT_NE(refusal(dir.file("fifo")).find("不是普通文件"), std::string::npos);  // and does not hang
    ::mkdir(dir.file("folder").c_str(), 0700);
    EXPECT_NE(refusal(dir.file("folder")).find("不是普通文件"), std::string::npos);
    EXPECT_FALSE(refusal(dir.file("missing")).empty());
}

TEST(MasterKeyFile, RefusesBadLinesWithoutQuotingThem)
{
    TempDir dir;
    const std::string key = kKey0;
    struct Case {
        std::string text;
        std::string says;
    };
    const Case cases[] = {
        {"G0 " + key.substr(0, 30) + "\n", "第 1 行"},
        {"G0 " + key + key + key + key + "00\n", "第 1 行"},  // 65 bytes
        {"G0 " + key + "0\n", "第 1 行"},                     // half a byte
        {"G4 " + key + "\n", "第 1 行"},
        {"G0" + key + "\n", "第 1 行"},
        {"# keys\nG1 " + key.substr(0, 31) + "x\n", "第 2 行"},
        {"G1 " + key + "\nG1 " + key + "\n", "第 2 行：这组的主密钥已经给过"},
        {"# nothing\n\n", "没有主密钥"},
    };
    for (const Case& c : cases) {
        const std::string why = refusal(writeKeyFile(dir, c.text));
        EXPECT_NE(why.find(c.says), std::string::npos) << c.text << " -> " << why;
        // Half the key is searched for, so a message that quotes a shortened line is caught as
        // well.
        EXPECT_EQ(why.find(key.substr(0, 16)), std::string::npos) << "the key reached the message: " << why;
    }
}

// Keys of 16 to 64 bytes: 16 as before tokens, 32 and more as tokens take them.
TEST(MasterKeyFile, TakesKeysOfSixteenToSixtyFourBytes)
{
    const std::string nc = "0a0000000000fe";
    for (const std::size_t bytes : {16u, 17u, 32u, 64u}) {
        std::string key;
        // The bytes run 07, 38, 69, 9a and so on modulo 256. The step is odd, so no byte repeats
        // within 64, and a key cut short or misordered would give another seed.
        for (std::size_t i = 0; i < bytes; ++i)
            key += toHex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(0x31 * i + 7)});
        const auto keys = MasterKeys::parse("G1 " + key + "\n", "keys.txt");
        ASSERT_TRUE(keys->hasSet(1)) << bytes;
        EXPECT_EQ(toHex(keys->derive(1, serialBytes(0x0a0000000000feull))), expectedSeed(key, nc)) << bytes;
    }
}

TEST(ChipIdentity, SerialAndSeedsAsComputedIndependently)
{
    TempDir dir;
    const auto keys = MasterKeys::load(writeKeyFile(dir, std::string("G0 ") + kKey0 + "\nG2 " + kKey2 + "\n"));
    // The number is in capitals and the seeds are a recognisable filler, so the checks below can
    // tell a replaced field from one left alone.
    BurnImage base;
    base.config[ConfigFieldId::IdentificationNumber] = "AABBCCDDEEFF00";
    for (int set = 0; set < 4; ++set)
        base.config[secretSeed(set)] = "1111111111111111";
    base.userZones[0] = "00";

    const auto image = chipImage(base, 0x0000000000002Aull, keys.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->config[ConfigFieldId::IdentificationNumber], "0000000000002a");
    EXPECT_EQ(image->config[secretSeed(0)], expectedSeed(kKey0, "0000000000002a"));
    EXPECT_EQ(image->config[secretSeed(1)], "1111111111111111");  // the file names no key for set 1
    EXPECT_EQ(image->config[secretSeed(2)], expectedSeed(kKey2, "0000000000002a"));
    EXPECT_EQ(image->userZones[0], "00");
    // Another chip, other seeds.
    EXPECT_NE(chipImage(base, 0x2B, keys.get())->config[secretSeed(0)], image->config[secretSeed(0)]);

    // Without a serial the burn file's Nc is the one the seeds come from.
    EXPECT_EQ(chipImage(base, std::nullopt, keys.get())->config[secretSeed(0)], expectedSeed(kKey0, "aabbccddeeff00"));
    // With neither a serial nor keys there is nothing to replace.
    EXPECT_EQ(chipImage(base, std::nullopt, nullptr), base);
    // Two bytes are no seven-byte number to derive seeds from, so with keys given there is no
    // image at all, rather than one with the filler seeds.
    base.config[ConfigFieldId::IdentificationNumber] = "AABB";
    EXPECT_EQ(chipImage(base, std::nullopt, keys.get()), std::nullopt);
}

// One rule for every command: the record holds the Nc only when the chip reads it back.
TEST(ChipRecordBuilder, TheNcIsRecordedOnlyWhenTheChipTookIt)
{
    struct Case {
        const char* name;
        std::string nc;
        std::optional<std::string> readBack;
        std::optional<std::string> recorded;
    };
    // The comparison ignores case, and the record keeps the lower-case form. In the last row the
    // chip does report a number, but none was given to it, so none is recorded.
    const Case cases[] = {
        {"taken", "0a000000000001", "0a000000000001", "0a000000000001"},
        {"taken, read back in capitals", "0a0000000000ab", "0A0000000000AB", "0a0000000000ab"},
        {"the chip kept its old number", "0a000000000001", "ffffffffffffff", std::nullopt},
        {"not read back", "0a000000000001", std::nullopt, std::nullopt},
        {"no number to give", "", "ffffffffffffff", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto record = chipRecord({.seat = 2, .command = "gang", .nc = c.nc, .chipIdReadBack = c.readBack});
        EXPECT_EQ(record.nc, c.recorded) << c.name;
        // The seat is recorded whether or not the number was taken.
        EXPECT_EQ(record.seat, 2) << c.name;
    }
}
