/*
 * Filters a transcript by line prefix, keeping the order; an empty prefix keeps every line.
 */
#include "support/Transcript.h"

namespace velmar::test {

Transcript linesStartingWith(const Transcript& transcript, std::string_view prefix)
{
    Transcript lines;
    for (const std::string& line : transcript) {
        // Searching back from position 0 can match only at the line's start.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

}  // namespace velmar::test
