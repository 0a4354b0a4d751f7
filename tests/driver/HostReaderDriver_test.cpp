// The host side of the reader: the chips' commands each operation sends, passwords and
// their counters, authentication, the secure session per seat, its checksums and its reset.
#include "RecordingTransport.h"

#include "common/HexText.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/crypto/SeedDerivation.h"
#include "driver/sim/SimulatedTransport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmar;
using velmar::test::RecordingTransport;
using velmar::test::TempDir;

namespace {
using Lines = std::vector<std::string>;

// Each byte equals its own offset, so the data in a recorded command shows which slice of the
// buffer it carried.
const std::uint8_t kData[20] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13};
// The simulated chip accepts these bytes as password set 7; with any of them changed,
// Verify_Password(7, ...) is expected to fail and count the failure.
const std::uint8_t kSecureCode[3] = {0xDD, 0x42, 0x97};
const std::uint8_t kChallenge[8] = {0x3e, 0x81, 0xd4, 0xa7, 0xc0, 0x5b, 0x92, 0xf6};

struct ShapeCase {
    const char* name;
    std::function<int(ReaderDriver&)> operation;
    // One line per command, in sending order: instruction, P1, P2 and length as spaced hex bytes,
    // then the data unbroken. An empty list means the operation must send nothing.
    Lines commands;
};

// Google Test builds the test's name from this, so case names must be unique and made of letters,
// digits or underscores, without spaces.
std::string shapeName(const ::testing::TestParamInfo<ShapeCase>& info)
{
    return info.param.name;
}

// Shared output area for the operations below. At namespace scope the lambdas reach it without a
// capture, and 512 bytes leave room for the 300-byte read. Its contents are not checked.
std::uint8_t buffer[512];
}  // namespace

class CommandShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CommandShape, OperationSendsTheChipsOwnCommands)
{
    // The driver takes ownership on the next line; the raw pointer stays valid for reading the
    // recorded commands as long as host lives.
    auto* recorder = new RecordingTransport();
    HostReaderDriver host{std::unique_ptr<CardTransport>(recorder)};
    EXPECT_EQ(GetParam().operation(host), status::kOk);
    EXPECT_EQ(recorder->commands, GetParam().commands);
}

// The splits follow from address and length. Reading 300 bytes at 0x0100 gives 128 + 128 + 44
// (0x2c), at 0x0100, 0x0180 and 0x0200. Writing 20 bytes at 10 sends 6 to reach 16, then the other
// 14; the small write of 10 bytes at 4 sends 4 to reach 8, then 6. In a password index, 0x10 marks
// the read password. Both counter addresses fit 0xB0 + 8 * set, plus 4 for a read password: set 7
// gives 0xE8, read password 3 gives 0xCC.
INSTANTIATE_TEST_SUITE_P(
    Host, CommandShape,
    ::testing::Values(
        ShapeCase{
            "ReadConfig", [](ReaderDriver& d) { return d.Read_Config_Zone(0x07, 1, 0, buffer); }, {"b6 00 07 01"}},
        ShapeCase{"WriteConfig",
                  [](ReaderDriver& d) { return d.Write_Config_Zone(0x19, 7, 0, 0, kData); },
                  {"b4 00 19 07 00010203040506"}},
        ShapeCase{"SelectZone", [](ReaderDriver& d) { return d.Select_Zone(0, 2); }, {"b4 03 02 00"}},
        ShapeCase{"ReadUserZoneInChunksOf128",
                  [](ReaderDriver& d) { return d.Read_User_Zone(0x0100, 300, 0, buffer); },
                  {"b2 01 00 80", "b2 01 80 80", "b2 02 00 2c"}},
        ShapeCase{"WriteUserZoneAtSixteenByteBoundaries",
                  [](ReaderDriver& d) { return d.Write_User_Zone(10, 20, 0, 0, kData); },
                  {"b0 00 0a 06 000102030405", "b0 00 10 0e 060708090a0b0c0d0e0f10111213"}},
        ShapeCase{"SmallWriteAtEightByteBoundaries",
                  [](ReaderDriver& d) { return d.Small_Write_User_Zone(4, 10, 0, 0, kData); },
                  {"b0 00 04 04 00010203", "b0 00 08 06 040506070809"}},
        ShapeCase{"ReadFuse", [](ReaderDriver& d) { return d.Read_Fuse(buffer); }, {"b6 01 00 01"}},
        ShapeCase{"WriteFuse", [](ReaderDriver& d) { return d.Write_Fuse(4); }, {"b4 01 04 00"}},
        ShapeCase{"SecureCodeThenItsCounter",
                  [](ReaderDriver& d) { return d.Verify_Password(7, 0, kSecureCode, buffer); },
                  {"ba 07 00 03 dd4297", "b6 00 e8 01"}},
        ShapeCase{"ReadPasswordThenItsCounter",
                  [](ReaderDriver& d) { return d.Verify_Password(0x13, 0, kSecureCode, buffer); },
                  {"ba 13 00 03 dd4297", "b6 00 cc 01"}},
        ShapeCase{"ComputeGcStaysOnTheHost", [](ReaderDriver& d) { return d.ComputeGc(0x5A, kData, buffer); }, {}},
        ShapeCase{"InitAuthStaysOnTheHost", [](ReaderDriver& d) { return d.Init_Auth(kData, kData, kChallenge); }, {}},
        ShapeCase{"ResetCryptoWithoutSessionSendsNothing", [](ReaderDriver& d) { return d.Reset_Crypto(buffer); }, {}}),
    shapeName);

