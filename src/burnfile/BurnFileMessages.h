// Operator texts for burn file reading and writing, built from the patterns in common/Messages.h.
#pragma once

#include "common/AtomicFile.h"
#include "common/Placeholders.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmar {

// The message and its details for a failed read of a burn file.
struct OperatorText {
    std::string text;
    std::string details;
};
OperatorText readFailureText(const std::string& path, const FileReadFailure& failure, std::size_t limit);
// The message and its details for a failed save; existed tells whether the target was there before.
OperatorText writeFailureText(const std::string& path, const FileWriteFailure& failure, bool existed);

}  // namespace velmar
