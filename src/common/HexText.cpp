/*
 * Converts bytes to and from hex text and checks or compares such text. isHexText builds on
 * isHexDigit, and hexToBytes builds on hexPairValue, which reads its two digits through
 * digitValue. Input may be in either case, while toHex writes lower case. No function keeps state
 * between calls.
 */
#include "common/HexText.h"

#include <cctype>

namespace velmar {

std::string toHex(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0f]);
    }
    return text;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isHexText(std::string_view text)
{
    for (char c : text) {
        if (!isHexDigit(c))
            return false;
    }
    return true;
}

static int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::uint8_t> hexPairValue(char high, char low)
{
    const int h = digitValue(high);
    const int l = digitValue(low);
    if (h < 0 || l < 0)
        return std::nullopt;
    // Two digits give at most 15 * 16 + 15 = 255, so the cast loses nothing; "a7" gives 10 * 16 +
    // 7 = 167.
    return static_cast<std::uint8_t>(h * 16 + l);
}

std::optional<std::vector<std::uint8_t>> hexToBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // Testing i + 1 also keeps an empty text out of the loop; size() - 1 would wrap around there.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const auto value = hexPairValue(text[i], text[i + 1]);
        if (!value)
            return std::nullopt;
        bytes.push_back(*value);
    }
    return bytes;
}

bool hexTextEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, hence the casts from char.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace velmar
