// A hand at the sockets of a simulated reader that another process holds open (a running
// station): `velmar sim insert` and `sim remove` cannot rewrite the seat files then, so
// they leave a request beside them instead, and the holder applies it
// (SimulatedTransport::takeHandRequests). An insertion is a whole seat file,
// "seatN.insert"; a removal is an empty file, "seatN.remove". Both are written atomically,
// so the holder reads a request whole or not at all.
#pragma once

#include "driver/sim/SeatStateFile.h"

#include <optional>
#include <string>

namespace velmar::sim {

bool requestInsert(const std::string& folder, int seat, const SeatState& state, std::string* error);
bool requestRemove(const std::string& folder, int seat, std::string* error);

// Takes (reads and deletes) a waiting request; nothing when none waits or it is damaged
// (a damaged insertion is deleted: it would never become readable).
std::optional<SeatState> takeInsertRequest(const std::string& folder, int seat);
bool takeRemoveRequest(const std::string& folder, int seat);

// A seat held after a fuse write (SeatFaults::holdFuses) goes on once "seatN.release"
// appears; waits for it and takes it.
void waitForRelease(const std::string& folder, int seat);

}  // namespace velmar::sim
