// The fixed sequences of a seat's configuration zone: the 64 writes in the order the gang
// run makes them, and the 14 reads of its check. Addresses, lengths and widths come from
// the configuration zone map; these tables only say which field, in which order, and
// where the seat's progress bar stands afterwards.
#pragma once

#include "config/ConfigZoneMap.h"

#include <array>
#include <cstdint>

namespace velmar::gang {

// One configuration write: length bytes of field, starting offset bytes into it. Only the
// issuer code takes two writes (offsets 0 and 8); every other field is written whole.
struct ConfigWrite {
    ConfigFieldId field;
    std::uint8_t offset;
    std::uint8_t length;
    int barAfter;  // seat bar position after this write; 0 for none
};

constexpr ConfigWrite whole(ConfigFieldId field, int barAfter = 0)
{
    return ConfigWrite{field, 0, configField(field).length, barAfter};
}

inline constexpr std::array<ConfigWrite, 64> kConfigWriteOrder{{
    whole(ConfigFieldId::AnswerToReset, 1),
    whole(ConfigFieldId::FabCode),
    whole(ConfigFieldId::MemoryTestZone),
    whole(ConfigFieldId::CardManufacturerCode, 2),
    whole(ConfigFieldId::DeviceConfigurationRegister),
    whole(ConfigFieldId::IdentificationNumber),
    whole(accessRegister(0)),
    whole(accessRegister(1), 3),
    whole(accessRegister(2)),
    whole(accessRegister(3)),
    whole(passwordRegister(0)),
    whole(passwordRegister(1)),
    whole(passwordRegister(2)),
    whole(passwordRegister(3)),
    ConfigWrite{ConfigFieldId::IssuerCode, 0, 8, 0},
    ConfigWrite{ConfigFieldId::IssuerCode, 8, 8, 4},
    whole(authCounter(0)),
    whole(authCounter(1)),
    whole(authCounter(2)),
    whole(authCounter(3)),
    whole(cryptogram(0), 5),
    whole(cryptogram(1)),
    whole(cryptogram(2)),
    whole(cryptogram(3)),
    whole(sessionKey(0), 6),
    whole(sessionKey(1)),
    whole(sessionKey(2)),
    whole(sessionKey(3)),
    whole(secretSeed(0)),
    whole(secretSeed(1)),
    whole(secretSeed(2), 7),
    whole(secretSeed(3)),
    whole(writeCounter(0)),
    whole(writeCounter(1)),
    whole(writeCounter(2)),
    whole(writeCounter(3)),
    whole(writeCounter(4)),
    whole(writeCounter(5)),
    whole(writeCounter(6)),
    whole(writeCounter(7)),
    whole(readCounter(0)),
    whole(readCounter(1), 8),
    whole(readCounter(2)),
    whole(readCounter(3)),
    whole(readCounter(4)),
    whole(readCounter(5)),
    whole(readCounter(6)),
    whole(readCounter(7)),
    whole(writePassword(0)),
    whole(writePassword(1)),
    whole(writePassword(2)),
    whole(writePassword(3)),
    whole(writePassword(4), 9),
    whole(writePassword(5)),
    whole(writePassword(6)),
    whole(writePassword(7)),  // the secure code: after every attempts counter
    whole(readPassword(0)),
    whole(readPassword(1)),
    whole(readPassword(2)),
    whole(readPassword(3)),
    whole(readPassword(4)),
    whole(readPassword(5)),
    whole(readPassword(6)),
    whole(readPassword(7), 10),
}};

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
