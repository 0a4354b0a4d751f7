// Asking on the terminal for something secret (a secure code, a token's PIN): echo off, and
// the line read into a buffer that is wiped afterwards.
#pragma once

#include <string>

namespace velmar::cli {

// Wipes a text that held a secret when it goes out of scope.
struct WipedText {
    std::string text;
    ~WipedText();
};

// Shows the prompt on stderr with echo off and reads one line into typed. Echo goes off before
// the prompt shows, so nothing typed after it is echoed or flushed away. The line is read with
// read(2), since stdio would keep a copy in its own buffer. False when stdin is no terminal or
// nothing came before the end of input.
bool promptWithoutEcho(const std::string& prompt, WipedText& typed);

}  // namespace velmar::cli
