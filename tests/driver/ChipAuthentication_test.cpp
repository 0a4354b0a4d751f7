// The emulated chip's authentication: Verify Crypto with right and wrong seeds, the AAC
// count, encrypted authentication, and the secure session's checksummed and encrypted
// transfers, driven by hand-made host commands.
#include "ChipCommands.h"

#include "driver/ChipTypes.h"
#include "driver/crypto/SecureTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmar;
using namespace velmar::test;

namespace {
// Matches none of the seeds these cases store, so an answer computed from it is refused.
const cipher::Block8 kWrongSeed = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};

// Keeps both ends of one session: the chip, and a host cipher that must go through the same
// transfers in the same order. The helpers move the host only after the chip's status word shows
// that the chip moved too.
struct AuthFixture : ::testing::Test {
    sim::EmulatedChip chip{chip::kChipTypes[0]};
    cipher::SessionCipher host;  // the host's end of the session, once authenticated

    AuthFixture() { chip.powerOn(); }

    std::uint16_t authenticate(int set, const cipher::Block8& key, bool withSessionKey = false)
    {
        // The request carries a cipher of its own, built from the counter and cryptogram the chip
        // holds at this moment. It replaces the host only on 0x9000.
        CryptoRequest request = verifyCryptoRequest(chip, set, key, withSessionKey);
        const std::uint16_t sw = chip.execute(request.command).sw;
        if (sw == 0x9000)
            host = request.cipher;
        return sw;
    }
    // Plain authentication with set 0, then encrypted authentication with its new keys.
    void authenticateEncrypted()
    {
        ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
        cipher::Block8 sessionKey;
        // The first authentication has just written a new session key at 0x58, so the copy has to
        // come after it. The second request uses that key in place of the seed.
        std::copy_n(chip.config().begin() + 0x58, 8, sessionKey.begin());
        ASSERT_EQ(authenticate(0, sessionKey, true), 0x9000);
    }
    // Each set has 16 bytes from 0x50 with its counter first, so the counter of set 1 is at 0x60.
    std::uint8_t aac(int set) const { return chip.config()[static_cast<std::size_t>(0x50 + 16 * set)]; }
    std::string zoneBytes(int zone, int address, int length) const
    {
        // Looks straight into the chip's memory, so a check of the contents sends no command and
        // cannot drop a waiting write.
        const auto& data = chip.userZones()[static_cast<std::size_t>(zone)];
        return hex({data.begin() + address, data.begin() + address + length});
    }
    // A user-zone write as the host sends it in the session.
    std::uint16_t sealedWrite(int address, const std::vector<std::uint8_t>& plain, bool encryption)
    {
        // Sealing advances the cipher, so it works on a copy. Only 0x6200, the sign that the chip
        // took the write and waits for its checksum, makes the copy the host's state.
        cipher::SessionCipher advanced = host;
        const auto travelling = cipher::sealTransfer(advanced, cipher::TransferZone::User, encryption, address, plain);
        const Apdu write{
            0x00, 0xB0, 0x00, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(plain.size()), travelling};
        const std::uint16_t sw = chip.execute(write).sw;
        if (sw == 0x6200)
            host = advanced;
        return sw;
    }
    std::uint16_t sendChecksum(cipher::Checksum mac)
    {
        // P1 02 marks the two data bytes as the checksum that completes a waiting write.
        return chip.execute(apdu("B4 02 00 02 " + hex({mac.begin(), mac.end()}))).sw;
    }
};
}  // namespace

