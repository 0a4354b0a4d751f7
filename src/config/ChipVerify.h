// Verifying a chip: read its configuration zone back and compare the configuration text with
// the one the write command last stored.
#pragma once

#include "config/ZoneReadPlan.h"

#include <string>

namespace velmar {

// The configuration text of the last write; empty before any. It outlives the configuration
// dialog: the window program keeps one for its whole run and hands it to each dialog it opens.
struct LastWrittenConfiguration {
    std::string text;
    ConfigImage image;  // the fields the text was made from, for comparing field by field
};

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
// A chip whose PER fuse is blown shows its fuse byte in place of its passwords, session keys
// and seeds: it is compared on the other fields, and the report says what was left out.
VerifyOutcome verifyChip(ReaderDriver& driver, Operator& op, ConfigImage& image,
                         const LastWrittenConfiguration& written, const ShowFields& showFields);

}  // namespace velmar
