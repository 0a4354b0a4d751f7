/*
 * Splits the text of a key file into set and value pairs, checking the shape of each line but not
 * what the value means. Lines are trimmed, blank and # lines skipped, and the rest parsed by
 * setOf; the first bad or repeated line ends the reading with a KeyFileError.
 */
#include "production/KeyFileLines.h"

#include "common/Punctuation.h"
#include "records/RecordMessages.h"

#include <array>
#include <string_view>

namespace velmar::production {

namespace {
std::string_view trimmed(std::string_view line)
{
    // The carriage return goes first, so that blanks standing before it are trimmed too.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

// The set of a line "G<n>", blanks, value; -1 for any other shape.
int setOf(std::string_view line, std::size_t& valueAt)
{
    // On a line shorter than two characters the search just finds nothing; the size test below
    // comes before any character is read.
    valueAt = line.find_first_not_of(" \t", 2);
    const bool wellFormed = line.size() > 2 && (line[0] == 'G' || line[0] == 'g') && line[1] >= '0' &&
                            line[1] < '0' + kSeedSets && (line[2] == ' ' || line[2] == '\t') &&
                            valueAt != std::string_view::npos;
    return wellFormed ? line[1] - '0' : -1;
}
}  // namespace

void refuseKeyFile(const std::string& path, const std::string& why)
{
    throw KeyFileError(msg::kKeyFileRefused.str() + path + punct::kColon.get() + why);
}

std::string keyFileLineError(int line, const char* what)
{
    return msg::kKeyFileLine.str() + std::to_string(line) + what;
}

std::vector<KeyFileLine> keyFileLines(const std::string& text, const std::string& path)
{
    std::vector<KeyFileLine> lines;
    std::array<bool, kSeedSets> given{};
    std::size_t start = 0;
    for (int number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = trimmed(std::string_view(text.data() + start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t valueAt = 0;
        const int set = setOf(line, valueAt);
        // The message gives the line's number and not its text, which may hold a key.
        if (set < 0)
            refuseKeyFile(path, keyFileLineError(number, msg::kKeyFileBadLine.get()));
        if (given[static_cast<std::size_t>(set)])
            refuseKeyFile(path, keyFileLineError(number, msg::kKeyFileSetTwice.get()));
        given[static_cast<std::size_t>(set)] = true;
        lines.push_back({.set = set, .value = std::string(line.substr(valueAt)), .line = number});
    }
    if (lines.empty())
        refuseKeyFile(path, msg::kKeyFileEmpty.str());
    return lines;
}

}  // namespace velmar::production