TEST_F(AuthFixture, RightSeedAuthenticatesAndRenewsCryptogramAndSessionKey)
{
    // Has to be built before the command runs, because a success overwrites the cryptogram from
    // which the expected values are computed.
    const CryptoRequest request = verifyCryptoRequest(chip, 0, defaultSeed(chip), false);
    ASSERT_EQ(chip.execute(request.command).sw, 0x9000);
    const auto& config = chip.config();
    // The eight bytes compared start at the attempts counter, so they cover it and the seven bytes
    // after it.
    EXPECT_TRUE(std::equal(request.expected.nextCryptogram.begin(), request.expected.nextCryptogram.end(),
                           config.begin() + 0x50));
    EXPECT_TRUE(
        std::equal(request.expected.sessionKey.begin(), request.expected.sessionKey.end(), config.begin() + 0x58));
    EXPECT_EQ(chip.security().authenticatedSet, 0);
    EXPECT_FALSE(chip.security().encryption);
}

TEST_F(AuthFixture, WrongSeedsCountDownTheAacUntilTheSetIsLocked)
{
    struct Trial {
        bool rightSeed;
        std::uint16_t sw;
        std::uint8_t aacAfter;
    };
    // Each failure clears one more bit in both halves of the counter: FF, EE, CC, 88, 00. The
    // success in trial 2 puts it back to FF, so it takes four more failures to lock the set, and
    // trial 7 shows that at 00 even the right seed is refused.
    const Trial trials[] = {{false, 0x6900, 0xEE}, {true, 0x9000, 0xFF},  {false, 0x6900, 0xEE}, {false, 0x6900, 0xCC},
                            {false, 0x6900, 0x88}, {false, 0x6900, 0x00}, {true, 0x6900, 0x00}};
    for (std::size_t i = 0; i < std::size(trials); ++i) {
        SCOPED_TRACE("trial " + std::to_string(i + 1));
        EXPECT_EQ(authenticate(1, trials[i].rightSeed ? defaultSeed(chip) : kWrongSeed), trials[i].sw);
        EXPECT_EQ(aac(1), trials[i].aacAfter);
    }
    EXPECT_EQ(aac(0), 0xFF);  // other sets keep their own counters
    EXPECT_EQ(chip.security().authenticatedSet, -1);
}

TEST_F(AuthFixture, UnlimitedTrialsWhenTheDeviceConfigurationSaysSo)
{
    chip.config()[0x18] = 0xDF;  // UAT clear
    // Six failures are more than the four that would bring the counter to 00, so the success
    // afterwards shows that none was charged.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(authenticate(0, kWrongSeed), 0x6900);
    EXPECT_EQ(aac(0), 0xFF);
    EXPECT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
}

TEST_F(AuthFixture, EachSetUsesItsOwnSeed)
{
    // Seeds lie eight bytes apart from 0x90, so set 2 has 0xA0 to 0xA7. With these changed, the
    // default seed no longer fits this set.
    std::fill_n(chip.config().begin() + 0xA0, 8, 0x42);  // G2
    EXPECT_EQ(authenticate(2, defaultSeed(chip)), 0x6900);
    EXPECT_EQ(authenticate(2, cipher::Block8{0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42}), 0x9000);
    EXPECT_EQ(chip.security().authenticatedSet, 2);
}

TEST_F(AuthFixture, EncryptedAuthenticationNeedsTheSetAuthenticatedFirst)
{
    cipher::Block8 sessionKey;
    // This is the key the chip really stores, so the refusal comes from the missing plain
    // authentication and not from a wrong key. It costs no trial either.
    std::copy_n(chip.config().begin() + 0x58, 8, sessionKey.begin());
    EXPECT_EQ(authenticate(0, sessionKey, true), 0x6900);
    EXPECT_EQ(aac(0), 0xFF);
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    // Read again, because the authentication has just renewed it.
    std::copy_n(chip.config().begin() + 0x58, 8, sessionKey.begin());
    EXPECT_EQ(authenticate(1, sessionKey, true), 0x6900);  // set 1 was not authenticated
    EXPECT_EQ(chip.security().authenticatedSet, -1);       // and the failure ended the session
}

TEST_F(AuthFixture, EncryptedAuthenticationTurnsOnEncryption)
{
    authenticateEncrypted();
    EXPECT_EQ(chip.security().authenticatedSet, 0);
    EXPECT_TRUE(chip.security().encryption);
}

