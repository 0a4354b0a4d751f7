// The keystroke check of validated edit controls: hex digits only, never longer than the width.
#pragma once

#include <string_view>

namespace velmar {

// Accepted when the text is no longer than width and every character is 0-9, A-F or a-f.
// An empty text is accepted.
bool keystrokeAccepted(std::string_view text, int width);

}  // namespace velmar
