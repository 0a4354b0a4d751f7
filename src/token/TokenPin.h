// Where a token's user PIN comes from, in this order: the URI's pin-source (a file that only
// its owner may read), the environment variable VELMAR_TOKEN_PIN, or the program's prompt (a
// masked entry). Never the command line; never logged or shown.
#pragma once

#include "token/TokenUri.h"

#include <functional>
#include <optional>
#include <string>

namespace velmar::token {

inline constexpr char kPinVariable[] = "VELMAR_TOKEN_PIN";

// Asks the operator for the PIN of the token named; nothing when there is no one to ask or
// the operator declined.
using PinPrompt = std::function<std::optional<std::string>(const std::string& tokenLabel)>;

// The program's prompt for every token opened from now on (velmar's terminal, the window's
// dialog); none by default.
void setPinPrompt(PinPrompt prompt);

// The PIN for the token. The caller wipes it once used. Throws production::SeedKeyError when
// the pin-source file is refused or no source gives one.
std::string tokenPin(const TokenUri& uri, const std::string& tokenLabel);

}  // namespace velmar::token