TEST(HostArguments, RefusedBeforeAnythingIsSent)
{
    auto* recorder = new RecordingTransport();
    HostReaderDriver host{std::unique_ptr<CardTransport>(recorder)};
    std::uint8_t out[8] = {};
    EXPECT_EQ(host.Verify_Password(0x08, 0, kSecureCode, out), status::kBadArgument);
    // 0xFFF0 + 0x20 = 0x10010, which runs past the last 16-bit address.
    EXPECT_EQ(host.Read_User_Zone(0xFFF0, 0x20, 0, out), status::kBadArgument);
    // Init_Auth has not run here either, so this also fixes the order of the checks: a bad set
    // number is reported before the missing initialisation. Set 0 on the next line passes the
    // first check and meets the second.
    EXPECT_EQ(host.Authenticate_op(0x04, kChallenge, out, out, out), status::kBadArgument);
    EXPECT_EQ(host.Authenticate_op(0x00, kChallenge, out, out, out), status::kAuthNotInitialised);
    EXPECT_EQ(host.ComputeGc(0x5A, nullptr, out), status::kBadArgument);
    EXPECT_TRUE(recorder->commands.empty());
}

// The encrypted flag is the third argument of the reads and writes but the second of
// Verify_Password. The host decides from its own session state, so the chip does not see the
// command.
TEST(HostArguments, EncryptedFlagWithoutEncryptedAuthenticationIsRefused)
{
    auto* recorder = new RecordingTransport();
    HostReaderDriver host{std::unique_ptr<CardTransport>(recorder)};
    std::uint8_t out[8] = {};
    EXPECT_EQ(host.Read_Config_Zone(0x50, 1, 1, out), status::kNoSecureSession);
    EXPECT_EQ(host.Read_User_Zone(0, 4, 1, out), status::kNoSecureSession);
    EXPECT_EQ(host.Write_User_Zone(0, 4, 1, 0, kData), status::kNoSecureSession);
    EXPECT_EQ(host.Verify_Password(1, 1, kSecureCode, out), status::kNoSecureSession);
    EXPECT_TRUE(recorder->commands.empty());
}

namespace {
// The host over a recording transport over the simulated reader, seat 1 powered.
struct HostFixture : ::testing::Test {
    // Declared first and so destroyed last: the directory outlives the host, which owns the
    // simulated reader working in it.
    TempDir dir;
    // This pointer and the next own nothing. The host owns the recorder, which owns the simulated
    // reader, so both are valid while host exists.
    sim::SimulatedTransport* simulated = nullptr;
    RecordingTransport* recorder = nullptr;
    std::unique_ptr<HostReaderDriver> host;
    // Results of the latest plain authentication: q1 is the cryptogram sent to the chip, q2 the
    // new one the chip stores, q3 the session key. They start as zeros so that a failed attempt
    // can be seen to leave them alone.
    std::uint8_t q1[8] = {}, q2[8] = {}, q3[8] = {};

