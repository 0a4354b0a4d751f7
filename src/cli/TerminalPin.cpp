/*
 * Asks for a token's PIN with its label in the prompt; a failed prompt and an empty entry both
 * give nullopt.
 */
#include "cli/TerminalPin.h"

#include "cli/SilentPrompt.h"
#include "common/Placeholders.h"
#include "token/TokenMessages.h"

namespace velmar::cli {

std::optional<std::string> terminalPin(const std::string& tokenLabel)
{
    WipedText typed;
    if (!promptWithoutEcho(fillPlaceholders(msg::kTokenPinPrompt.view(), {tokenLabel}), typed) || typed.text.empty())
        return std::nullopt;
    return typed.text;
}

}  // namespace velmar::cli
