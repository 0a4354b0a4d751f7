// Text from files and paths made safe to print: control characters (C0, DEL and the C1
// range) are shown escaped as \xHH, so that a crafted file cannot send escape sequences to
// the operator's terminal. Everything else passes as it is.
#pragma once

#include <string>
#include <string_view>

namespace velmar::cli {

// With keepLineFeeds, a line feed still ends a line (messages whose details list one failure a line).
std::string escapeControls(std::string_view text, bool keepLineFeeds = false);

}  // namespace velmar::cli
