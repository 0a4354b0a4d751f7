// One field of a CSV line, as the record listings write them.
#pragma once

#include <string>

namespace velmar::cli {

// Quoted when it holds a comma, a quote or a line end, quotes doubled.
std::string csvField(const std::string& text);

}  // namespace velmar::cli
