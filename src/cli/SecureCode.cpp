#include "cli/SecureCode.h"

#include "cli/ExitCodes.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "config/ConfigZoneMap.h"
#include "config/SecureCode.h"
#include "driver/Status.h"
#include "station/GangSeat.h"

#include <cstdlib>

namespace velmar::cli {

std::optional<SecureCode> parseSecureCode(std::string_view text)
{
    if (text.size() != 6 || !isHexText(text))
        return std::nullopt;
    const auto bytes = hexToBytes(text);
    return SecureCode{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
}

std::optional<SecureCode> secureCodeFor(const Invocation& call, bool required)
{
    const auto option = call.value("--secure-code");
    if (!option && !required)
        return std::nullopt;
    std::string text;
    if (option && *option != "-") {
        text = *option;
    } else {
        const char* variable = std::getenv(kSecureCodeVariable);
        if (!variable || !*variable)
            throw CommandError(exitcode::kUsage,
                               option ? msg::kCliSecureCodeVariableMissing : msg::kCliSecureCodeMissing);
        text = variable;
    }
    const auto code = parseSecureCode(text);
    if (!code)
        throw CommandError(exitcode::kUsage, msg::kCliSecureCodeFormat);
    return code;
}

AttemptsCounter readSecureCodeCounter(ReaderDriver& driver)
{
    std::string failure;
    const auto counter = velmar::readSecureCodeCounter(driver, failure);
    if (!counter)
        throw CommandError(exitcode::kReader, failure);
    return *counter;
}

void guardAttemptsCounter(ReaderDriver& driver, bool force)
{
    const AttemptsCounter before = readSecureCodeCounter(driver);
    if (force)
        return;
    if (const auto refusal = station::counterGuardRefusal(before))
        throw CommandError(exitcode::kSecureCode, *refusal);
}

void presentGuardedSecureCode(ReaderDriver& driver, TerminalOperator& op, const SecureCode& code, bool force)
{
    guardAttemptsCounter(driver, force);
    HeldMessages held(op);
    switch (velmar::presentSecureCode(driver, op, toHex(code))) {
    case SecureCodeOutcome::Presented: return;
    case SecureCodeOutcome::WrongCode: held.fail(exitcode::kSecureCode, msg::kCliSecureCodeRefused);
    case SecureCodeOutcome::Refused:
    case SecureCodeOutcome::Declined: held.fail(exitcode::kUsage);
    case SecureCodeOutcome::Failed: held.fail(exitcode::kReader);
    }
}

}  // namespace velmar::cli
