// Writing a configuration image to the chip in the chosen seat, field by field in a fixed
// order with the pauses the chips need, then verifying what arrived.
#pragma once

#include "config/ChipVerify.h"
#include "config/ZoneReadPlan.h"

#include <span>

namespace velmar {

// One write: bytes [offset, offset + bytes) of a field, made only when the whole field holds
// a complete value. The pause follows a write that was made, or every time when always.
// The same order serves the gang run, which makes no pauses and moves each seat's bar at
// other rows.
struct ZoneWrite {
    ConfigFieldId field;
    std::uint8_t offset;  // first byte of the field written here
    std::uint8_t bytes;
    int pauseMs;
    bool always;
    int progressAfter;     // progress position after the row; 0 for none
    int seatBarAfter = 0;  // the gang run's seat bar position after the row; 0 for none
};

// The 64 writes of a whole configuration zone, in their order.
std::span<const ZoneWrite> configZoneWrites();

struct WriteOutcome {
    bool written = false;  // every write that was made succeeded
    VerifyOutcome verified = VerifyOutcome::Differs;
    bool typeRefused = false;  // the chip is of another type than the image: nothing was sent
};

// The write command: refuses a chip of another type than the image's answer to reset names
// (chipTypeRefusal) with a message and nothing sent; otherwise stores the image's configuration text as the last
// written one, writes every complete field (progress 1 to 10), shows the fields, reports "写完成" or the fields that
// failed, then verifies the chip against the stored text and puts the bar back to 0.
WriteOutcome writeConfigZone(ReaderDriver& driver, Operator& op, ConfigImage& image, LastWrittenConfiguration& written,
                             const ShowFields& showFields);

}  // namespace velmar
