// Reading a chip's configuration zone into a configuration image, and naming its type.
#pragma once

#include "config/ZoneReadPlan.h"

#include <optional>
#include <string>

namespace velmar {

// The fifteen reads of the read command, in their order.
std::span<const ZoneRead> configZoneReads();

// Reads zone byte 0x07 and names the chip type; nothing when the read fails.
std::optional<std::string> readCardTypeName(ReaderDriver& driver);

// The read command: fills every map field of the image from the chip in the chosen seat as
// lower-case hex text, moving the progress bar from 1 to 5 and back to 0, and showing the
// fields once midway and again at the end. Ends with "读完成" when every read succeeded;
// otherwise a message names the failing reads and their fields stay empty. Texts outside
// the map are not touched. True when every read succeeded.
bool readConfigZone(ReaderDriver& driver, Operator& op, ConfigImage& image, const ShowFields& showFields);

}  // namespace velmar
