// Reading and writing burn files, with and without the operator's messages.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "burnfile/BurnFileShape.h"
#include "common/AtomicFile.h"
#include "common/Operator.h"

#include <optional>
#include <string>
#include <vector>

namespace velmar {

// No burn file is anywhere near this size; larger files are refused before they are read.
inline constexpr std::size_t kMaxBurnFileBytes = 1 << 20;

// A burn file as read: the fields taken by position, exactly as every reader takes them,
// and how the file departs from the canonical shape (empty for a canonical file).
struct LoadedBurnFile {
    BurnImage image;
    std::vector<ShapeProblem> problems;
    std::string sha256;  // of the bytes read: names the file in the chip records
};

// How the fields are taken: by position, as viewing shows any file, or for programming
// (line by line from a file whose only faults are its line ends, see BurnFileProgramming.h).
enum class FieldTaking { ByPosition, ForProgramming };

// Reads the file at path (at most kMaxBurnFileBytes) and takes its fields.
// Nothing, with what failed in failure, when it cannot be opened or read or is too large.
// Lets std::bad_alloc through.
std::optional<LoadedBurnFile> readBurnFile(const std::string& path, FileReadFailure& failure,
                                           FieldTaking taking = FieldTaking::ByPosition);

// Reads the file at path and takes its fields by position. On failure shows "Openning file
// error" (cannot open, not a plain file, also for an empty path), a message that the file is
// too large to be a burn file, "Allocating fail" or "Reading file error" (with the cause as
// details) and returns nothing. After loading a file that is not in its canonical shape it
// shows one warning naming the first problem; the fields are returned all the same.
std::optional<BurnImage> loadBurnFileWithMessages(const std::string& path, Operator& op);
// The same for a file to program from: the fields taken for programming, with the problems
// found, so that the caller can refuse a file that programmingRefusal() stops.
std::optional<LoadedBurnFile> loadBurnFileForProgramming(const std::string& path, Operator& op);

// Writes the burn file text of image to path atomically, new files readable by their owner
// only. False with what failed in failure; an existing file is then left as it was.
bool saveBurnFile(const std::string& path, const BurnImage& image, FileWriteFailure& failure);
// The same with the cause as text in *error (when error is not null).
bool saveBurnFile(const std::string& path, const BurnImage& image, std::string* error);

// Saves as saveBurnFile does and tells the operator: "Allocating fail" when the text cannot
// be composed, "Openning file error" or a save failure naming the cause (the existing file
// left as it was), and "ok! save successfully!" only once the file is in place.
bool saveBurnFileWithMessages(const std::string& path, const BurnImage& image, Operator& op);

}  // namespace velmar
