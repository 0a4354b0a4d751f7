// Verifying a chip: read its configuration zone back and compare the configuration text with
// the one the write command last stored. That text is program-wide: it outlives the dialog.
#pragma once

#include "config/ZoneReadPlan.h"

#include <string>

namespace velmar {

// The configuration text of the last write since the program started; empty before any.
const std::string& lastWrittenConfigurationText();
void setLastWrittenConfigurationText(std::string text);
// Back to the state at program start (for tests).
void resetLastWrittenConfigurationText();

// The fourteen reads of the verify command, in their order.
std::span<const ZoneRead> chipVerifyReads();

enum class VerifyOutcome {
    Verified,    // "校验正确"
    Differs,     // "校验错误"
    ReadFailed,  // a read failed: reported, nothing compared
};

// The verify command: reads the 63 written fields of the chip in the chosen seat into the
// image (progress 1 to 5, then 0), compares its configuration text with the last written
// one, ignoring the case of hex digits, reports the outcome and then shows the fields.
VerifyOutcome verifyChip(ReaderDriver& driver, Operator& op, ConfigImage& image, const ShowFields& showFields);

}  // namespace velmar
