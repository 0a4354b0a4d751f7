// The fixed sequences of a seat beside its configuration zone (whose writes and check reads it
// shares with the configuration dialog: configZoneWrites() and chipVerifyReads()): the user
// zones and the fuses.
#pragma once

#include <array>
#include <cstdint>

namespace velmar::gang {

// User zones: four zones of 32 bytes, the bar positions after each write and each read.
inline constexpr int kUserZoneCount = 4;
inline constexpr int kUserZoneBytes = 32;
inline constexpr std::array<int, kUserZoneCount> kUserZoneWriteBars{{2, 5, 8, 10}};
inline constexpr std::array<int, kUserZoneCount> kUserZoneReadBars{{2, 4, 7, 10}};
inline constexpr int kUserZoneWritePauseMs = 300;  // before and after each user-zone write

// Fuse codes in the order they are blown (FAB, CMA, PER), and the pause after each.
inline constexpr std::array<std::uint8_t, 3> kFuseOrder{{6, 4, 0}};
inline constexpr int kFusePauseMs = 10;

}  // namespace velmar::gang
