// Hex text: bytes written as two hexadecimal digits each, first byte first, no separators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// Lower-case hex text of the bytes ("%02x" per byte).
std::string toHex(std::span<const std::uint8_t> bytes);

// True when c is 0-9, A-F or a-f.
bool isHexDigit(char c);

// True when every character is a hex digit (an empty text counts as hex).
bool isHexText(std::string_view text);

// Value of one pair of hex digits, either case; nothing when a character is not hex.
std::optional<std::uint8_t> hexPairValue(char high, char low);

// One byte per whole pair of characters from the start; a last odd character is ignored.
// Nothing when any of those pairs is not hex.
std::optional<std::vector<std::uint8_t>> hexToBytes(std::string_view text);

// Case-insensitive comparison of two hex texts: equal when they hold the same digits.
bool hexTextEquals(std::string_view a, std::string_view b);

}  // namespace velmar
