// Operator texts for burn file reading and writing, built from the patterns in common/Messages.h.
#pragma once

#include "common/AtomicFile.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmar {

// The pattern with %1, %2, ... replaced by the arguments in order; other text is kept.
std::string fillPlaceholders(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// The message and its details for a failed read of a burn file.
struct OperatorText {
    std::string text;
    std::string details;
};
OperatorText readFailureText(const std::string& path, const FileReadFailure& failure, std::size_t limit);
// The message and its details for a failed save; existed tells whether the target was there before.
OperatorText writeFailureText(const std::string& path, const FileWriteFailure& failure, bool existed);

}  // namespace velmar
