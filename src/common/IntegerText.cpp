/*
 * Turns the text of an integer field into a 16-bit value and back. Parsing strips blanks and one
 * sign, builds the magnitude digit by digit, and applies the sign last.
 */
#include "common/IntegerText.h"

namespace velmar {

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
}  // namespace

std::optional<std::int16_t> parseInt16Decimal(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone sign or nothing but blanks ends here.
    if (text.empty())
        return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is 32768, not 32767, so that "-32768" gets through; a positive 32768 is
        // refused by the range check below.
        if (value > 32768)  // stop early: a long run of digits must not overflow
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT16_MIN || value > INT16_MAX)
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::string int16Text(std::int16_t value)
{
    return std::to_string(value);
}

}  // namespace velmar
