// Stand-ins for shared procedures that the command line needs before they exist in the
// subsystems; each goes as soon as its subsystem offers the procedure.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"
#include "config/ConfigZoneMap.h"
#include "driver/ReaderDriver.h"

namespace velmar::cli::stopgap {

// Reads the whole configuration zone into image in the configuration dialog's 15 reads,
// moving bar 1169 from 1 to 5. Throws CommandError (reader failure) naming a failed read;
// fields already read keep their text.
void readConfigZone(ReaderDriver& driver, Operator& op, ConfigImage& image);

}  // namespace velmar::cli::stopgap