TEST_F(AuthFixture, FailedVerifyCryptoLeavesBothModes)
{
    authenticateEncrypted();
    // A plain request with a wrong key is enough to close a session that had reached encryption
    // mode.
    EXPECT_EQ(authenticate(0, kWrongSeed), 0x6900);
    EXPECT_EQ(chip.security().authenticatedSet, -1);
    EXPECT_FALSE(chip.security().encryption);
}

TEST_F(AuthFixture, PowerOffEndsTheSession)
{
    authenticateEncrypted();
    chip.powerOff();
    chip.powerOn();
    EXPECT_EQ(chip.security().authenticatedSet, -1);
    // A chip still in the session would answer 0x6200 and wait for a checksum.
    EXPECT_EQ(chip.execute(apdu("B0 00 00 01 00")).sw, 0x9000);  // plain write, no checksum
}

TEST_F(AuthFixture, WriteInTheSessionWaitsForItsChecksum)
{
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    ASSERT_EQ(sealedWrite(4, {0x12, 0x34}, false), 0x6200);
    // After 0x6200 nothing is stored yet: the zone keeps its FF bytes until the matching checksum
    // arrives.
    EXPECT_EQ(zoneBytes(0, 4, 2), "ffff");
    EXPECT_EQ(sendChecksum(host.checksum()), 0x9000);
    EXPECT_EQ(zoneBytes(0, 4, 2), "1234");
    EXPECT_EQ(chip.security().authenticatedSet, 0);
}

TEST_F(AuthFixture, BadChecksumDiscardsTheWriteAndEndsTheSession)
{
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    ASSERT_EQ(sealedWrite(4, {0x12, 0x34}, false), 0x6200);
    cipher::Checksum mac = host.checksum();
    // One flipped bit makes the checksum wrong while its length stays right, so the refusal is
    // about its value.
    mac[1] ^= 0x01;
    EXPECT_EQ(sendChecksum(mac), 0x6900);
    EXPECT_EQ(zoneBytes(0, 4, 2), "ffff");
    EXPECT_EQ(chip.security().authenticatedSet, -1);
}

TEST_F(AuthFixture, AnyOtherCommandDropsTheWaitingWrite)
{
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    ASSERT_EQ(sealedWrite(4, {0x12, 0x34}, false), 0x6200);
    // Reading the fuse byte is allowed and succeeds, yet it comes where the chip expected the
    // checksum. The right checksum then finds no write to complete.
    EXPECT_EQ(chip.execute(apdu("B6 01 00 01")).sw, 0x9000);
    EXPECT_EQ(sendChecksum(host.checksum()), 0x6900);
    EXPECT_EQ(zoneBytes(0, 4, 2), "ffff");
}

TEST_F(AuthFixture, EncryptedTransfersRoundTrip)
{
    authenticateEncrypted();
    const std::vector<std::uint8_t> plain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    // A trial run on a copy, to look at the bytes in transit. The host must not move here, because
    // sealedWrite seals the same data again from the host's state.
    cipher::SessionCipher sealing = host;
    const auto travelling = cipher::sealTransfer(sealing, cipher::TransferZone::User, true, 8, plain);
    EXPECT_NE(travelling, plain);
    ASSERT_EQ(sealedWrite(8, plain, true), 0x6200);
    ASSERT_EQ(sendChecksum(host.checksum()), 0x9000);
    EXPECT_EQ(zoneBytes(0, 8, 8), hex(plain));

    const CardAnswer read = chip.execute(apdu("B2 00 08 08"));
    ASSERT_EQ(read.sw, 0x9000);
    EXPECT_NE(read.data, plain);
    // Opening gives the plain bytes back only if the host went through the same write and checksum
    // as the chip, so this also shows that both are in step.
    EXPECT_EQ(cipher::openTransfer(host, cipher::TransferZone::User, true, 8, read.data), plain);
}

