// The fixed sequences of a seat beside its configuration zone (whose writes and check reads it
// shares with the configuration dialog: configZoneWrites() and chipVerifyReads()): the user
// zones. The fuses go in chip::kFuseOrder with chip::kFusePauseMs (driver/ChipFacts.h).
#pragma once

#include "driver/ChipFacts.h"

#include <array>

namespace velmar::gang {

// User zones: four zones of 32 bytes, the bar positions after each write and each read.
inline constexpr int kUserZoneCount = chip::kBurnUserZones;
inline constexpr int kUserZoneBytes = chip::kBurnUserZoneBytes;
inline constexpr std::array<int, kUserZoneCount> kUserZoneWriteBars{{2, 5, 8, 10}};
inline constexpr std::array<int, kUserZoneCount> kUserZoneReadBars{{2, 4, 7, 10}};
inline constexpr int kUserZoneWritePauseMs = 300;  // before and after each user-zone write

}  // namespace velmar::gang
