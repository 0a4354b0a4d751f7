/*
 * Reads one secret line from the terminal with echo off, into a buffer that its owner wipes on
 * destruction.
 */
#include "cli/SilentPrompt.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace velmar::cli {

WipedText::~WipedText()
{
    OPENSSL_cleanse(text.data(), text.size());
}

namespace {
bool readLine(WipedText& typed)
{
    constexpr std::size_t kMaxLine = 64;
    // Full size from the start: a string that grew while reading could leave freed copies of the
    // secret behind.
    typed.text.assign(kMaxLine, '\0');
    std::size_t length = 0;
    char byte = 0;
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return length > 0;
        if (byte == '\n')
            break;
        // Characters past 64 are read and dropped, so they do not remain as input for the next
        // read.
        if (length < kMaxLine)
            typed.text[length++] = byte;
    }
    typed.text.resize(length);
    return true;
}
}  // namespace

bool promptWithoutEcho(const std::string& prompt, WipedText& typed)
{
    if (!::isatty(STDIN_FILENO))
        return false;
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    termios silent = saved;
    // Only echo changes; line editing such as backspace stays with the terminal.
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    const bool read = readLine(typed);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stderr);
    return read;
}

}  // namespace velmar::cli
