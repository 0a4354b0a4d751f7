// The human-readable file that keeps one seat of the simulated reader between runs:
// empty, or a chip with its type, fuse byte, configuration zone and user zones, and the
// faults the seat is told to show.
//
//   type AT88SC0104              (or "type none" for an empty seat)
//   fault-refuse-writes no       every write command is answered 69 00
//   fault-fail-reads-every 0     every Nth read command fails in the transport; 0 never
//   fault-lose-chip-after 0      the chip is lost after N commands, until the port is
//                                opened again; 0 never
//   fuses 07
//   config 00 3bb2...            32 bytes a line, address in hex
//   zone 0 0000 ffff...          user zone, address in hex, 32 bytes a line
//
// A file holds either the type line alone (with or without fault lines: a fresh chip of that
// type, or an empty seat) or the whole chip, every fuse, configuration and user-zone byte
// exactly once. Anything else is refused rather than filled in with a fresh chip's values.
#pragma once

#include "driver/sim/EmulatedChip.h"

#include <optional>
#include <string>

namespace velmar::sim {

// Faults a seat shows, for tests and for trying the tool.
struct SeatFaults {
    bool refuseWrites = false;  // user-zone, configuration and fuse writes answer 69 00
    int failReadsEvery = 0;     // every Nth read (user zone, configuration, fuse) fails; 0 never
    int loseChipAfter = 0;      // the chip is gone after this many commands; 0 never
    // After each fuse write that changed the fuse byte (saved), the seat waits until a file
    // "seatN.release" appears in the state folder and takes it: a hand that holds a chip
    // half fused for as long as it likes.
    bool holdFuses = false;

    bool operator==(const SeatFaults&) const = default;
};

// The largest count a fault key takes.
inline constexpr int kMaxFaultCount = 1000000;

struct SeatState {
    std::optional<EmulatedChip> chip;  // nothing: the seat is empty
    SeatFaults faults;
};

std::string formatSeatState(const SeatState& state, int seat);

// Parses a seat file; false with the line and the cause in *error when it is not one.
bool parseSeatState(const std::string& text, SeatState& state, std::string* error);

}  // namespace velmar::sim
