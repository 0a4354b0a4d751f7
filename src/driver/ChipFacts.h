// What the four-seat reader and its AT88SC chips are, as the whole program relies on it: the
// seats, the secure code, the fuses, and the part of each user zone a burn file holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmar::chip {

// Seats are numbered 1 to kSeatCount; a per-seat array has kSeatCount elements and holds
// seat n at seatIndex(n).
inline constexpr int kSeatCount = 4;
constexpr bool isSeat(int seat)
{
    return seat >= 1 && seat <= kSeatCount;
}
constexpr std::size_t seatIndex(int seat)
{
    return static_cast<std::size_t>(seat - 1);
}

// The secure code: password set 7's write password, three bytes typed as six hex digits.
inline constexpr std::uint8_t kSecureCodeIndex = 7;
inline constexpr int kSecureCodeBytes = 3;
inline constexpr int kSecureCodeWidth = 2 * kSecureCodeBytes;

// The fuse codes Write_Fuse takes. SEC has none: the chip's maker blows it. The chip blows
// them only in this order, and wants a pause after each.
enum class FuseCode : std::uint8_t { Fab = 0x06, Cma = 0x04, Per = 0x00 };
inline constexpr std::array<FuseCode, 3> kFuseOrder{{FuseCode::Fab, FuseCode::Cma, FuseCode::Per}};
inline constexpr int kFusePauseMs = 10;
constexpr std::uint8_t code(FuseCode fuse)
{
    return static_cast<std::uint8_t>(fuse);
}

// The fuse byte (Read_Fuse) shows each fuse as one bit, 1 intact and 0 blown: FAB bit 0, CMA
// bit 1, PER bit 2 (SEC, bit 3, and the reserved high bits say nothing of our fuses).
constexpr std::uint8_t fuseBit(FuseCode fuse)
{
    switch (fuse) {
    case FuseCode::Fab: return 0x01;
    case FuseCode::Cma: return 0x02;
    case FuseCode::Per: return 0x04;
    }
    return 0;
}
inline constexpr std::uint8_t kOurFuseBits = 0x07;
constexpr bool isBlown(std::uint8_t fuseByte, FuseCode fuse)
{
    return (fuseByte & fuseBit(fuse)) == 0;
}

// A burn file holds four user zones of 32 bytes: the user zones of an AT88SC0104.
inline constexpr int kBurnUserZones = 4;
inline constexpr int kBurnUserZoneBytes = 32;

}  // namespace velmar::chip
