// How the host derives a chip's secret seed Gc from a one-byte key and the chip's
// identification number Nc (ComputeGc), and the key byte that fresh simulated chips are
// made for.
//
// Gc is the session key S' of one run of the authentication cipher whose seed is the key
// byte eight times, whose cryptogram is the key byte followed by the seven bytes of Nc, and
// whose challenge is eight zero bytes. Every chip thus gets its own seed from one key. That
// is all it gives: Nc is free for anyone to read and the key has one byte, so there are only
// 256 candidate seeds for any chip, tried in no time. Chips that must keep their secrets
// need seeds made with a key the reader of Nc cannot enumerate.
#pragma once

#include "driver/crypto/SessionCipher.h"

#include <cstdint>
#include <span>

namespace velmar::cipher {

// The key byte the tool uses unless the operator sets another; fresh simulated chips hold
// the seeds this key gives for their Nc in all four authentication sets.
inline constexpr std::uint8_t kDefaultGcKey = 0x5A;

Block8 deriveSeed(std::uint8_t key, std::span<const std::uint8_t, 7> nc);

}  // namespace velmar::cipher
