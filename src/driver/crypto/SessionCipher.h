// The family's authentication cipher: a small stream cipher that the host and the chip run
// side by side. Mutual authentication starts it from the secret seed, the cryptogram and the
// host's challenge; a secure session then keeps it running over every transfer, checksum
// and password, so that both ends stay in step for as long as they agree.
//
// State: 19 cells in three shift registers (7 of 5 bits, 7 of 7 bits, 5 of 5 bits), 117 bits
// in all, and two output nibbles. Every tick takes one input byte, mixed with the last
// keystream byte (feedback), and produces the next keystream nibble.
#pragma once

#include <array>
#include <cstdint>

namespace velmar::cipher {

using Block8 = std::array<std::uint8_t, 8>;
using Checksum = std::array<std::uint8_t, 2>;

// What mutual authentication yields, on both ends alike.
struct Authentication {
    Block8 answer{};          // Ch: the host sends it, the chip checks it
    Block8 nextCryptogram{};  // C': first byte 0xFF, the attempts counter after success
    Block8 sessionKey{};      // S'
};

class SessionCipher {
public:
    // Starts afresh and runs mutual authentication with the seed (the secret seed G, or the
    // session key S for encrypted authentication), the cryptogram (AAC followed by the 7
    // bytes of C) and the challenge Q. Leaves the cipher in the session state.
    Authentication authenticate(const Block8& seed, const Block8& cryptogram, const Block8& challenge);

    // A transfer of data: once per command before its bytes, with the low byte of its
    // address and its byte count (as the command's P2 and P3). User-zone transfers first run
    // six steps with zero; configuration-zone transfers start with the address at once.
    void beginUserZoneTransfer(std::uint8_t offset, std::uint8_t length);
    void beginConfigTransfer(std::uint8_t offset, std::uint8_t length);
    // Set User Zone in a session: one step fed with the zone number.
    void selectZone(std::uint8_t zone);
    // One byte of a transfer that travels encrypted: the sealed byte for a plain one, and back.
    std::uint8_t encrypt(std::uint8_t plain);
    std::uint8_t decrypt(std::uint8_t sealed);
    // One byte of a transfer that travels in the clear; it still feeds the cipher.
    void absorb(std::uint8_t plain);

    // The two-byte checksum (MAC) over everything the cipher has taken since it started.
    Checksum checksum();
    // One byte of a password in its travelling form (a one-way image, compared by the chip).
    std::uint8_t password(std::uint8_t plain);

    bool operator==(const SessionCipher&) const = default;

private:
    void tick(std::uint8_t input);
    void zeroTicks(int count);
    std::uint8_t keystream() const { return static_cast<std::uint8_t>(m_older << 4 | m_newer); }

    std::array<std::uint8_t, 19> m_cells{};
    std::uint8_t m_older = 0;  // older output nibble
    std::uint8_t m_newer = 0;  // newer output nibble
};

}  // namespace velmar::cipher
