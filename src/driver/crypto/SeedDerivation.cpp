/*
 * Derives a seed from one authentication run on a local cipher, so that a session running
 * elsewhere keeps its state.
 */
#include "driver/crypto/SeedDerivation.h"

#include <algorithm>

namespace velmar::cipher {

Block8 deriveSeed(std::uint8_t key, std::span<const std::uint8_t, 7> nc)
{
    Block8 seed;
    seed.fill(key);
    Block8 cryptogram{};
    cryptogram[0] = key;
    std::copy(nc.begin(), nc.end(), cryptogram.begin() + 1);
    SessionCipher cipher;
    return cipher.authenticate(seed, cryptogram, Block8{}).sessionKey;
}

}  // namespace velmar::cipher
