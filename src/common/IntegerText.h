// Integer fields of the dialogs: signed 16-bit values typed in decimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmar {

// The value of a decimal integer text: optional blanks around an optional sign and at least
// one digit, within -32768..32767. Nothing for anything else (empty, hex, out of range).
std::optional<std::int16_t> parseInt16Decimal(std::string_view text);

// The text an integer field shows: plain decimal.
std::string int16Text(std::int16_t value);

}  // namespace velmar
