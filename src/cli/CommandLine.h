// Splits velmar's arguments into the command words, its operands and its options.
#pragma once

#include "cli/Option.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::cli {

struct Invocation {
    std::vector<std::string> words;              // the words that are not options, in order
    std::map<std::string, std::string> options;  // long name -> value ("" for flags)

    bool has(std::string_view name) const { return options.count(std::string(name)) != 0; }
    // The option's value, or nothing when it was not given.
    std::optional<std::string> value(std::string_view name) const;
};

// Options may stand anywhere, as "--name value", "--name=value" or "-o value"; "--" ends
// them. Throws CommandError (bad usage) for an unknown option, a missing value or an
// option given twice.
Invocation parseArguments(const std::vector<std::string>& arguments);

// A whole decimal number, or hexadecimal with 0x; nothing for anything else or outside [minimum, maximum].
std::optional<long> parseNumber(std::string_view text, long minimum, long maximum);

}  // namespace velmar::cli
