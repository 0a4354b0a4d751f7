// Reading and writing one seat file. A seat file that is a symbolic link is read and
// replaced through the link, which stays; a link to nothing (or a loop) is refused, never
// replaced by a fresh chip. Every refusal names the file.
#pragma once

#include "common/AtomicFile.h"
#include "driver/sim/SeatStateFile.h"

#include <string>

namespace velmar::sim {

enum class SeatFileRead { Loaded, Missing, Refused };

// Loaded; Missing when there is no file (nor link) at path; Refused with the cause in *error.
SeatFileRead readSeatFile(const std::string& path, SeatState& state, std::string* error);

// Replaces the file (the link's target, when path is a link) atomically.
bool writeSeatFile(const std::string& path, const SeatState& state, int seat, Durability durability,
                   std::string* error);

}  // namespace velmar::sim
