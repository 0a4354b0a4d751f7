/*
 * Fills a configuration image from the chip by walking a fixed table of reads, storing each block
 * before the next is requested and moving a progress bar at the marked entries.
 */
#include "cli/Stopgap.h"

#include "cli/ExitCodes.h"
#include "driver/Status.h"

#include <array>
#include <cstdio>

namespace velmar::cli::stopgap {

namespace {
constexpr int kProgressBar = 1169;

struct ZoneRead {
    std::uint8_t address;
    std::uint8_t length;
    int progressAfter;  // 0: none
};

// Lengths must not exceed 16, the size of the buffer each read fills, and the progress marks rise
// to 5, the top of the range set in readConfigZone.
constexpr std::array<ZoneRead, 15> kZoneReads{{
    {0x00, 16, 0}, {0x10, 16, 0}, {0x18, 8, 1},  {0x20, 8, 0},  {0x40, 16, 0},
    {0x50, 16, 0}, {0x60, 16, 2}, {0x70, 16, 0}, {0x80, 16, 0}, {0x90, 16, 0},
    {0xA0, 16, 0}, {0xB0, 16, 3}, {0xC0, 16, 0}, {0xD0, 16, 4}, {0xE0, 16, 5},
}};

std::string readName(std::uint8_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "Read_Config_Zone(0x%02x)", address);
    return text;
}
}  // namespace

void readConfigZone(ReaderDriver& driver, Operator& op, ConfigImage& image)
{
    op.progressRange(kProgressBar, 0, 5);
    op.progress(kProgressBar, 0);
    for (const ZoneRead& read : kZoneReads) {
        std::array<std::uint8_t, 16> buffer{};
        const int result = driver.Read_Config_Zone(read.address, read.length, 0, buffer.data());
        if (result != status::kOk) {
            // Position 0 is the range's minimum, which TerminalOperator takes as finished, so no
            // bar stays behind when the error is thrown.
            op.progress(kProgressBar, 0);
            throw CommandError(exitcode::kReader, failureText(readName(read.address), result));
        }
        fillFieldsFromBytes(image, read.address, buffer.data(), read.length);
        if (read.progressAfter)
            op.progress(kProgressBar, read.progressAfter);
    }
    op.progress(kProgressBar, 0);
}

}  // namespace velmar::cli::stopgap
