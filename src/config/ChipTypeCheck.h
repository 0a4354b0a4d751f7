// Whether the chip in the selected seat is of the type a configuration to be written was made
// for. The answer to reset is a writable register: a configuration of one type written into a
// chip of another rewrites the chip's answer to reset (it is named the wrong type for ever) and
// programs only the zones of the other type. The check reads one byte and sends nothing else,
// so that a refused chip keeps its secure code's attempts and every byte it had.
#pragma once

#include "config/ConfigZoneMap.h"
#include "driver/CheckedReader.h"
#include "driver/ReaderDriver.h"
#include "records/RecordReason.h"

#include <optional>

namespace velmar {

// Why the chip must not be written from image, naming both types: its type byte (answer to
// reset byte 0x07) differs from the image's, or it could not be read. Nothing when they
// match, or when the image's answer to reset is not a complete value (it is not written then).
// Through the caller's checked reader, its failures then hold a failed read.
std::optional<records::Reason> chipTypeRefusal(CheckedReader& reader, const ConfigImage& image);
std::optional<records::Reason> chipTypeRefusal(ReaderDriver& driver, const ConfigImage& image);

}  // namespace velmar
