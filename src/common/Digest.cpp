/*
 * Wraps OpenSSL's one-shot digest and HMAC calls so that a failure becomes an exception and a
 * returned digest is always complete.
 */
#include "common/Digest.h"

#include "common/HexText.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace velmar {

Sha256Digest sha256(std::string_view bytes)
{
    Sha256Digest digest{};
    unsigned int length = 0;
    // EVP_Digest returns 1 on success; the length must also fill all 32 bytes, or the zeroed
    // remainder would pass as digest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

std::string sha256Hex(std::string_view bytes)
{
    return toHex(sha256(bytes));
}

Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message)
{
    Sha256Digest digest{};
    unsigned int length = 0;
    // HMAC signals failure with a null pointer, unlike EVP_Digest's status code.
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), digest.data(),
              &length) ||
        length != digest.size())
        throw std::runtime_error("HMAC-SHA-256 failed");
    return digest;
}

}  // namespace velmar
