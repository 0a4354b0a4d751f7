// velmar with master keys in a SoftHSM token: keys imported, generated, listed and checked
// without a value ever shown; a gang run whose seeds, read back from the chips, are the HMAC
// computed here with OpenSSL from the imported key; and every token failure stopping the run
// before a chip is touched.
#include "SoftToken.h"
#include "VelmarFixture.h"

#include "common/HexText.h"
#include "support/ExpectedSeed.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// 32 bytes as 64 hex digits. The search for leaked keys looks for the first 16 digits alone, so a
// key shown only in part is found too.
constexpr char kKey0[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr char kKey3[] = "f0e1d2c3b4a5968778695a4b3c2d1e0ff0e1d2c3b4a5968778695a4b3c2d1e0f";
constexpr int kNcAddress = 0x19;
// With 8 bytes to a seed, G1 is read at 0x98 and G3 at 0xA8.
constexpr int kSeedAddress = 0x90;  // G0; Gn 8 bytes further each
}  // namespace

// Each test starts with its own token and a master burn file read from a chip. keys() fills or
// inspects the token, gang() runs all seats against it, and the config helpers read the chips
// directly, so results are not taken from the program's own report.
class VelmarTokenTest : public VelmarTest {
protected:
    SoftToken soft;
    // dir belongs to the base fixture, which is built before these initialisers run.
    std::string master = dir.file("master.txt");
    std::string keyFile = dir.file("keys.txt");
    std::string records = dir.file("records.sqlite");
    // The value is optional so that a case can pass std::nullopt for the variable instead of a
    // text.
    std::map<std::string, std::optional<std::string>> withPin{{"VELMAR_TOKEN_PIN", kTokenPin}};

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // master file.
        ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", kFactorySecureCode}).exitCode, 0);
        // Only G0 and G3 are in the file. G1 and G2 stay free: one test generates them, the others
        // rely on their absence.
        writeFile(keyFile, std::string("G0 ") + kKey0 + "\nG3 " + kKey3 + "\n");
        ::chmod(keyFile.c_str(), 0600);
    }

    ProcessResult keys(std::vector<std::string> arguments) const
    {
        // The list is taken by value because the command word has to be put in front of the
        // caller's arguments.
        arguments.insert(arguments.begin(), "keys");
        return velmar(arguments, withPin);
    }

    // The PIN is not among the arguments: it comes either from the environment given here or from
    // the key source itself.
    ProcessResult gang(const std::string& keySource, std::map<std::string, std::optional<std::string>> environment)
    {
        return velmar({"gang", master, "--secure-code", kFactorySecureCode, "--records", records, "--seats", "all",
                       "--job", "lot-7", "--serial-start", "0a0000000000fe", "--diversify", keySource},
                      std::move(environment));
    }

    std::string configHex(int seat, int address, int length) const
    {
        // One byte is read at a time and the run is joined as hex, so 7 bytes compare directly
        // with a 14-digit number.
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < length; ++i)
            bytes.push_back(configByte(seat, address + i));
        return toHex(bytes);
    }
    // 0x100 bytes give 512 hex digits, one string to compare before and after a run.
    std::string configZone(int seat) const { return configHex(seat, 0, 0x100); }
};

