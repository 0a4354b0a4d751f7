// The states of a chip's row in the ledger, and which changes between them are allowed. A
// row is opened as taken and moves forward one step at a time; each open state is made
// durable before the step it announces. A closed row never changes again.
#pragma once

#include <optional>
#include <string_view>

namespace velmar::records {

enum class ChipState {
    Taken,     // the number is reserved, nothing written yet
    Writing,   // the first write is about to be made
    Verified,  // read back and equal to the image; no fuse blown yet
    Fusing,    // the first fuse is about to be blown
    Passed,
    Failed,
    Void,  // the number never reached a chip
    Lost,  // closed by hand: the chip cannot be found
};

// The name stored in the database and shown in listings: "taken", "writing", ...
std::string_view stateName(ChipState state);
std::optional<ChipState> stateNamed(std::string_view name);

bool isClosed(ChipState state);

// Whether a row in state from may move to state to: one step forward while open (taken,
// writing, verified, fusing), or closed as the state allows (passed only once verified,
// void only before the image was verified, failed and lost from any open state).
bool mayChange(ChipState from, ChipState to);

}  // namespace velmar::records
