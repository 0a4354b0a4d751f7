// The authentication cipher and the seed derivation: both ends agree, every input matters,
// encryption round-trips and checksums catch a changed byte.
#include "driver/crypto/SecureTransfer.h"
#include "driver/crypto/SeedDerivation.h"
#include "driver/crypto/SessionCipher.h"

#include "common/HexText.h"

#include <gtest/gtest.h>

#include <set>

using namespace velmar;
using namespace velmar::cipher;

namespace {
const Block8 kSeed = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const Block8 kCryptogram = {0xFF, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
const Block8 kChallenge = {0x3e, 0x81, 0xd4, 0xa7, 0xc0, 0x5b, 0x92, 0xf6};

std::string text(const Block8& block)
{
    return toHex(block);
}

// Two ends that authenticated with the same inputs.
struct TwoEnds : ::testing::Test {
    SessionCipher host;
    SessionCipher chip;
    TwoEnds()
    {
        host.authenticate(kSeed, kCryptogram, kChallenge);
        chip.authenticate(kSeed, kCryptogram, kChallenge);
    }
};
}  // namespace

TEST(SessionCipher, EveryInputOfAuthenticationChangesTheAnswer)
{
    const Authentication base = SessionCipher().authenticate(kSeed, kCryptogram, kChallenge);
    std::set<std::string> answers = {text(base.answer)};
    for (std::size_t i = 0; i < 8; ++i) {
        Block8 seed = kSeed, cryptogram = kCryptogram, challenge = kChallenge;
        seed[i] ^= 0x01;
        cryptogram[i] ^= 0x80;
        challenge[i] ^= 0x10;
        answers.insert(text(SessionCipher().authenticate(seed, kCryptogram, kChallenge).answer));
        answers.insert(text(SessionCipher().authenticate(kSeed, cryptogram, kChallenge).answer));
        answers.insert(text(SessionCipher().authenticate(kSeed, kCryptogram, challenge).answer));
    }
    EXPECT_EQ(answers.size(), 1u + 3u * 8u);
}

TEST(SessionCipher, AuthenticationOutputsDifferAndTheNewCryptogramRestoresTheCounter)
{
    const Authentication result = SessionCipher().authenticate(kSeed, kCryptogram, kChallenge);
    EXPECT_EQ(result.nextCryptogram[0], 0xFF);
    EXPECT_NE(text(result.answer), text(result.sessionKey));
    EXPECT_NE(text(result.nextCryptogram), text(kCryptogram));
    EXPECT_NE(text(result.sessionKey), text(Block8{}));
}

TEST(SessionCipher, AuthenticationStartsAfreshWhateverCameBefore)
{
    SessionCipher used;
    used.authenticate(kCryptogram, kSeed, kChallenge);
    used.encrypt(0x55);
    const Authentication again = used.authenticate(kSeed, kCryptogram, kChallenge);
    EXPECT_EQ(text(again.answer), text(SessionCipher().authenticate(kSeed, kCryptogram, kChallenge).answer));
}

TEST_F(TwoEnds, EncryptedTransfersRoundTripOverManyCommands)
{
    for (int command = 0; command < 5; ++command) {
        std::vector<std::uint8_t> plain(static_cast<std::size_t>(16 + command));
        for (std::size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<std::uint8_t>(command * 31 + static_cast<int>(i));
        const auto sealed = sealTransfer(host, TransferZone::User, true, command * 16, plain);
        EXPECT_NE(sealed, plain);
        EXPECT_EQ(openTransfer(chip, TransferZone::User, true, command * 16, sealed), plain);
    }
    EXPECT_EQ(host, chip);
    EXPECT_EQ(host.checksum(), chip.checksum());
}

TEST_F(TwoEnds, KeystreamIsNotARepeatedByte)
{
    std::set<std::uint8_t> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(host.encrypt(0x00));
    EXPECT_GT(seen.size(), 16u);
}

TEST_F(TwoEnds, ConfigurationTransfersEncryptOnlyPasswordsAndCounters)
{
    const std::vector<std::uint8_t> plain(16, 0x5A);
    const auto sealed = sealTransfer(host, TransferZone::Config, false, 0xA8, plain);
    EXPECT_EQ(std::vector<std::uint8_t>(sealed.begin(), sealed.begin() + 8), std::vector<std::uint8_t>(8, 0x5A));
    EXPECT_NE(std::vector<std::uint8_t>(sealed.begin() + 8, sealed.end()), std::vector<std::uint8_t>(8, 0x5A));
    EXPECT_EQ(openTransfer(chip, TransferZone::Config, false, 0xA8, sealed), plain);
}

TEST_F(TwoEnds, ChecksumCatchesAChangedByteOrAddress)
{
    SessionCipher changedByte = chip, changedAddress = chip;
    const std::vector<std::uint8_t> data = {1, 2, 3, 4};
    sealTransfer(host, TransferZone::User, false, 0x10, data);
    openTransfer(chip, TransferZone::User, false, 0x10, data);
    openTransfer(changedByte, TransferZone::User, false, 0x10, std::vector<std::uint8_t>{1, 2, 3, 5});
    openTransfer(changedAddress, TransferZone::User, false, 0x11, data);
    const Checksum mac = host.checksum();
    EXPECT_EQ(mac, chip.checksum());
    EXPECT_NE(mac, changedByte.checksum());
    EXPECT_NE(mac, changedAddress.checksum());
}

TEST_F(TwoEnds, PasswordFormsAgreeOnlyForTheSamePassword)
{
    const std::uint8_t right[3] = {0xDD, 0x42, 0x97};
    const std::uint8_t wrong[3] = {0xDD, 0x42, 0x98};
    SessionCipher other = chip;
    const auto fromHost = sealPassword(host, std::span<const std::uint8_t, 3>(right, 3));
    EXPECT_EQ(fromHost, sealPassword(chip, std::span<const std::uint8_t, 3>(right, 3)));
    EXPECT_NE(fromHost, sealPassword(other, std::span<const std::uint8_t, 3>(wrong, 3)));
}

TEST(SeedDerivation, DependsOnKeyAndEveryByteOfNc)
{
    const std::uint8_t nc[7] = {1, 2, 3, 4, 5, 6, 7};
    std::set<std::string> seeds = {text(deriveSeed(kDefaultGcKey, std::span<const std::uint8_t, 7>(nc, 7))),
                                   text(deriveSeed(0x00, std::span<const std::uint8_t, 7>(nc, 7)))};
    for (std::size_t i = 0; i < 7; ++i) {
        std::uint8_t changed[7] = {1, 2, 3, 4, 5, 6, 7};
        changed[i] ^= 0x40;
        seeds.insert(text(deriveSeed(kDefaultGcKey, std::span<const std::uint8_t, 7>(changed, 7))));
    }
    EXPECT_EQ(seeds.size(), 9u);
}

TEST(SeedDerivation, DefaultSeedOfAFreshChipStaysTheSame)
{
    // Fresh chips already kept in state folders hold this seed; changing the cipher or the
    // derivation would lock every one of them out of the demo.
    const std::uint8_t freshNc[7] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(text(deriveSeed(kDefaultGcKey, std::span<const std::uint8_t, 7>(freshNc, 7))), "569c0323dbb09b6b");
}

// Known answers. The two authentications are a real card's, from a published eavesdropped
// trace of a CryptoRF tag (same cipher and authentication as these chips). The transfer
// values after them are of two kinds: those of a write straight after authentication are the
// cipher authors' reference library's (a real card disagrees with them: it needs the new
// cryptogram read back first); those after the read-back follow the order of the published
// tool that authenticated real cards.
namespace {
Block8 block(const char* hexText)
{
    const auto bytes = hexToBytes(hexText).value();
    Block8 result{};
    std::copy_n(bytes.begin(), result.size(), result.begin());
    return result;
}

struct KnownSession : ::testing::Test {
    SessionCipher cipher;
    Authentication first;
    Authentication second;
    KnownSession()
    {
        first = cipher.authenticate(block("4f794a463ff81d81"), block("ff6bda58ff2641c6"), block("c7532c21d08a2f04"));
        second = cipher.authenticate(first.sessionKey, first.nextCryptogram, block("6998a5525d5a131d"));
    }
    std::string checksum()
    {
        const Checksum mac = cipher.checksum();
        return toHex(mac);
    }
    std::string writeZeroToSeven()
    {
        const std::vector<std::uint8_t> plain = {0, 1, 2, 3, 4, 5, 6, 7};
        return toHex(sealTransfer(cipher, TransferZone::User, true, 0x10, plain));
    }
    void readCryptogramBack()
    {
        const auto plain = openTransfer(cipher, TransferZone::Config, true, 0x50, second.nextCryptogram);
        ASSERT_EQ(toHex(plain), toHex(second.nextCryptogram));
    }
};
}  // namespace

TEST_F(KnownSession, AuthenticationOfARealCard)
{
    EXPECT_EQ(text(first.answer), "0410a1eb5b49da18");
    EXPECT_EQ(text(first.nextCryptogram), "ff62fac59e2d9999");
    EXPECT_EQ(text(first.sessionKey), "38dbe4855e23a5f2");
}

TEST_F(KnownSession, EncryptedAuthenticationOfARealCard)
{
    EXPECT_EQ(text(second.answer), "6981382bb8203d00");
    EXPECT_EQ(text(second.nextCryptogram), "ff1b049da807e00e");
    EXPECT_EQ(text(second.sessionKey), "d6c45cb9c9a4ac50");
}

// The reference library's values: a user-zone write right after encrypted authentication.
TEST_F(KnownSession, UserZoneWriteStraightAfterAuthenticationAsTheReferenceLibraryHasIt)
{
    EXPECT_EQ(writeZeroToSeven(), "4581917cac621c7a");
    EXPECT_EQ(checksum(), "d4c4");
}

// The real-card order: the new cryptogram is read back first, without the six leading steps.
TEST_F(KnownSession, ReadingTheCryptogramBackThenTheChecksum)
{
    readCryptogramBack();
    EXPECT_EQ(checksum(), "6269");
}

TEST_F(KnownSession, UserZoneWriteAfterReadingTheCryptogramBack)
{
    readCryptogramBack();
    EXPECT_EQ(writeZeroToSeven(), "483be7cc06d08d3f");
    EXPECT_EQ(checksum(), "9ad4");
}
