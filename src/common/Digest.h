// SHA-256 and HMAC-SHA-256 from OpenSSL's libcrypto: the burn file's name in a chip's record,
// and the derivation of each chip's secret seeds from a master key.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmar {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

// The digest as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

// HMAC-SHA-256 of the message under the key.
Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

}  // namespace velmar
