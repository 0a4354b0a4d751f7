/*
 * Finds the PIN for a token by trying a file, the environment and a prompt in turn, and throws
 * when none gives one. A pin-source in the URI is decisive: if its file is refused, the error goes
 * to the caller and the later sources are not tried. The prompt is shared by the whole process and
 * guarded by one mutex.
 */
#include "token/TokenPin.h"

#include "common/Placeholders.h"
#include "common/PrivateFile.h"
#include "production/SeedKeySource.h"
#include "token/TokenMessages.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <mutex>

namespace velmar::token {

namespace {
constexpr std::size_t kMaxPinFileBytes = 256;

std::mutex& promptLock()
{
    static std::mutex lock;
    return lock;
}

PinPrompt& prompt()
{
    static PinPrompt current;
    return current;
}

// The PIN file's first line.
std::string pinFromFile(const std::string& source)
{
    const std::string path = source.starts_with("file:") ? source.substr(5) : source;
    std::string text;
    try {
        text = readPrivateFile(path, kMaxPinFileBytes);
    } catch (const PrivateFileError& refusal) {
        throw production::SeedKeyError(msg::kTokenRefused +
                                       fillPlaceholders(msg::kTokenPinFile.view(), {path, refusal.what()}));
    }
    // Without a line end the result is npos and substr takes the whole text; "1234\r\n" gives end
    // 4 and the PIN "1234".
    const auto end = text.find_first_of("\r\n");
    std::string pin = text.substr(0, end);
    // Wipes the whole buffer, as the PIN has been copied out and the file's text would otherwise
    // stay in freed memory.
    OPENSSL_cleanse(text.data(), text.size());
    return pin;
}
}  // namespace

void setPinPrompt(PinPrompt newPrompt)
{
    const std::lock_guard held(promptLock());
    prompt() = std::move(newPrompt);
}

std::string tokenPin(const TokenUri& uri, const std::string& tokenLabel)
{
    if (uri.pinSource())
        return pinFromFile(*uri.pinSource());
    // A variable set to an empty string counts as unset and falls through to the prompt.
    if (const char* pin = std::getenv(kPinVariable); pin && *pin)
        return pin;
    PinPrompt ask;
    {
        const std::lock_guard held(promptLock());
        // Copied under the lock and called outside it, so an operator who is slow to answer does
        // not block setPinPrompt or another thread.
        ask = prompt();
    }
    if (ask)
        if (auto pin = ask(tokenLabel))
            return std::move(*pin);
    throw production::SeedKeyError(msg::kTokenRefused + fillPlaceholders(msg::kTokenNoPin.view(), {tokenLabel}));
}

}  // namespace velmar::token
