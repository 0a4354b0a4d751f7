// Reading the configuration zone as a plan of reads: each read fills the map fields that lie
// in the bytes it uses, can do one thing between its two 8-byte halves, and can move the
// progress bar after it. The read command and the chip verification each have their plan.
#pragma once

#include "common/Operator.h"
#include "config/ConfigControls.h"
#include "config/ConfigZoneMap.h"
#include "driver/CheckedReader.h"

#include <cstdint>
#include <functional>
#include <span>

namespace velmar {

// Shows the fields of the image in the dialog's controls (fields-to-controls); may be empty.
using ShowFields = std::function<void()>;

// What a read does between its first and second eight bytes.
inline constexpr int kBetweenNothing = 0;
inline constexpr int kBetweenShowFields = -1;  // any positive value: that progress position

struct ZoneRead {
    std::uint8_t address;
    std::uint8_t length;  // bytes asked of the chip
    std::uint8_t used;    // bytes from the start that fill fields; the rest are ignored
    int between = kBetweenNothing;
    int progressAfter = 0;  // progress position after the read; 0 for none
    int seatBarAfter = 0;   // the gang run's seat bar position after the read (its check); 0 for none
};

// Runs the reads in order through one zero-initialised 16-byte buffer. A read that fails
// empties the fields it would have filled, so that nothing unread is shown as read. Returns
// the failing reads, in order, each named "Read_Config_Zone(0x40, 16)".
ReaderFailures runZoneReads(ReaderDriver& driver, Operator& op, std::span<const ZoneRead> plan, ConfigImage& image,
                            const ShowFields& showFields);

}  // namespace velmar
