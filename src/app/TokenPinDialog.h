// The window program's prompt for a token's PIN: a masked entry in a dialog, asked on the
// window's thread whichever thread opens the token.
#pragma once

#include <optional>
#include <string>

std::optional<std::string> askTokenPin(const std::string& tokenLabel);
