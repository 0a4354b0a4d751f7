/*
 * Picks the page's language in one pass over the comma-separated header. Each entry is cut at its
 * semicolon into a language tag, lowered to ASCII small letters, and parameters that may hold a q
 * value. The best match so far is kept, so nothing is sorted.
 */
#include "dashboard/PageLanguage.h"

#include <charconv>
#include <string>

namespace velmar::dashboard {

namespace {
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The q value of one entry's parameters ("q=0.8"); 1 without one.
double qualityOf(std::string_view parameters)
{
    const auto q = parameters.find("q=");
    if (q == std::string_view::npos)
        return 1.0;
    const std::string value(trimmed(parameters.substr(q + 2)));
    try {
        return std::stod(value);
    } catch (const std::exception&) {
        // stod throws on a missing or unreadable number; zero then keeps the entry from being
        // chosen.
        return 0.0;
    }
}

// The language must end the tag or meet a separator: "zh-cn" and "zh_cn" match "zh", "zhx" does
// not.
bool startsWithTag(std::string_view tag, std::string_view language)
{
    return tag.size() >= language.size() && tag.substr(0, language.size()) == language &&
           (tag.size() == language.size() || tag[language.size()] == '-' || tag[language.size()] == '_');
}
}  // namespace

std::string_view pageLanguage(std::string_view acceptLanguage)
{
    std::string_view best = "zh";
    double bestQuality = 0.0;
    for (std::string_view rest = acceptLanguage; !rest.empty();) {
        const auto comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const auto semicolon = entry.find(';');
        std::string lowered(trimmed(entry.substr(0, semicolon)));
        for (char& c : lowered)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const double quality = semicolon == std::string_view::npos ? 1.0 : qualityOf(entry.substr(semicolon + 1));
        // Strictly greater lets the earlier entry win a tie and keeps q=0 from winning:
        // "en;q=0.8,zh;q=0.8" gives "en".
        for (std::string_view language : {"zh", "en"})
            if (startsWithTag(lowered, language) && quality > bestQuality) {
                best = language;
                bestQuality = quality;
            }
    }
    return best;
}

}  // namespace velmar::dashboard
