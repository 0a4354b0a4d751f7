// Reading the fuse byte and blowing one fuse, as the user-zone dialog does them.
#pragma once

#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmar {

// The fuse codes the radio buttons put into the fuse code field. SEC has none: the chip's
// maker blows it.
inline constexpr char kFabFuseCode[] = "06";
inline constexpr char kCmaFuseCode[] = "04";
inline constexpr char kPerFuseCode[] = "00";

// Read_Fuse as two hex digits; nothing, after a message, when the read failed.
std::optional<std::string> readFuseText(ReaderDriver& driver, Operator& op);

// The code of a fuse code field: its first two characters as hex, one digit being enough
// ("6" gives 6). Nothing when the field does not start with a hex digit, or when its second
// character is there and is not one ("0x06" must not blow the PER fuse).
std::optional<std::uint8_t> fuseCodeOf(std::string_view text);

// Write_Fuse with the field's code and the pause after it; a field without a code sends
// nothing. Every refusal and failure is reported.
bool writeFuse(ReaderDriver& driver, Operator& op, std::string_view fuseCodeText);

// The dialog's "写熔丝": a blown fuse cannot be undone, so a field without a code sends
// nothing; the fuse byte is read first, and a fuse out of the chip's order (FAB, then CMA,
// then PER) is refused naming that order; then the operator is asked (No by default). After
// writeFuse the new fuse byte is read and shown.
bool blowFuseAfterQuestion(ReaderDriver& driver, Operator& op, std::string_view fuseCodeText);

// What SEC says: the fuse left the factory blown.
void showSecFuseNotice(Operator& op);

}  // namespace velmar
