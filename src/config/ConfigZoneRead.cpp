/*
 * Reads the configuration zone by a fixed table of reads, gathering the failures and reporting
 * them together at the end, and separately names the chip's type from a single byte.
 */
#include "config/ConfigZoneRead.h"

#include "common/Messages.h"
#include "driver/ReaderFailureReport.h"
#include "driver/Status.h"

#include <array>

namespace velmar {

namespace {
// address, length, bytes used, between the halves, progress after
constexpr std::array<ZoneRead, 15> kReads{{
    {0x00, 16, 16},
    {0x10, 16, 8},  // the lot history code; the rest is read again below
    {0x18, 8, 8, kBetweenNothing, 1},
    {0x20, 8, 8},
    {0x40, 16, 16},
    {0x50, 16, 16},
    {0x60, 16, 16, kBetweenNothing, 2},
    {0x70, 16, 16},
    {0x80, 16, 16},
    {0x90, 16, 16},
    {0xA0, 16, 16},
    {0xB0, 16, 16, kBetweenShowFields, 3},
    {0xC0, 16, 16},
    {0xD0, 16, 16, 4},
    {0xE0, 16, 16, kBetweenNothing, 5},
}};
}  // namespace

std::span<const ZoneRead> configZoneReads()
{
    return kReads;
}

// A failed read gives nothing, while a byte that matches no known type gives "unsupport card", so
// a caller can tell the two apart.
std::optional<std::string> readCardTypeName(ReaderDriver& driver)
{
    std::uint8_t typeByte = 0;
    if (driver.Read_Config_Zone(0x07, 1, 0, &typeByte) != status::kOk)
        return std::nullopt;
    return std::string(CardTypeName(typeByte));
}

bool readConfigZone(ReaderDriver& driver, Operator& op, ConfigImage& image, const ShowFields& showFields)
{
    // Declared outside the block to outlive the wait cursor, which is gone before either message
    // is shown.
    ReaderFailures failures;
    {
        WaitCursor wait(op);
        op.progressRange(config::kProgressBar, 0, 5);
        op.progress(config::kProgressBar, 0);
        failures = runZoneReads(driver, op, kReads, image, showFields);
        op.progress(config::kProgressBar, 0);
        // Runs after failed reads too, and before the outcome is reported.
        if (showFields)
            showFields();
    }
    if (failures.any()) {
        reportFailures(op, msg::kReadZoneFailed, failures);
        return false;
    }
    op.message(msg::kReadDone);
    return true;
}

}  // namespace velmar