    HostFixture()
    {
        auto inner = std::make_unique<sim::SimulatedTransport>(dir.path());
        simulated = inner.get();
        auto outer = std::make_unique<RecordingTransport>(std::move(inner));
        recorder = outer.get();
        host = std::make_unique<HostReaderDriver>(std::move(outer));
    }
    // The assertions sit here because the ASSERT macros return from the function and cannot be
    // used in a constructor. A failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_EQ(host->Open_Device(), 0);
        ASSERT_EQ(host->SelectSeat(1), 0);
        ASSERT_EQ(host->Chip_Power_On(), 0);
    }
    // Authentication as the demo runs it: Ci and Nc from the chip, Gc from the key byte.
    int authenticate(int set, std::uint8_t key = cipher::kDefaultGcKey)
    {
        std::uint8_t ci[8] = {}, nc[7] = {}, gc[8] = {};
        // Each set's cryptogram lies 16 bytes after the previous one: 0x50 for set 0, 0x60 for set
        // 1, 0x70 for set 2.
        EXPECT_EQ(host->Read_Config_Zone(static_cast<std::uint8_t>(0x50 + 16 * set), 8, 0, ci), 0);
        EXPECT_EQ(host->Read_Config_Zone(0x19, 7, 0, nc), 0);
        EXPECT_EQ(host->ComputeGc(key, nc, gc), 0);
        EXPECT_EQ(host->Init_Auth(ci, gc, kChallenge), 0);
        // The status goes back to the caller unchecked, so a test can expect a refusal. The steps
        // before it use EXPECT, since ASSERT does not compile in a function returning a value.
        return host->Authenticate_op(static_cast<std::uint8_t>(set), kChallenge, q1, q2, q3);
    }
    // Encryption takes two rounds. The plain one yields q2 and q3, which serve as cryptogram and
    // seed of the second, run under the set number plus 16. The second round's results go to
    // locals, so q1 to q3 keep the plain round's values.
    int authenticateEncrypted(int set)
    {
        if (const int plain = authenticate(set); plain != 0)
            return plain;
        const std::uint8_t ci[8] = {q2[0], q2[1], q2[2], q2[3], q2[4], q2[5], q2[6], q2[7]};
        const std::uint8_t sk[8] = {q3[0], q3[1], q3[2], q3[3], q3[4], q3[5], q3[6], q3[7]};
        EXPECT_EQ(host->Init_Auth(ci, sk, kChallenge), 0);
        std::uint8_t n1[8], n2[8], n3[8];
        return host->Authenticate_op(static_cast<std::uint8_t>(16 + set), kChallenge, n1, n2, n3);
    }
    // Takes the command count noted earlier and returns a copy of what was recorded after it, so
    // later commands do not change the result.
    Lines commandsSince(std::size_t from) const
    {
        return Lines(recorder->commands.begin() + static_cast<std::ptrdiff_t>(from), recorder->commands.end());
    }
    // Eleven characters are four hex bytes and three spaces, as in "b4 02 00 02". This cuts off
    // the checksum bytes, which depend on the cipher's state.
    static std::string prefixOf(const std::string& line) { return line.substr(0, 11); }
};
}  // namespace

TEST_F(HostFixture, VerifyPasswordFillsTheCounterWhetherAcceptedOrNot)
{
    const std::uint8_t wrong[3] = {0x00, 0x00, 0x00};
    // Preset to a value the chip does not report here, so an untouched counter would show. One
    // failure turns it to 0xEE and the accepted code brings it back to 0xFF.
    std::uint8_t counter = 0x55;
    EXPECT_EQ(host->Verify_Password(7, 0, wrong, &counter), status::kNotAuthorised);
    EXPECT_EQ(counter, 0xEE);
    EXPECT_EQ(host->Verify_Password(7, 0, kSecureCode, &counter), status::kOk);
    EXPECT_EQ(counter, 0xFF);
}

