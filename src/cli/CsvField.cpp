/*
 * Turns free text into one CSV cell. csvField first has validUtf8 repair the bytes, then tests
 * that repaired text for a formula start and for characters that need quoting, so both tests and
 * the quoting loop see the text that is really written. validUtf8 walks its input by asking
 * sequenceLength for the size of the sequence at each position, with 0 meaning a bad byte.
 */
#include "cli/CsvField.h"

namespace velmar::cli {

namespace {
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The lead bytes of multi-byte UTF-8 sequences: how long the sequence is and which second
// bytes it allows (no overlong forms, no surrogates, nothing beyond U+10FFFF).
struct LeadBytes {
    unsigned char first;
    unsigned char last;
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};
// Lead bytes in no row, 0x80 to 0xC1 and 0xF5 to 0xFF, start no sequence, so sequenceLength
// returns 0 for them.
constexpr LeadBytes kLeads[] = {
    {.first = 0xC2, .last = 0xDF, .length = 2, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xE0, .last = 0xE0, .length = 3, .secondLow = 0xA0, .secondHigh = 0xBF},
    {.first = 0xE1, .last = 0xEC, .length = 3, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xED, .last = 0xED, .length = 3, .secondLow = 0x80, .secondHigh = 0x9F},
    {.first = 0xEE, .last = 0xEF, .length = 3, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xF0, .last = 0xF0, .length = 4, .secondLow = 0x90, .secondHigh = 0xBF},
    {.first = 0xF1, .last = 0xF3, .length = 4, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xF4, .last = 0xF4, .length = 4, .secondLow = 0x80, .secondHigh = 0x8F},
};

unsigned char byteAt(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed UTF-8 sequence at text[i], or 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t i)
{
    const unsigned char lead = byteAt(text, i);
    if (lead < 0x80)
        return 1;
    for (const LeadBytes& range : kLeads) {
        if (lead < range.first || lead > range.last)
            continue;
        // The length test must come first: it keeps the reads of the second and later bytes inside
        // the text when a sequence is cut off at the end.
        if (i + range.length > text.size() || byteAt(text, i + 1) < range.secondLow ||
            byteAt(text, i + 1) > range.secondHigh)
            return 0;
        for (std::size_t k = 2; k < range.length; ++k)
            if ((byteAt(text, i + k) & 0xC0) != 0x80)
                return 0;
        return range.length;
    }
    return 0;
}

bool startsFormula(std::string_view text)
{
    return text.size() > 1 && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

bool needsQuotes(std::string_view text)
{
    return text.find_first_of(",\"\r\n") != std::string_view::npos ||
           (!text.empty() && (text.front() == ' ' || text.back() == ' '));
}
}  // namespace

std::string validUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is skipped, so good text right after a broken sequence survives: E2 82
            // 41 becomes two U+FFFD and then "A".
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::string csvField(std::string_view raw)
{
    std::string text = validUtf8(raw);
    const bool formula = startsFormula(text);
    if (formula)
        text.insert(0, 1, '\'');
    // A formula cell is quoted even without a special character: =1 becomes "'=1" with the double
    // quotes written.
    if (!formula && !needsQuotes(text))
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace velmar::cli
