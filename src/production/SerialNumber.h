// Serial numbers: the 7-byte identification number Nc (configuration 0x19 to 0x1F) that
// each chip of a job gets, as a number for counting and as 14 hex digits for the chip.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::production {

inline constexpr int kSerialBytes = 7;

// Exactly 14 hex digits, either case; nothing otherwise.
std::optional<std::uint64_t> parseSerial(std::string_view text);

// 14 lower-case hex digits.
std::string serialText(std::uint64_t serial);

// The 7 bytes, most significant first, as the chip holds them.
std::array<std::uint8_t, kSerialBytes> serialBytes(std::uint64_t serial);

}  // namespace velmar::production