TEST_F(HostFixture, AuthenticationSendsVerifyCryptoAndChecksTheNewCryptogram)
{
    const std::size_t before = recorder->commands.size();
    std::uint8_t ci[8] = {}, nc[7] = {}, gc[8] = {};
    ASSERT_EQ(host->Read_Config_Zone(0x70, 8, 0, ci), 0);
    ASSERT_EQ(host->Read_Config_Zone(0x19, 7, 0, nc), 0);
    ASSERT_EQ(host->ComputeGc(cipher::kDefaultGcKey, nc, gc), 0);
    ASSERT_EQ(host->Init_Auth(ci, gc, kChallenge), 0);
    ASSERT_EQ(host->Authenticate_op(2, kChallenge, q1, q2, q3), 0);
    const Lines sent = commandsSince(before);
    // ComputeGc and Init_Auth stay on the host, so the four are the two reads above, the
    // authentication itself, and the driver's own reading back of the cryptogram.
    ASSERT_EQ(sent.size(), 4u);
    // The length 0x10 covers 8 bytes of challenge followed by 8 of q1.
    EXPECT_EQ(sent[2], "b8 02 00 10 3e81d4a7c05b92f6" + toHex(q1));
    EXPECT_EQ(sent[3], "b6 00 70 08");
    std::uint8_t readBack[8] = {};
    ASSERT_EQ(host->Read_Config_Zone(0x70, 8, 0, readBack), 0);
    EXPECT_EQ(toHex(readBack), toHex(q2));
    EXPECT_EQ(q2[0], 0xFF);
    EXPECT_TRUE(host->inSecureSession());
    EXPECT_FALSE(host->encrypting());
}

TEST_F(HostFixture, WrongKeyByteFailsLeavesTheOutputsAndCountsTheFailure)
{
    EXPECT_EQ(authenticate(0, 0x00), status::kNotAuthorised);
    EXPECT_EQ(toHex(q1), "0000000000000000");
    EXPECT_FALSE(host->inSecureSession());
    std::uint8_t aac = 0;
    ASSERT_EQ(host->Read_Config_Zone(0x50, 1, 0, &aac), 0);
    EXPECT_EQ(aac, 0xEE);
    // The failure changed the first byte of the stored cryptogram, so a retry has to read it
    // afresh, as authenticate does. Success restores that byte to 0xFF.
    EXPECT_EQ(authenticate(0), 0);
    ASSERT_EQ(host->Read_Config_Zone(0x50, 1, 0, &aac), 0);
    EXPECT_EQ(aac, 0xFF);
}

TEST_F(HostFixture, WritesInTheSessionAreFollowedByTheirChecksum)
{
    ASSERT_EQ(authenticate(0), 0);
    const std::size_t before = recorder->commands.size();
    ASSERT_EQ(host->Write_User_Zone(0, 2, 0, 0, kData), 0);
    ASSERT_EQ(host->Write_Config_Zone(0x0A, 2, 0, 0, kData), 0);
    const Lines sent = commandsSince(before);
    // Two commands per write: the data, then the checksum. The chip's acceptance of both shows
    // that its cipher and the host's took in the same bytes.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], "b0 00 00 02 0001");  // authentication alone sends user data in the clear
    EXPECT_EQ(prefixOf(sent[1]), "b4 02 00 02");
    EXPECT_EQ(sent[2], "b4 00 0a 02 0001");
    EXPECT_EQ(prefixOf(sent[3]), "b4 02 00 02");
    std::uint8_t back[2] = {};
    ASSERT_EQ(host->Read_User_Zone(0, 2, 0, back), 0);
    EXPECT_EQ(toHex(back), "0001");
}