TEST_F(AuthFixture, ZoneThatNeedsAuthenticationOpensToItsKeySet)
{
    chip.config()[0x20] = 0xDF;  // authentication for reads and writes
    // The top two bits name the set: 0x7F starts with 01, so set 1. A session of set 0 is
    // therefore refused below.
    chip.config()[0x21] = 0x7F;  // AK = set 1
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    EXPECT_EQ(chip.execute(apdu("B2 00 00 01")).sw, 0x6900);
    ASSERT_EQ(authenticate(1, defaultSeed(chip)), 0x9000);
    const CardAnswer read = chip.execute(apdu("B2 00 00 01"));
    EXPECT_EQ(read.sw, 0x9000);
}

TEST_F(AuthFixture, DualAccessGivesTheProgramKeyProgramOnlyWrites)
{
    chip.config()[0x20] = 0xCF;  // AM 00: dual access
    // In 0x1F, 0001 1111, the top two bits give set 0 the full access and the next two give set 1
    // the program-only access.
    chip.config()[0x21] = 0x1F;  // AK = set 0, POK = set 1
    chip.userZones()[0][0] = 0xF0;
    ASSERT_EQ(authenticate(1, defaultSeed(chip)), 0x9000);
    ASSERT_EQ(sealedWrite(0, {0x3C}, false), 0x6200);
    ASSERT_EQ(sendChecksum(host.checksum()), 0x9000);
    // A program-only write can clear bits but not set them: F0 and 3C have only the bits of 30 in
    // common.
    EXPECT_EQ(zoneBytes(0, 0, 1), "30");
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    ASSERT_EQ(sealedWrite(0, {0x3C}, false), 0x6200);
    ASSERT_EQ(sendChecksum(host.checksum()), 0x9000);
    // With set 0 the same byte is stored as sent, including two bits that were 0 before.
    EXPECT_EQ(zoneBytes(0, 0, 1), "3c");
}

TEST_F(AuthFixture, ZoneThatNeedsEncryptionOpensOnlyInEncryptionMode)
{
    chip.config()[0x20] = 0xF7;  // ER clear
    chip.config()[0x21] = 0x3F;  // AK = set 0
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    EXPECT_EQ(chip.execute(apdu("B2 00 00 01")).sw, 0x6900);  // refused, which ends the session
    // Begins with a plain authentication, so it also works after the refusal has closed the
    // session.
    authenticateEncrypted();
    EXPECT_EQ(chip.execute(apdu("B2 00 00 01")).sw, 0x9000);
}

TEST_F(AuthFixture, PasswordsTravelInTheirOneWayFormInTheSession)
{
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    EXPECT_EQ(chip.execute(apdu("BA 07 00 03 DD 42 97")).sw, 0x6900);  // the plain form no longer works
    EXPECT_EQ(chip.security().authenticatedSet, -1);                   // and ended the session
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    // Sealing again works on a copy. The host is not used afterwards, so the copy is never taken
    // over.
    cipher::SessionCipher advanced = host;
    const std::uint8_t secureCode[3] = {0xDD, 0x42, 0x97};
    const auto sealed = cipher::sealPassword(advanced, std::span<const std::uint8_t, 3>(secureCode, 3));
    EXPECT_EQ(chip.execute(Apdu{0x00, 0xBA, 0x07, 0x00, 0x03, {sealed.begin(), sealed.end()}}).sw, 0x9000);
    EXPECT_TRUE(chip.security().secureCode());
    // The accepted presentation leaves the counter of set 7 at FF, with no trace of the refusal
    // before it.
    EXPECT_EQ(chip.config()[0xE8], 0xFF);
}

