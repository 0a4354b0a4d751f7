#include "cli/SecureCode.h"

#include "cli/ExitCodes.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "config/ConfigZoneMap.h"
#include "config/SecureCode.h"
#include "driver/Status.h"

#include <bit>
#include <cstdlib>

namespace velmar::cli {

namespace {
// Device configuration register bit 4 (ETA): 0 asks for eight trials.
constexpr std::uint8_t kEightTrialsBit = 0x10;

std::string counterText(std::uint8_t counter)
{
    return toHex(std::span<const std::uint8_t>(&counter, 1));
}
}  // namespace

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

int attemptsLeft(std::uint8_t counter, bool eightTrials)
{
    const int setBits = std::popcount(counter);
    return eightTrials ? setBits : setBits / 2;
}

AttemptsCounter readSecureCodeCounter(ReaderDriver& driver)
{
    const ConfigField& counterField = configField(writeCounter(7));
    const ConfigField& dcrField = configField(ConfigFieldId::DeviceConfigurationRegister);
    AttemptsCounter result;
    std::uint8_t dcr = 0xFF;
    if (const int read = driver.Read_Config_Zone(counterField.address, 1, 0, &result.counter); read != status::kOk)
        throw CommandError(exitcode::kReader, failureText("Read_Config_Zone(0xe8)", read));
    if (const int read = driver.Read_Config_Zone(dcrField.address, 1, 0, &dcr); read != status::kOk)
        throw CommandError(exitcode::kReader, failureText("Read_Config_Zone(0x18)", read));
    result.eightTrials = (dcr & kEightTrialsBit) == 0;
    result.attemptsLeft = attemptsLeft(result.counter, result.eightTrials);
    return result;
}

void guardAttemptsCounter(ReaderDriver& driver, bool force)
{
    const AttemptsCounter before = readSecureCodeCounter(driver);
    if (force)
        return;
    if (before.attemptsLeft == 0)
        throw CommandError(exitcode::kSecureCode, msg::kCliCounterLocked + counterText(before.counter));
    if (before.attemptsLeft == 1)
        throw CommandError(exitcode::kSecureCode, msg::kCliCounterGuarded + counterText(before.counter));
}

void presentGuardedSecureCode(ReaderDriver& driver, TerminalOperator& op, const SecureCode& code, bool force)
{
    guardAttemptsCounter(driver, force);
    HeldMessages held(op);
    switch (velmar::presentSecureCode(driver, op, toHex(code))) {
    case SecureCodeOutcome::Presented: return;
    case SecureCodeOutcome::WrongCode: held.fail(exitcode::kSecureCode, msg::kCliSecureCodeRefused);
    case SecureCodeOutcome::Refused: held.fail(exitcode::kUsage);
    case SecureCodeOutcome::Failed: held.fail(exitcode::kReader);
    }
}

}  // namespace velmar::cli
