// A small strict JSON reader for the tests: parses velmar's --json output and log lines
// back into values, so that tests check structure rather than spelling.
#pragma once

#include "cli/Json.h"

#include <stdexcept>
#include <string_view>

namespace velmar::test {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one value that text holds (whitespace around it allowed). Integers only, as velmar
// writes no fractions. Throws JsonError, naming the offset, for anything else.
cli::json::Value parseJson(std::string_view text);

}  // namespace velmar::test
