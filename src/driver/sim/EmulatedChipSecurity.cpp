// The chip's password, authentication and checksum commands.
#include "driver/sim/EmulatedChip.h"

#include "driver/crypto/SecureTransfer.h"

#include <algorithm>

namespace velmar::sim {

namespace {
// Offsets into the configuration zone: password sets lie 8 bytes apart, cryptogram sets 16 and
// seeds 8.
constexpr int kPasswordArea = 0xB0;
constexpr int kCryptogramArea = 0x50;
constexpr int kSeedArea = 0x90;
constexpr int kDeviceConfiguration = 0x18;
constexpr std::uint8_t kCountAuthentications = 0x20;  // DCR UAT: 1 = AAC counts
constexpr std::uint8_t kChecksumReadOnce = 0x40;      // DCR UCR: 1 = one checksum read, then reset

CardAnswer status(std::uint16_t word)
{
    return CardAnswer{{}, word};
}

// Reads exactly eight bytes whatever the source holds, so verifyCrypto checks the data length
// before it slices the command.
cipher::Block8 block(const std::uint8_t* bytes)
{
    cipher::Block8 result;
    std::copy(bytes, bytes + 8, result.begin());
    return result;
}
}  // namespace

CardAnswer EmulatedChip::verifyPassword(const Apdu& command, bool& changed)
{
    if (command.p3 != 3 || command.data.size() != 3)
        return status(sw::kWrongLength);
    // P1 carries the set in bits 0 to 2 and the read-password flag in bit 4: 0x17 is read password
    // 7, while 0x08 is refused.
    if ((command.p1 & ~0x17) != 0)
        return status(sw::kBadAddress);
    const int set = command.p1 & 0x07;
    const bool readPassword = (command.p1 & 0x10) != 0;
    // Each password is a counter followed by three bytes, write before read: set 7 has its write
    // password at 0xB0 + 56 = 0xE8 and its read password at 0xEC.
    const auto base = static_cast<std::size_t>(kPasswordArea + 8 * set + (readPassword ? 4 : 0));

    // Every presentation replaces the active password; a wrong one leaves none.
    m_security.passwordSet = -1;
    m_security.writePassword = false;
    std::uint8_t& counter = m_config[base];
    if (counter == 0)
        return status(sw::kNotAuthorised);
    // The lowered counter is stored before the comparison, so a refused password has already cost
    // its trial and changed is set for it too.
    counter = counterAfterTrial(counter, eightTrials());
    changed = true;

    std::array<std::uint8_t, 3> expected{m_config[base + 1], m_config[base + 2], m_config[base + 3]};
    // Sealing advances the cipher, so it runs on a copy that m_session takes over only after a
    // match. Outside a session both are empty and the plain bytes are compared.
    std::optional<cipher::SessionCipher> advanced = m_session;
    if (advanced)
        expected = cipher::sealPassword(*advanced, expected);
    if (!std::equal(expected.begin(), expected.end(), command.data.begin()))
        return status(sw::kNotAuthorised);
    counter = 0xFF;
    m_security.passwordSet = set;
    m_security.writePassword = !readPassword;
    m_session = advanced;
    return status(sw::kOk);
}

CardAnswer EmulatedChip::verifyCrypto(const Apdu& command, bool& changed)
{
    if (command.p3 != 0x10 || command.data.size() != 0x10)
        return status(sw::kWrongLength);
    if ((command.p1 & ~0x13) != 0)
        return status(sw::kBadAddress);
    const int set = command.p1 & 0x03;
    const bool withSessionKey = (command.p1 & 0x10) != 0;
    // Must be worked out before endSession, because a request with the session key depends on the
    // session that is about to be dropped.
    const bool authenticatedWithSet = m_session && m_security.authenticatedSet == set;
    // Every Verify Crypto starts over: a failing one leaves authentication and encryption.
    endSession();
    if (withSessionKey && !authenticatedWithSet)
        return status(sw::kNotAuthorised);

    // For set 2 the cryptogram starts at 0x50 + 32 = 0x70, its session key at 0x78, and the seed
    // lies at 0x90 + 16 = 0xA0.
    const auto counterAddress = static_cast<std::size_t>(kCryptogramArea + 16 * set);
    const bool counted = (m_config[kDeviceConfiguration] & kCountAuthentications) != 0;
    if (counted && m_config[counterAddress] == 0)
        return status(sw::kNotAuthorised);
    // Copied before the counter is lowered: the counter is the cryptogram's first byte, and the
    // calculation must use its value from before this trial.
    const cipher::Block8 cryptogram = block(m_config.data() + counterAddress);
    const cipher::Block8 key =
        withSessionKey ? block(m_config.data() + counterAddress + 8) : block(m_config.data() + kSeedArea + 8 * set);
    if (counted) {
        m_config[counterAddress] = counterAfterTrial(m_config[counterAddress], eightTrials());
        changed = true;
    }

    // The first eight data bytes feed the calculation and the last eight must equal its answer.
    // The engine becomes the session only after that match.
    cipher::SessionCipher engine;
    const cipher::Authentication expected = engine.authenticate(key, cryptogram, block(command.data.data()));
    if (!std::equal(expected.answer.begin(), expected.answer.end(), command.data.begin() + 8))
        return status(sw::kNotAuthorised);
    // The new cryptogram starts with 0xFF, which restores the attempts counter.
    std::copy(expected.nextCryptogram.begin(), expected.nextCryptogram.end(), m_config.begin() + counterAddress);
    std::copy(expected.sessionKey.begin(), expected.sessionKey.end(), m_config.begin() + counterAddress + 8);
    changed = true;
    m_session = engine;
    m_security.authenticatedSet = set;
    m_security.encryption = withSessionKey;
    return status(sw::kOk);
}

CardAnswer EmulatedChip::sendChecksum(const Apdu& command, bool& changed)
{
    // The waiting write is taken before any check, so even a checksum of the wrong length uses it
    // up. A moved-from optional stays engaged, hence the reset.
    const std::optional<PendingWrite> pending = std::move(m_pending);
    m_pending.reset();
    if (command.p3 != 2 || command.data.size() != 2)
        return status(sw::kWrongLength);
    if (!m_session || !pending)
        return status(sw::kNotAuthorised);
    const cipher::Checksum mac = m_session->checksum();
    if (!std::equal(mac.begin(), mac.end(), command.data.begin())) {
        endSession();
        return status(sw::kNotAuthorised);
    }
    store(*pending);
    changed = true;
    return status(sw::kOk);
}

CardAnswer EmulatedChip::readChecksum(const Apdu& command)
{
    if (command.p3 != 2)
        return status(sw::kWrongLength);
    if (!m_session)
        return status(sw::kNotAuthorised);
    const cipher::Checksum mac = m_session->checksum();
    // UCR clear: unlimited checksum reads; UAT clear: no reset after the read in encryption mode.
    const std::uint8_t dcr = m_config[kDeviceConfiguration];
    // With DCR 0x40 an encrypting session survives the read and one that is merely authenticated
    // ends; with 0x60 both end. The MAC was copied above, so ending the session does not affect
    // the answer.
    const bool keptForEncryption = m_security.encryption && (dcr & kCountAuthentications) == 0;
    if ((dcr & kChecksumReadOnce) != 0 && !keptForEncryption)
        endSession();
    return CardAnswer{{mac.begin(), mac.end()}, sw::kOk};
}

}  // namespace velmar::sim
