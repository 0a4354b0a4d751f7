// velmar's prompt for a token's PIN: on the terminal, with echo off; none without a terminal.
#pragma once

#include <optional>
#include <string>

namespace velmar::cli {

std::optional<std::string> terminalPin(const std::string& tokenLabel);

}  // namespace velmar::cli
