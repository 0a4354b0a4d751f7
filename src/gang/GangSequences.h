// The fixed sequences of a seat beside its configuration writes (whose order, shared with the
// configuration dialog, is configZoneWrites()): the 14 reads of its check, the user zones and
// the fuses. Addresses come from the configuration zone map.
#pragma once

#include "config/ConfigZoneMap.h"

#include <array>
#include <cstdint>

namespace velmar::gang {

// One read of the check: the fields lying wholly inside [address, address + length) are
// taken from it.
struct ConfigRead {
    std::uint8_t address;
    std::uint8_t length;
    int barAfter;  // seat bar position after this read; 0 for none
};

inline constexpr int kReadBufferSize = 16;

inline constexpr std::array<ConfigRead, 14> kConfigReadOrder{{
    {0x00, 16, 0},
    {0x18, 8, 3},
    {0x20, 8, 0},
    {0x40, 16, 0},
    {0x50, 16, 0},
    {0x60, 16, 6},
    {0x70, 16, 0},
    {0x80, 16, 0},
    {0x90, 16, 0},
    {0xA0, 16, 0},
    {0xB0, 16, 8},
    {0xC0, 16, 9},
    {0xD0, 16, 0},
    {0xE0, 16, 10},
}};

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