TEST_F(AuthFixture, ReadChecksumEndsTheSessionUnlessTheDeviceConfigurationKeepsIt)
{
    EXPECT_EQ(chip.execute(apdu("B6 02 00 02")).sw, 0x6900);  // nothing to check outside a session
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    const CardAnswer first = chip.execute(apdu("B6 02 00 02"));
    ASSERT_EQ(first.sw, 0x9000);
    const cipher::Checksum expected = host.checksum();
    EXPECT_EQ(first.data, std::vector<std::uint8_t>(expected.begin(), expected.end()));
    // With the register at FF a successful read closes the session, so the next part has to
    // authenticate again.
    EXPECT_EQ(chip.security().authenticatedSet, -1);

    chip.config()[0x18] = 0xBF;  // UCR clear
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    EXPECT_EQ(chip.execute(apdu("B6 02 00 02")).sw, 0x9000);
    EXPECT_EQ(chip.security().authenticatedSet, 0);

    // UAT clear keeps the session after the read in encryption mode only.
    chip.config()[0x18] = 0xDF;
    ASSERT_EQ(authenticate(0, defaultSeed(chip)), 0x9000);
    EXPECT_EQ(chip.execute(apdu("B6 02 00 02")).sw, 0x9000);
    EXPECT_EQ(chip.security().authenticatedSet, -1);
    // The register is the same as in the plain session just above; only the encryption mode makes
    // the result differ.
    authenticateEncrypted();
    const CardAnswer kept = chip.execute(apdu("B6 02 00 02"));
    ASSERT_EQ(kept.sw, 0x9000);
    EXPECT_TRUE(chip.security().encryption);
    // The host computes its checksum at the same point as the chip did, before the next write goes
    // through the cipher.
    const cipher::Checksum mac = host.checksum();
    EXPECT_EQ(kept.data, std::vector<std::uint8_t>(mac.begin(), mac.end()));
    ASSERT_EQ(sealedWrite(8, {0x5A}, true), 0x6200);  // still in step after the read
    EXPECT_EQ(sendChecksum(host.checksum()), 0x9000);
}

TEST_F(AuthFixture, RefusedCommandInTheSessionEndsIt)
{
    // Each row is turned down for a different reason. In the first, 0x1E + 4 is 0x22, past the 32
    // bytes of the zone.
    const struct {
        const char* command;
        std::uint16_t sw;
    } refusals[] = {
        {"B2 00 1E 04", 0x6B00},           // outside the zone
        {"B4 00 10 01 00", 0x6900},        // lot history: never written
        {"BA 07 00 03 00 00 00", 0x6900},  // wrong password
        {"B4 03 09 00", 0x6B00},           // no such zone
        {"B6 05 00 01", 0x6B00},           // unknown P1
        {"B4 02 00 02 00 00", 0x6900},     // checksum with no write waiting
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.command);
        // Each refusal closes the session, so every round has to open a new one.
        authenticateEncrypted();
        EXPECT_EQ(chip.execute(apdu(refusal.command)).sw, refusal.sw);
        EXPECT_EQ(chip.security().authenticatedSet, -1);
        EXPECT_FALSE(chip.security().encryption);
        EXPECT_EQ(chip.execute(apdu("B0 00 00 01 00")).sw, 0x9000);  // plain write, no checksum
    }
}

TEST_F(AuthFixture, SetUserZoneInTheSessionStepsTheCipherOnceWithTheZoneNumber)
{
    authenticateEncrypted();
    // Kept to show that selecting a zone really changes the cipher. If it did not, the checksum
    // below would match without the step and prove nothing.
    const cipher::SessionCipher unstepped = host;
    ASSERT_EQ(chip.execute(apdu("B4 03 01 00")).sw, 0x9000);
    // The chip steps its cipher when the command succeeds, so the host must do the same once,
    // before it seals the next write.
    host.selectZone(1);
    EXPECT_NE(host, unstepped);
    ASSERT_EQ(sealedWrite(8, {0x12, 0x34}, true), 0x6200);
    EXPECT_EQ(sendChecksum(host.checksum()), 0x9000);
    EXPECT_EQ(zoneBytes(1, 8, 2), "1234");
}
