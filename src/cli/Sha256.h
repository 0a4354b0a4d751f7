// SHA-256 of a byte string, for naming the burn file that a run programmed from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmar::cli {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// The digest as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace velmar::cli
