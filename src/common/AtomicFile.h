// Whole-file writes that never leave a torn file: the bytes go to a temporary file in the
// target's folder, which is then renamed over the target. New files are readable by their
// owner only, as they may hold passwords and keys.
#pragma once

#include <string>
#include <string_view>

namespace velmar {

// Writes the file; on failure returns false with the cause in *error and leaves an
// existing file as it was.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

// Reads a whole file of at most maxBytes; false with the cause in *error otherwise.
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string* error);

}  // namespace velmar
