// The human-readable file that keeps one seat of the simulated reader between runs:
// empty, or a chip with its type, fuse byte, configuration zone and user zones.
#pragma once

#include "driver/sim/EmulatedChip.h"

#include <optional>
#include <string>

namespace velmar::sim {

struct SeatState {
    std::optional<EmulatedChip> chip;  // nothing: the seat is empty
};

std::string formatSeatState(const SeatState& state, int seat);

// Parses a seat file; false with the cause in *error when it is not one.
bool parseSeatState(const std::string& text, SeatState& state, std::string* error);

}  // namespace velmar::sim
