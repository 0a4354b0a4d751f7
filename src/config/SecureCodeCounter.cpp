/*
 * Works out how many trials the secure code has left from two configuration bytes: the counter,
 * and the register whose bit 4 decides how many counter bits one trial costs.
 */
#include "config/SecureCodeCounter.h"

#include "common/HexText.h"
#include "config/ConfigZoneMap.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"

#include <bit>

namespace velmar {

namespace {
// Device configuration register bit 4 (ETA): 0 asks for eight trials.
constexpr std::uint8_t kEightTrialsBit = 0x10;
}  // namespace

int attemptsLeft(std::uint8_t counter, bool eightTrials)
{
    // The set bits are what remains: 0xEE has six, so three trials are left in four-trial mode,
    // and 0xFE has seven, so seven in eight-trial mode.
    const int setBits = std::popcount(counter);
    return eightTrials ? setBits : setBits / 2;
}

std::optional<AttemptsCounter> readSecureCodeCounter(ReaderDriver& driver, std::string& failure)
{
    ReaderFailure noted;
    const auto counter = readSecureCodeCounter(driver, noted);
    if (!counter)
        failure = noted.text();
    return counter;
}

std::optional<AttemptsCounter> readSecureCodeCounter(ReaderDriver& driver, ReaderFailure& failure)
{
    const ConfigField& counterField = configField(writeCounter(7));
    const ConfigField& dcrField = configField(ConfigFieldId::DeviceConfigurationRegister);
    AttemptsCounter result;
    std::uint8_t dcr = 0xFF;
    CheckedReader reader(driver);
    // The || stops at the first failure, so last() is the call that failed, and the register is
    // not read after a failed counter read.
    if (reader.naming("0xe8").Read_Config_Zone(counterField.address, 1, 0, &result.counter) != status::kOk ||
        reader.naming("0x18").Read_Config_Zone(dcrField.address, 1, 0, &dcr) != status::kOk) {
        failure = reader.failures().last();
        return std::nullopt;
    }
    result.eightTrials = (dcr & kEightTrialsBit) == 0;
    result.attemptsLeft = attemptsLeft(result.counter, result.eightTrials);
    return result;
}

std::string counterText(std::uint8_t counter)
{
    return toHex(std::span<const std::uint8_t>(&counter, 1));
}

}  // namespace velmar
