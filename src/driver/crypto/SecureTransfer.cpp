/*
 * Seals and opens the data of a secure session. Both directions first run the transfer's header
 * through the cipher, then take the bytes in order, deciding for each address whether it is
 * encrypted or passes in the clear. In both cases the cipher takes in the plain byte, which keeps
 * sender and receiver in the same state.
 */
#include "driver/crypto/SecureTransfer.h"

namespace velmar::cipher {

namespace {
void beginTransfer(SessionCipher& cipher, TransferZone zone, int address, std::size_t length)
{
    // The header has one byte for each value, so address 0x0123 enters as 0x23 and a length of 256
    // would enter as 0.
    const auto offset = static_cast<std::uint8_t>(address);
    const auto count = static_cast<std::uint8_t>(length);
    if (zone == TransferZone::User)
        cipher.beginUserZoneTransfer(offset, count);
    else
        cipher.beginConfigTransfer(offset, count);
}
}  // namespace

bool travelsEncrypted(TransferZone zone, int address, bool encryptionMode)
{
    if (zone == TransferZone::User)
        return encryptionMode;
    // Configuration bytes go by address alone; encryptionMode has no say here.
    return address >= kPasswordAreaFirst && address <= kPasswordAreaLast;
}

std::vector<std::uint8_t> sealTransfer(SessionCipher& cipher, TransferZone zone, bool encryptionMode, int address,
                                       std::span<const std::uint8_t> plain)
{
    beginTransfer(cipher, zone, address, plain.size());
    std::vector<std::uint8_t> travelling;
    travelling.reserve(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Decided per byte, since one transfer may cross the border of the password area: four
        // configuration bytes from 0xAE travel as two clear ones, then two encrypted ones.
        if (travelsEncrypted(zone, address + static_cast<int>(i), encryptionMode)) {
            travelling.push_back(cipher.encrypt(plain[i]));
        } else {
            cipher.absorb(plain[i]);
            travelling.push_back(plain[i]);
        }
    }
    return travelling;
}

std::vector<std::uint8_t> openTransfer(SessionCipher& cipher, TransferZone zone, bool encryptionMode, int address,
                                       std::span<const std::uint8_t> travelling)
{
    // The same header as the sender's, with the same address and length; a difference in either
    // would put the two ciphers out of step before the first byte.
    beginTransfer(cipher, zone, address, travelling.size());
    std::vector<std::uint8_t> plain;
    plain.reserve(travelling.size());
    for (std::size_t i = 0; i < travelling.size(); ++i) {
        if (travelsEncrypted(zone, address + static_cast<int>(i), encryptionMode)) {
            plain.push_back(cipher.decrypt(travelling[i]));
        } else {
            cipher.absorb(travelling[i]);
            plain.push_back(travelling[i]);
        }
    }
    return plain;
}

std::array<std::uint8_t, 3> sealPassword(SessionCipher& cipher, std::span<const std::uint8_t, 3> password)
{
    std::array<std::uint8_t, 3> travelling{};
    // No header is run for a password, and each byte moves the cipher on, so the order of the
    // three bytes matters.
    for (std::size_t i = 0; i < 3; ++i)
        travelling[i] = cipher.password(password[i]);
    return travelling;
}

}  // namespace velmar::cipher
