// Stand-ins for shared procedures that the command line needs before they exist in the
// subsystems; each goes as soon as its subsystem offers the procedure.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"
#include "config/ConfigZoneMap.h"
#include "driver/ReaderDriver.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmar::cli::stopgap {

// Reads the whole configuration zone into image in the configuration dialog's 15 reads,
// moving bar 1169 from 1 to 5. Throws CommandError (reader failure) naming a failed read;
// fields already read keep their text.
void readConfigZone(ReaderDriver& driver, Operator& op, ConfigImage& image);

// Every way in which text departs from the canonical burn file shape (each field exactly
// its width of hex digits, CR LF after each line, 730 bytes, no zero byte), in text order.
// Empty when the file is canonical.
std::vector<std::string> burnFileShapeProblems(std::string_view text);

// The name of a burn file field as the configuration dialog labels it.
std::string burnFieldLabel(const BurnField& field);

}  // namespace velmar::cli::stopgap
