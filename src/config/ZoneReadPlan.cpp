#include "config/ZoneReadPlan.h"

#include "driver/Status.h"

#include "common/Messages.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace velmar {

namespace {
void clearFieldsIn(ConfigImage& image, int address, int length)
{
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        if (field.address >= address && field.address + field.length <= address + length)
            image.fields[i].clear();
    }
}

// Fills (or, after a failed read, empties) the fields of bytes [from, from + count) of the read.
void takeBytes(ConfigImage& image, const ZoneRead& read, const std::uint8_t* buffer, bool ok, int from, int count)
{
    const int address = read.address + from;
    if (ok)
        fillFieldsFromBytes(image, static_cast<std::uint8_t>(address), buffer + from, count);
    else
        clearFieldsIn(image, address, count);
}
}  // namespace

std::string readCallText(std::uint8_t address, std::uint8_t length)
{
    char text[48];
    std::snprintf(text, sizeof text, "Read_Config_Zone(0x%02X, %d)", address, length);
    return text;
}

std::vector<std::string> runZoneReads(ReaderDriver& driver, Operator& op, std::span<const ZoneRead> plan,
                                      ConfigImage& image, const ShowFields& showFields)
{
    std::vector<std::string> failures;
    std::array<std::uint8_t, 16> buffer{};
    for (const ZoneRead& read : plan) {
        const int result = driver.Read_Config_Zone(read.address, read.length, 0, buffer.data());
        const bool ok = result == status::kOk;
        if (!ok)
            failures.push_back(failureText(readCallText(read.address, read.length), result));
        if (read.between == kBetweenNothing) {
            takeBytes(image, read, buffer.data(), ok, 0, read.used);
        } else {
            takeBytes(image, read, buffer.data(), ok, 0, 8);
            if (read.between == kBetweenShowFields) {
                if (showFields)
                    showFields();
            } else {
                op.progress(kConfigProgressBar, read.between);
            }
            takeBytes(image, read, buffer.data(), ok, 8, read.used - 8);
        }
        if (read.progressAfter != 0)
            op.progress(kConfigProgressBar, read.progressAfter);
    }
    return failures;
}

void reportFailures(Operator& op, const char* summary, const std::vector<std::string>& failures)
{
    std::string details;
    for (const std::string& failure : failures) {
        if (!details.empty())
            details += '\n';
        details += failure;
    }
    // One cause explains every line: say it once, the lines stay in the details.
    if (std::all_of(failures.begin(), failures.end(), [](const std::string& line) { return isPortNotOpenFailure(line); }))
        op.message(msg::kOpenPortFirst, std::string(summary) + '\n' + details);
    else
        op.message(summary, details);
}

}  // namespace velmar
