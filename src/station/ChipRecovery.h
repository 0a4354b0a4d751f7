// A chip the job has met before, seated again in the station. Before a chip takes a number,
// its ID number is read: a chip of an unfinished row gets that row closed from the chip
// itself (compared with the image the row was written from; passed or failed; its fuses
// finished only when the run blows fuses, a fused chip never written), and a chip whose row
// passed already is left alone. Neither is programmed as a new chip.
#pragma once

#include "driver/ReaderDriver.h"
#include "station/StationSeat.h"

namespace velmar::station {

// True when the seated chip was dealt with here (the board shows what became of it) and is
// not to be programmed; false for a chip the job does not know, which the run programs.
bool settleKnownChip(const StationJob& job, int seat, ReaderDriver& driver, Operator& op);

}  // namespace velmar::station
