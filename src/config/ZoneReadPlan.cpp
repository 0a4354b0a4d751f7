/*
 * Carries out a list of zone reads, copying each result into the image's fields and moving the
 * progress bar as the plan asks. runZoneReads hands the bytes of a read to takeBytes, whole or in
 * two halves with a step between, and takeBytes fills or clears the matching fields. A failing
 * read does not stop the run; the reader collects the failures for the caller.
 */
#include "config/ZoneReadPlan.h"

#include "driver/Status.h"

#include <array>
#include <cstdio>

namespace velmar {

namespace {
void clearFieldsIn(ConfigImage& image, int address, int length)
{
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        // Only a field lying wholly in the range is cleared: for address 0x40 and length 8, a
        // 4-byte field at 0x44 is, an 8-byte one is not.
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

// "0x40, 16"
std::string readArguments(std::uint8_t address, std::uint8_t length)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X, %d", address, length);
    return text;
}
}  // namespace

ReaderFailures runZoneReads(ReaderDriver& driver, Operator& op, std::span<const ZoneRead> plan, ConfigImage& image,
                            const ShowFields& showFields)
{
    CheckedReader reader(driver);
    std::array<std::uint8_t, 16> buffer{};
    for (const ZoneRead& read : plan) {
        const int result = reader.naming(readArguments(read.address, read.length))
                               .Read_Config_Zone(read.address, read.length, 0, buffer.data());
        const bool ok = result == status::kOk;
        if (read.between == kBetweenNothing) {
            takeBytes(image, read, buffer.data(), ok, 0, read.used);
        } else {
            // The first half takes eight bytes whatever used says, so a read with a step between
            // needs used to be at least 8.
            takeBytes(image, read, buffer.data(), ok, 0, 8);
            if (read.between == kBetweenShowFields) {
                if (showFields)
                    showFields();
            } else {
                op.progress(config::kProgressBar, read.between);
            }
            takeBytes(image, read, buffer.data(), ok, 8, read.used - 8);
        }
        if (read.progressAfter != 0)
            op.progress(config::kProgressBar, read.progressAfter);
    }
    return reader.failures();
}

}  // namespace velmar
