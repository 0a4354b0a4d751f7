// The chip types of the family, as their public datasheets give them: the one table that
// names a chip by its type byte and from which the simulated reader makes its chips.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmar::chip {

struct ChipType {
    std::string_view name;  // "AT88SC0104"
    std::uint8_t typeByte;  // configuration byte 0x07 of the default answer to reset
    int userZones;          // number of user zones
    int zoneSize;           // bytes per user zone
    int pageSize;           // largest write in one command
    std::array<std::uint8_t, 8> answerToReset;
    std::array<std::uint8_t, 2> fabCode;
    std::array<std::uint8_t, 3> secureCode;  // factory write password 7
};

// std::to_array counts the rows.
inline constexpr auto kChipTypes = std::to_array<ChipType>({
    {
        .name = "AT88SC0104",
        .typeByte = 0x01,
        .userZones = 4,
        .zoneSize = 32,
        .pageSize = 16,
        .answerToReset = {0x3B, 0xB2, 0x11, 0x00, 0x10, 0x80, 0x00, 0x01},
        .fabCode = {0x10, 0x10},
        .secureCode = {0xDD, 0x42, 0x97},
    },
    {
        .name = "AT88SC0204",
        .typeByte = 0x02,
        .userZones = 4,
        .zoneSize = 64,
        .pageSize = 16,
        .answerToReset = {0x3B, 0xB2, 0x11, 0x00, 0x10, 0x80, 0x00, 0x02},
        .fabCode = {0x20, 0x20},
        .secureCode = {0xE5, 0x47, 0x47},
    },
    {
        .name = "AT88SC0404",
        .typeByte = 0x04,
        .userZones = 4,
        .zoneSize = 128,
        .pageSize = 16,
        .answerToReset = {0x3B, 0xB2, 0x11, 0x00, 0x10, 0x80, 0x00, 0x04},
        .fabCode = {0x40, 0x40},
        .secureCode = {0x60, 0x57, 0x34},
    },
    {
        .name = "AT88SC0808",
        .typeByte = 0x08,
        .userZones = 8,
        .zoneSize = 128,
        .pageSize = 16,
        .answerToReset = {0x3B, 0xB2, 0x11, 0x00, 0x10, 0x80, 0x00, 0x08},
        .fabCode = {0x80, 0x60},
        .secureCode = {0x22, 0xE8, 0x3F},
    },
    {
        .name = "AT88SC1616",
        .typeByte = 0x16,
        .userZones = 16,
        .zoneSize = 128,
        .pageSize = 16,
        .answerToReset = {0x3B, 0xB2, 0x11, 0x00, 0x10, 0x80, 0x00, 0x16},
        .fabCode = {0x16, 0x80},
        .secureCode = {0x20, 0x0C, 0xE0},
    },
    {
        .name = "AT88SC3216",
        .typeByte = 0x32,
        .userZones = 16,
        .zoneSize = 256,
        .pageSize = 64,
        .answerToReset = {0x3B, 0xB3, 0x11, 0x00, 0x00, 0x00, 0x00, 0x32},
        .fabCode = {0x32, 0x10},
        .secureCode = {0xCB, 0x28, 0x50},
    },
    {
        .name = "AT88SC6416",
        .typeByte = 0x64,
        .userZones = 16,
        .zoneSize = 512,
        .pageSize = 64,
        .answerToReset = {0x3B, 0xB3, 0x11, 0x00, 0x00, 0x00, 0x00, 0x64},
        .fabCode = {0x64, 0x40},
        .secureCode = {0xF7, 0x62, 0x0B},
    },
    {
        .name = "AT88SC12816",
        .typeByte = 0x28,
        .userZones = 16,
        .zoneSize = 1024,
        .pageSize = 128,
        .answerToReset = {0x3B, 0xB3, 0x11, 0x00, 0x00, 0x00, 0x01, 0x28},
        .fabCode = {0x28, 0x60},
        .secureCode = {0x22, 0xEF, 0x67},
    },
    {
        .name = "AT88SC25616",
        .typeByte = 0x56,
        .userZones = 16,
        .zoneSize = 2048,
        .pageSize = 128,
        .answerToReset = {0x3B, 0xB3, 0x11, 0x00, 0x00, 0x00, 0x02, 0x56},
        .fabCode = {0x58, 0x60},
        .secureCode = {0x17, 0xC3, 0x3A},
    },
});

// The type of the given name, or nothing.
const ChipType* chipTypeByName(std::string_view name);
// The type whose answer to reset carries this type byte, or nothing.
const ChipType* chipTypeByByte(std::uint8_t typeByte);

}  // namespace velmar::chip
