/*
 * Computes a reference seed with a single OpenSSL HMAC call, for tests to compare against.
 */
#include "support/ExpectedSeed.h"

#include "common/HexText.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <span>

namespace velmar::test {

std::string expectedSeed(const std::string& keyHex, const std::string& ncHex)
{
    const auto key = *hexToBytes(keyHex);
    const auto nc = *hexToBytes(ncHex);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), nc.data(), nc.size(), mac, &length);
    // SHA-256 fills 32 bytes of mac; the 8 kept give 16 hex digits.
    return toHex(std::span<const std::uint8_t>(mac, 8));
}

}  // namespace velmar::test
