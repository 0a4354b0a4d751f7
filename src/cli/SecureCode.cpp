/*
 * Turns text from an option, a file, the environment or a prompt into a three-byte secure code,
 * and presents a code to a chip only after its attempts counter has been looked at. secureCodeFor
 * picks the source; each source ends in parsedOrRefused, which makes malformed text a usage error.
 * On the chip side, presentGuardedSecureCode runs guardAttemptsCounter before it sends anything,
 * since a refused code uses up an attempt.
 */
#include "cli/SecureCode.h"

#include "cli/ExitCodes.h"
#include "cli/SilentPrompt.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/PrivateFile.h"
#include "common/Punctuation.h"
#include "config/ConfigZoneMap.h"
#include "config/SecureCode.h"
#include "driver/Status.h"
#include "records/ReasonCodes.h"
#include "station/GangSeat.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>

namespace velmar::cli {

std::optional<SecureCode> parseSecureCode(std::string_view text)
{
    // The check comes first because the code below dereferences the result and indexes three bytes
    // unchecked: "00ff1A" gives 0x00, 0xff, 0x1a.
    if (text.size() != 6 || !isHexText(text))
        return std::nullopt;
    auto bytes = hexToBytes(text);
    const SecureCode code{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
    OPENSSL_cleanse(bytes->data(), bytes->size());
    return code;
}

namespace {
constexpr std::size_t kMaxSecureCodeFileBytes = 64;

SecureCode parsedOrRefused(std::string_view text)
{
    const auto code = parseSecureCode(text);
    if (!code)
        throw CommandError(exitcode::kUsage, msg::kCliSecureCodeFormat);
    return *code;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // For " 12ab34\n" the first kept index is 1 and the last is 6, so the length is 6 - 1 + 1 = 6.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

SecureCode codeFromFile(const std::string& path)
{
    // Declared outside the try so that the text outlives the read and is wiped on return and on a
    // throw alike.
    WipedText file;
    try {
        file.text = readPrivateFile(path, kMaxSecureCodeFileBytes);
    } catch (const PrivateFileError& refusal) {
        throw CommandError(exitcode::kUsage,
                           msg::kCliSecureCodeFileRefused.str() + path + punct::kColon.get() + refusal.what());
    }
    return parsedOrRefused(trimmed(file.text));
}

// Asks on the terminal with echo off; nothing when stdin is no terminal or nothing was typed.
std::optional<SecureCode> codeFromPrompt()
{
    WipedText typed;
    if (!promptWithoutEcho(msg::kCliSecureCodePrompt.get(), typed))
        return std::nullopt;
    return parsedOrRefused(trimmed(typed.text));
}
}  // namespace

std::optional<SecureCode> secureCodeFor(CommandContext& context, bool required)
{
    const auto option = context.call.value("--secure-code");
    const auto file = context.call.value("--secure-code-file");
    // "--secure-code -" counts as a source too, so it cannot be combined with a file.
    if (option && file)
        throw CommandError(exitcode::kUsage, msg::kCliSecureCodeTwoSources);
    if (file)
        return codeFromFile(*file);
    if (option && *option != "-") {
        context.out.warning(msg::kCliSecureCodeOnCommandLine.get());
        return parsedOrRefused(*option);
    }
    // An optional code is never taken from the environment or asked for unless an option was
    // given.
    if (!option && !required)
        return std::nullopt;
    // An empty variable counts as unset. The value is not trimmed, so a trailing space makes it
    // malformed.
    if (const char* variable = std::getenv(kSecureCodeVariable); variable && *variable)
        return parsedOrRefused(variable);
    // Only "-" gets here with an option set; it names the environment, so there is no falling back
    // to the prompt.
    if (option)
        throw CommandError(exitcode::kUsage, msg::kCliSecureCodeVariableMissing);
    if (auto typed = codeFromPrompt())
        return typed;
    throw CommandError(exitcode::kUsage, msg::kCliSecureCodeMissing);
}

AttemptsCounter readSecureCodeCounter(ReaderDriver& driver)
{
    ReaderFailure failure;
    const auto counter = velmar::readSecureCodeCounter(driver, failure);
    if (!counter)
        throw CommandError(exitcode::kReader, failure.text(), records::callFailureReason(failure));
    return *counter;
}

void guardAttemptsCounter(ReaderDriver& driver, bool force)
{
    // Read even under force, so an unreadable counter stops the command either way.
    const AttemptsCounter before = readSecureCodeCounter(driver);
    if (force)
        return;
    if (const auto refusal = station::counterGuardRefusal(before))
        throw CommandError(exitcode::kSecureCode, records::reasonText(*refusal), *refusal);
}

void presentGuardedSecureCode(ReaderDriver& driver, TerminalOperator& op, const SecureCode& code, bool force)
{
    guardAttemptsCounter(driver, force);
    HeldMessages held(op);
    switch (velmar::presentSecureCode(driver, op, toHex(code))) {
    case SecureCodeOutcome::Presented: return;
    case SecureCodeOutcome::WrongCode:
        held.fail(exitcode::kSecureCode, msg::kCliSecureCodeRefused,
                  records::reasonOf(records::ReasonCode::CodeRefused));
    case SecureCodeOutcome::Refused:
    case SecureCodeOutcome::Declined: held.fail(exitcode::kUsage);
    case SecureCodeOutcome::Failed: held.fail(exitcode::kReader);
    }
}

}  // namespace velmar::cli
