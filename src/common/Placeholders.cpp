/*
 * Builds the text in one pass over the pattern, so a %1 inside an inserted argument stays as it
 * is.
 */
#include "common/Placeholders.h"

#include <vector>

namespace velmar {

std::string fillPlaceholders(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    const std::vector<std::string_view> args(arguments);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // With two arguments, %3 is kept as written, and %12 is %1 followed by a 2.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
            text += args[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace velmar
