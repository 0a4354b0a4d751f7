/*
 * Converts serial numbers between their 14 hex digits and a 64-bit count, through 7 bytes with the
 * most significant first.
 */
#include "production/SerialNumber.h"

#include "common/HexText.h"

namespace velmar::production {

std::optional<std::uint64_t> parseSerial(std::string_view text)
{
    if (text.size() != 2 * kSerialBytes || !isHexText(text))
        return std::nullopt;
    std::uint64_t serial = 0;
    const std::vector<std::uint8_t> bytes = *hexToBytes(text);
    // Each byte moves the earlier ones up by 8 bits: a text ending in 0102, with zeros before,
    // gives 258.
    for (std::uint8_t byte : bytes)
        serial = serial << 8 | byte;
    return serial;
}

std::array<std::uint8_t, kSerialBytes> serialBytes(std::uint64_t serial)
{
    std::array<std::uint8_t, kSerialBytes> bytes{};
    for (int i = kSerialBytes - 1; i >= 0; --i, serial >>= 8)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(serial & 0xff);
    return bytes;
}

std::string serialText(std::uint64_t serial)
{
    return toHex(serialBytes(serial));
}

}  // namespace velmar::production