TEST_F(HostFixture, EncryptedTransfersTravelSealedAndArriveWhole)
{
    ASSERT_EQ(authenticateEncrypted(1), 0);
    EXPECT_TRUE(host->encrypting());
    ASSERT_EQ(host->Select_Zone(0, 3), 0);
    const std::size_t before = recorder->commands.size();
    ASSERT_EQ(host->Write_User_Zone(16, 16, 1, 0, kData), 0);
    // Compares with the line a plain write would give, so it fails if the data went out
    // unencrypted.
    EXPECT_NE(commandsSince(before)[0], "b0 00 10 10 " + toHex(std::span<const std::uint8_t>(kData, 16)));
    std::uint8_t back[16] = {};
    ASSERT_EQ(host->Read_User_Zone(16, 16, 1, back), 0);
    EXPECT_EQ(toHex(back), toHex(std::span<const std::uint8_t>(kData, 16)));
    std::uint8_t aac = 0;
    ASSERT_EQ(host->Read_Config_Zone(0x60, 1, 1, &aac), 0);
    EXPECT_EQ(aac, 0xFF);
    std::uint8_t counter = 0;
    EXPECT_EQ(host->Verify_Password(7, 1, kSecureCode, &counter), 0);
    EXPECT_EQ(counter, 0xFF);
}

TEST_F(HostFixture, RejectedChecksumEndsTheSessionOnBothEnds)
{
    ASSERT_EQ(authenticate(0), 0);
    recorder->tamper = [](Apdu& command) {
        // Matches the checksum command alone and flips one bit of it; the data write before it
        // reaches the chip unchanged.
        if (command.ins == 0xB4 && command.p1 == 0x02)
            command.data[0] ^= 0x01;
    };
    EXPECT_EQ(host->Write_User_Zone(0, 2, 0, 0, kData), status::kSessionEnded);
    EXPECT_FALSE(host->inSecureSession());
    recorder->tamper = nullptr;
    std::uint8_t back[2] = {};
    ASSERT_EQ(host->Read_User_Zone(0, 2, 0, back), 0);
    // The chip holds a session write back until its checksum is accepted, so the zone still reads
    // as erased.
    EXPECT_EQ(toHex(back), "ffff");
    const std::size_t before = recorder->commands.size();
    EXPECT_EQ(host->Write_User_Zone(0, 2, 0, 0, kData), 0);
    EXPECT_EQ(commandsSince(before).size(), 1u);  // plain again: no checksum
}

