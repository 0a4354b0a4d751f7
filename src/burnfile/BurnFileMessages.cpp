/*
 * Turns a failed read or save into a short message and a details text. The failing step picks the
 * pair of patterns, and the system's error text is filled in for the steps where an error number
 * explains the failure.
 */
#include "burnfile/BurnFileMessages.h"

#include "common/Messages.h"

#include <cstring>
#include <vector>

namespace velmar {

OperatorText readFailureText(const std::string& path, const FileReadFailure& failure, std::size_t limit)
{
    // Copied into a string at once, since a later strerror call may overwrite the text it
    // returned.
    const std::string cause = std::strerror(failure.error);
    switch (failure.step) {
    case FileReadStep::Open: return {msg::kOpeningFileError, fillPlaceholders(msg::kCannotOpenFile, {path, cause})};
    case FileReadStep::NotRegular: return {msg::kOpeningFileError, fillPlaceholders(msg::kNotARegularFile, {path})};
    case FileReadStep::TooLarge:
        return {msg::kBurnFileTooLarge, fillPlaceholders(msg::kBurnFileTooLargeDetails,
                                                         {path, std::to_string(failure.size), std::to_string(limit)})};
    case FileReadStep::Read: return {msg::kReadingFileError, fillPlaceholders(msg::kReadFailedAt, {path, cause})};
    }
    // Reached only by a step value without a case above; the failure's own text then serves as the
    // details.
    return {msg::kReadingFileError, failure.text};
}

OperatorText writeFailureText(const std::string& path, const FileWriteFailure& failure, bool existed)
{
    const std::string cause = std::strerror(failure.error);
    // A file that was there before stays as it was; say so, as the operator will wonder.
    const auto details = [existed](std::string text) {
        return existed ? text + "\n" + msg::kExistingFileUnchanged : text;
    };
    switch (failure.step) {
    case FileWriteStep::Create:
        return {msg::kOpeningFileError, details(fillPlaceholders(msg::kCannotCreateFile, {path, cause}))};
    // The one case that skips the note about an unchanged file, whatever existed says.
    case FileWriteStep::NotRegular:
        return {msg::kBurnFileSaveFailed, fillPlaceholders(msg::kSaveTargetNotRegular, {path})};
    case FileWriteStep::Write:
        return {msg::kBurnFileSaveFailed, details(fillPlaceholders(msg::kWriteFailedAt, {path, cause}))};
    case FileWriteStep::Replace:
        return {msg::kBurnFileSaveFailed, details(fillPlaceholders(msg::kReplaceFailedAt, {path, cause}))};
    }
    return {msg::kBurnFileSaveFailed, failure.text};
}

}  // namespace velmar
