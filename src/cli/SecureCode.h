// The secure code (write password 7): where velmar takes it from, and presenting it to a
// chip without spending the chip's last attempt.
//
// A code is exactly six hex digits. It comes, in this order, from --secure-code-file FILE (a
// file only its owner can read), from --secure-code HEX6 (with a warning: other users see it in
// the process list), from the environment variable VELMAR_SECURE_CODE ("--secure-code -", or
// no option), or from a prompt on the terminal that does not echo what is typed.
#pragma once

#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/TerminalOperator.h"
#include "config/SecureCodeCounter.h"
#include "driver/ReaderDriver.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmar::cli {

inline constexpr char kSecureCodeVariable[] = "VELMAR_SECURE_CODE";

using SecureCode = std::array<std::uint8_t, 3>;

// The three bytes of six hex digits (either case), or nothing.
std::optional<SecureCode> parseSecureCode(std::string_view text);

// The code for this command; nothing when none was given and none is required. Throws
// CommandError (bad usage) for a malformed code, a missing required one, both options, or a
// code file that is not private.
std::optional<SecureCode> secureCodeFor(CommandContext& context, bool required);

// The attempts counter, read as the window program reads it (config/SecureCodeCounter.h).
using velmar::AttemptsCounter;
using velmar::attemptsLeft;

// Reads write password 7's counter and the device configuration register. Throws
// CommandError (reader failure) when either read fails.
AttemptsCounter readSecureCodeCounter(ReaderDriver& driver);

// Refuses to go on (CommandError, secure-code exit) when the chip has one attempt or none
// left, unless force. Reader exit when the counter cannot be read.
void guardAttemptsCounter(ReaderDriver& driver, bool force);

// The guard, then the shared secure-code command, whose messages show the counter. Throws
// CommandError: secure-code exit for a guarded counter or a refused code, reader exit for
// a failed driver call.
void presentGuardedSecureCode(ReaderDriver& driver, TerminalOperator& op, const SecureCode& code, bool force);

}  // namespace velmar::cli
