// The rules of a secure session that the host and the chip must apply alike: which
// transfers run through the cipher, which of their bytes travel encrypted, and how a
// transfer is sealed by its sender and opened by its receiver.
//
// While a chip is authenticated (and so in encryption mode too), every user-zone and
// configuration transfer runs the cipher: a header with the address's low byte and the
// byte count, then each byte. A user-zone header starts with six steps fed with zero, a
// configuration header does not. That is the order of the published tool that authenticated
// real cards and read their new cryptogram back; with the six steps there, every encrypted
// read after authentication would come back garbled.
// Passwords and their attempts counters (configuration bytes 0xB0 to 0xEF) always travel
// encrypted; user-zone data does in encryption mode; all other bytes travel in the clear but
// still feed the cipher. Set User Zone feeds the zone number to the cipher in one step. A
// command the chip refuses in a session ends the session on both ends (see
// sim/EmulatedChip.h).
#pragma once

#include "driver/crypto/SessionCipher.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velmar::cipher {

enum class TransferZone { User, Config };

// The configuration bytes that hold passwords and their attempts counters.
inline constexpr int kPasswordAreaFirst = 0xB0;
inline constexpr int kPasswordAreaLast = 0xEF;

// Whether the byte at address travels encrypted in a session.
bool travelsEncrypted(TransferZone zone, int address, bool encryptionMode);

// Sender: runs the cipher over the transfer and returns the bytes as they travel.
std::vector<std::uint8_t> sealTransfer(SessionCipher& cipher, TransferZone zone, bool encryptionMode, int address,
                                       std::span<const std::uint8_t> plain);
// Receiver: runs the cipher over the transfer and returns the plain bytes.
std::vector<std::uint8_t> openTransfer(SessionCipher& cipher, TransferZone zone, bool encryptionMode, int address,
                                       std::span<const std::uint8_t> travelling);

// The three bytes of a password as they travel in a session.
std::array<std::uint8_t, 3> sealPassword(SessionCipher& cipher, std::span<const std::uint8_t, 3> password);

}  // namespace velmar::cipher
