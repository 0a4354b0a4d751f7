#include "cli/TerminalPin.h"

#include "common/Placeholders.h"
#include "token/TokenMessages.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace velmar::cli {

std::optional<std::string> terminalPin(const std::string& tokenLabel)
{
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        return std::nullopt;
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::fputs(fillPlaceholders(msg::kTokenPinPrompt.view(), {tokenLabel}).c_str(), stderr);
    std::fflush(stderr);
    std::string pin;
    for (int byte = std::getchar(); byte != EOF && byte != '\n'; byte = std::getchar())
        pin.push_back(static_cast<char>(byte));
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stderr);
    if (pin.empty())
        return std::nullopt;
    return pin;
}

}  // namespace velmar::cli