TEST_F(VelmarTokenTest, KeysAreImportedGeneratedAndListedWithoutAValueShown)
{
    const ProcessResult imported = keys({"import", keyFile, "--token", soft.uri()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_THAT(imported.out, HasSubstr("G0 G3"));
    // The same file again: the keys are already in the token, so the import is refused and the
    // message names G0.
    const ProcessResult again = keys({"import", keyFile, "--token", soft.uri()});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_THAT(again.err, HasSubstr("G0"));

    ASSERT_EQ(keys({"generate", "--token", soft.uri(), "--sets", "G1,G2"}).exitCode, 0);
    // Refused: a number past G3, a name given twice, an empty list, and a number without its G.
    for (const std::string bad : {"G4", "G1,G1", "", "1"})
        EXPECT_EQ(keys({"generate", "--token", soft.uri(), "--sets", bad}).exitCode, 2) << bad;

    const auto listed = velmarJson({"keys", "list", "--token", soft.uri()}, 0, withPin).at("keys").asArray();
    // Two imported and two generated keys. A refused set that had still left a key behind would
    // raise the count.
    ASSERT_EQ(listed.size(), 4u);
    for (const auto& key : listed) {
        // In PKCS#11 a sensitive key cannot be read out in plain text, and one that is not
        // extractable cannot be wrapped and carried out either.
        EXPECT_TRUE(key.at("sensitive").asBool()) << key.at("label").asString();
        EXPECT_FALSE(key.at("extractable").asBool()) << key.at("label").asString();
    }
    const ProcessResult selftest = keys({"selftest", "--token", soft.uri()});
    EXPECT_EQ(selftest.exitCode, 0) << selftest.err;
    const std::string shown = imported.out + imported.err + keys({"list", "--token", soft.uri()}).out + selftest.out;
    // Finding G3 first proves there is real output to search; the checks for absent key digits
    // would pass on an empty text.
    EXPECT_THAT(shown, HasSubstr("G3"));
    for (const char* key : {kKey0, kKey3})
        EXPECT_THAT(shown, Not(HasSubstr(std::string(key).substr(0, 16))));
}

TEST_F(VelmarTokenTest, GangSeedsAreTheTokensHmacOfEachChipsNumber)
{
    ASSERT_EQ(keys({"import", keyFile, "--token", soft.uri()}).exitCode, 0);
    // Taken before the run. The token gets no key for G1, so this is what every seat must still
    // hold afterwards.
    const std::string g1 = configHex(1, kSeedAddress + 8, 8);
    // No PIN variable is passed, so the PIN file named by the source has to be enough.
    const ProcessResult result = gang(soft.uriWithPinFile(), {});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // The numbers count up in hex from the start value. Beginning at fe makes the third chip carry
    // into the next byte: fe, ff, 0100, 0101.
    const char* serials[] = {"0a0000000000fe", "0a0000000000ff", "0a000000000100", "0a000000000101"};
    for (int seat = 1; seat <= 4; ++seat) {
        const std::string nc = serials[seat - 1];
        EXPECT_EQ(configHex(seat, kNcAddress, 7), nc) << seat;
        // The expected seed is computed from the key text and this seat's own number, so two chips
        // sharing a seed, or seeds given to the wrong seats, would fail.
        EXPECT_EQ(configHex(seat, kSeedAddress, 8), expectedSeed(kKey0, nc)) << seat;
        // G3 lies three seeds after G0, hence 3 * 8 = 24.
        EXPECT_EQ(configHex(seat, kSeedAddress + 24, 8), expectedSeed(kKey3, nc)) << seat;
        EXPECT_EQ(configHex(seat, kSeedAddress + 8, 8), g1) << "G1 has no key: the burn file's stays";
    }
}

TEST_F(VelmarTokenTest, ATokenThatFailsStopsTheRunBeforeAnyChipIsWritten)
{
    // The token holds good keys, so each failure below comes from the case's source or environment
    // and not from an empty token.
    ASSERT_EQ(keys({"import", keyFile, "--token", soft.uri()}).exitCode, 0);
    struct Case {
        const char* name;
        std::string source;
        std::map<std::string, std::optional<std::string>> environment;
        // Text the error must contain, so that the operator learns which module, token, key or PIN
        // is meant.
        const char* says;
    };
    // Each case spoils one thing and leaves the rest valid. G2 serves as the missing key because
    // nothing in this test creates it.
    const std::vector<Case> cases{
        {.name = "no such module",
         .source = soft.uri("", "/nonexistent/libnone.so"),
         .environment = withPin,
         .says = "/nonexistent/libnone.so"},
        {.name = "wrong PIN", .source = soft.uri(), .environment = {{"VELMAR_TOKEN_PIN", "0000"}}, .says = "line-7"},
        {.name = "no PIN", .source = soft.uri(), .environment = {{"VELMAR_TOKEN_PIN", std::nullopt}}, .says = "PIN"},
        {.name = "missing key", .source = soft.uri(";object=G2"), .environment = withPin, .says = "G2"},
        {.name = "no such token",
         .source = std::string("pkcs11:token=line-8?module-path=") + kSoftHsmModule,
         .environment = withPin,
         .says = "line-8"},
    };
    // Taken once, ahead of all cases: a write made by any of them shows up at once and is not
    // absorbed into a newer snapshot.
    std::vector<std::string> before;
    for (int seat = 1; seat <= 4; ++seat)
        before.push_back(configZone(seat));
    for (const Case& test : cases) {
        const ProcessResult result = gang(test.source, test.environment);
        EXPECT_EQ(result.exitCode, 2) << test.name << result.err;
        EXPECT_THAT(result.err, HasSubstr(test.says)) << test.name;
        // Three of the cases hand over the real PIN and fail for another reason; neither output
        // stream may repeat it.
        EXPECT_THAT(result.err + result.out, Not(HasSubstr(kTokenPin))) << test.name;
        // Seats count from 1 and the vector from 0, so seat 4 is compared with before[3].
        for (int seat = 1; seat <= 4; ++seat)
            EXPECT_EQ(configZone(seat), before[static_cast<std::size_t>(seat - 1)]) << test.name << " seat " << seat;
    }
}