TEST_F(HostFixture, RefusedCommandEndsTheSessionOnBothEndsAndAsksForAuthentication)
{
    // Differs from the right code in the last byte alone.
    const std::uint8_t wrongCode[3] = {0xDD, 0x42, 0x98};
    std::uint8_t out[4] = {};
    std::uint8_t counter = 0x55;
    const struct {
        const char* name;
        std::function<int()> refused;
    } cases[] = {
        {"read outside the zone", [&] { return host->Read_User_Zone(30, 4, 1, out); }},
        {"forbidden configuration write", [&] { return host->Write_Config_Zone(0x10, 1, 0, 0, kData); }},
        {"wrong encrypted password", [&] { return host->Verify_Password(7, 1, wrongCode, &counter); }},
        {"zone the chip does not have", [&] { return host->Select_Zone(0, 9); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every turn authenticates again without a power cycle, so each refusal must leave the
        // chip ready for a new session.
        ASSERT_EQ(authenticateEncrypted(0), 0);
        EXPECT_EQ(c.refused(), status::kSessionEnded);
        EXPECT_FALSE(host->inSecureSession());
        // Refused by the host itself. The command count is taken after this call, so the count
        // below covers the plain write alone.
        EXPECT_EQ(host->Read_User_Zone(0, 4, 1, out), status::kNoSecureSession);
        // The chip ended its session too: it takes a plain write at once, without a checksum.
        const std::size_t before = recorder->commands.size();
        EXPECT_EQ(host->Write_User_Zone(0, 4, 0, 0, kData), 0);
        EXPECT_EQ(commandsSince(before).size(), 1u);
    }
    EXPECT_EQ(counter, 0xEE);  // the wrong password still reports its set's counter
    EXPECT_EQ(statusText(status::kSessionEnded), "芯片拒绝，认证已失效，请重新认证");
}

TEST_F(HostFixture, SetUserZoneInTheSessionStepsBothCiphersAlike)
{
    ASSERT_EQ(authenticateEncrypted(0), 0);
    ASSERT_EQ(host->Select_Zone(0, 2), 0);
    ASSERT_EQ(host->Select_Zone(0, 1), 0);
    ASSERT_EQ(host->Write_User_Zone(8, 4, 1, 0, kData), 0);  // its checksum shows both in step
    std::uint8_t out[4] = {};
    ASSERT_EQ(host->Read_User_Zone(8, 4, 1, out), 0);
    EXPECT_EQ(toHex(out), "00010203");
}

TEST_F(HostFixture, LostCommandLeavesTheSessionInStep)
{
    ASSERT_EQ(authenticateEncrypted(0), 0);
    // Seat 1, every single read fails; an interval of 0 below switches the failures off.
    ASSERT_TRUE(simulated->setFailReadsEvery(1, 1, nullptr));
    std::uint8_t out[4] = {};
    // A transport error is no answer from the chip, so unlike a refusal it keeps the session. The
    // host's cipher must not have moved on, or the checksum of the next write would be rejected.
    EXPECT_EQ(host->Read_User_Zone(0, 4, 1, out), status::kTransportError);
    ASSERT_TRUE(simulated->setFailReadsEvery(1, 0, nullptr));
    EXPECT_EQ(host->Write_User_Zone(0, 4, 1, 0, kData), 0);
    ASSERT_EQ(host->Read_User_Zone(0, 4, 1, out), 0);
    EXPECT_EQ(toHex(out), "00010203");
}

TEST_F(HostFixture, SessionBelongsToItsSeat)
{
    ASSERT_EQ(authenticate(0), 0);
    ASSERT_EQ(host->SelectSeat(2), 0);
    EXPECT_FALSE(host->inSecureSession());
    std::size_t before = recorder->commands.size();
    ASSERT_EQ(host->Write_User_Zone(0, 2, 0, 0, kData), 0);
    // One command means no checksum, as seat 2 has no session. Back on seat 1 the same write takes
    // two, so its session outlasted the change of seat.
    EXPECT_EQ(commandsSince(before).size(), 1u);
    ASSERT_EQ(host->SelectSeat(1), 0);
    before = recorder->commands.size();
    ASSERT_EQ(host->Write_User_Zone(0, 2, 0, 0, kData), 0);
    EXPECT_EQ(commandsSince(before).size(), 2u);
}

TEST_F(HostFixture, ResetCryptoEndsTheSession)
{
    ASSERT_EQ(authenticateEncrypted(0), 0);
    const std::size_t before = recorder->commands.size();
    std::uint8_t ended = 0;
    ASSERT_EQ(host->Reset_Crypto(&ended), 0);
    EXPECT_EQ(ended, 1);
    // The first read fetches configuration byte 0x18, the one the next test varies; the second is
    // the checksum read that ends the chip's session.
    EXPECT_EQ(commandsSince(before), (Lines{"b6 00 18 01", "b6 02 00 02"}));
    EXPECT_FALSE(host->inSecureSession());
    std::uint8_t out[2] = {};
    EXPECT_EQ(host->Read_User_Zone(0, 2, 1, out), status::kNoSecureSession);
    EXPECT_EQ(host->Write_User_Zone(0, 2, 0, 0, kData), 0);  // the chip takes plain writes again
}

TEST_F(HostFixture, ResetCryptoOnAChipThatKeepsItsSessionSaysSo)
{
    // UCR clear keeps every session after the checksum read; UAT clear keeps encryption mode.
    const struct {
        std::uint8_t dcr;
        bool encrypted;
        int reset;
    } cases[] = {
        {0xBF, false, status::kNotSupported}, {0xBF, true, status::kNotSupported}, {0xDF, true, status::kNotSupported},
        {0xDF, false, status::kOk},           {0xFF, true, status::kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toHex(std::span<const std::uint8_t>(&c.dcr, 1)) + (c.encrypted ? " encrypted" : " plain"));
        // Some cases leave a session that Reset_Crypto cannot end, so the power-on gives each turn
        // a fresh start.
        ASSERT_EQ(host->Chip_Power_On(), 0);
        std::uint8_t counter = 0;
        ASSERT_EQ(host->Verify_Password(7, 0, kSecureCode, &counter), 0);
        ASSERT_EQ(host->Write_Config_Zone(0x18, 1, 0, 0, &c.dcr), 0);
        ASSERT_EQ(c.encrypted ? authenticateEncrypted(0) : authenticate(0), 0);
        std::uint8_t ended = 0x55;
        EXPECT_EQ(host->Reset_Crypto(&ended), c.reset);
        // The output is written on success alone; otherwise the preset 0x55 must survive.
        EXPECT_EQ(ended, c.reset == status::kOk ? 1 : 0x55);
        EXPECT_EQ(host->inSecureSession(), c.reset != status::kOk);
        const std::size_t before = recorder->commands.size();
        EXPECT_EQ(host->Write_User_Zone(0, 2, 0, 0, kData), 0);  // both ends agree whether a checksum follows
        EXPECT_EQ(commandsSince(before).size(), c.reset == status::kOk ? 1u : 2u);
    }
}

TEST_F(HostFixture, PowerCycleEndsTheSession)
{
    ASSERT_EQ(authenticate(0), 0);
    ASSERT_EQ(host->Chip_Power_Off(), 0);
    ASSERT_EQ(host->Chip_Power_On(), 0);
    EXPECT_FALSE(host->inSecureSession());
    // The chip has lost its session too, so a plain write succeeds.
    EXPECT_EQ(host->Write_User_Zone(0, 2, 0, 0, kData), 0);
}

// The known answers of a real card's authentications, then the session order of the tool
// that authenticated real cards: the new cryptogram read back (configuration read, no six
// leading steps), then a user-zone write in encryption mode.
TEST_F(HostFixture, SessionWithARealCardsSeedAndCryptogramTravelsAsPublished)
{
    const auto bytes = [](const char* text) { return hexToBytes(text).value(); };
    const auto seed = bytes("4f794a463ff81d81");
    const auto ci = bytes("ff6bda58ff2641c6");
    std::uint8_t counter = 0;
    ASSERT_EQ(host->Verify_Password(7, 0, kSecureCode, &counter), 0);
    ASSERT_EQ(host->Write_Config_Zone(0x50, 8, 0, 0, ci.data()), 0);
    // Set 0 keeps its cryptogram at 0x50 and its seed at 0x90; both must be on the chip before it
    // can compute the same answers as the host.
    ASSERT_EQ(host->Write_Config_Zone(0x90, 8, 0, 0, seed.data()), 0);

    // The challenge's temporary vector dies at the end of this statement, so the null challenge on
    // the next line works from what Init_Auth took during this call.
    ASSERT_EQ(host->Init_Auth(ci.data(), seed.data(), bytes("c7532c21d08a2f04").data()), 0);
    ASSERT_EQ(host->Authenticate_op(0, nullptr, q1, q2, q3), 0);
    EXPECT_EQ(toHex(q1), "0410a1eb5b49da18");
    EXPECT_EQ(toHex(q2), "ff62fac59e2d9999");
    EXPECT_EQ(toHex(q3), "38dbe4855e23a5f2");
    // Copied because the second Authenticate_op overwrites q1 to q3.
    const std::vector<std::uint8_t> newCi(q2, q2 + 8), sessionKey(q3, q3 + 8);
    ASSERT_EQ(host->Init_Auth(newCi.data(), sessionKey.data(), bytes("6998a5525d5a131d").data()), 0);
    ASSERT_EQ(host->Authenticate_op(0x10, nullptr, q1, q2, q3), 0);
    EXPECT_EQ(toHex(q1), "6981382bb8203d00");
    EXPECT_EQ(toHex(q2), "ff1b049da807e00e");
    EXPECT_EQ(toHex(q3), "d6c45cb9c9a4ac50");

    const std::size_t before = recorder->commands.size();
    ASSERT_EQ(host->Write_User_Zone(0x10, 8, 1, 0, kData), 0);
    // Encrypted data and checksum depend on every cipher step since the second authentication,
    // including the driver's reading back of the cryptogram. One step too many or too few there
    // changes these bytes, even if host and simulated chip still agree with each other.
    EXPECT_EQ(commandsSince(before), (Lines{"b0 00 10 08 483be7cc06d08d3f", "b4 02 00 02 9ad4"}));
}
