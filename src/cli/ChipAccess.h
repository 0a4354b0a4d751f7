// Small pieces that several commands share: reading parts of a chip, loading a burn file.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "burnfile/BurnFileShape.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "common/AtomicFile.h"
#include "driver/ReaderDriver.h"
#include "production/ChipReadBack.h"

#include <optional>
#include <string>
#include <vector>

namespace velmar::cli {

// The first 32 bytes (a burn file's user-zone line) of each of user zones 0 to 3, as hex.
// Throws CommandError (reader failure) naming a failed call.
std::array<std::string, kUserZoneLines> readUserZoneLines(ReaderDriver& driver);

struct BurnFileInput {
    std::string path;
    std::string bytes;                   // the file as read: its SHA-256 names the file in the log
    std::vector<ShapeProblem> problems;  // its shape problems
    BurnImage image;                     // the fields taken for programming
};

// Reads a burn file once and takes its fields from those very bytes, so that the log's
// SHA-256 names exactly what was programmed: line by line from a file whose only faults
// are its line ends, otherwise by position. Throws CommandError (bad file) when it cannot
// be read; a file that is not in its canonical shape is taken after the shape warning.
BurnFileInput loadBurnFile(const std::string& path, Output& out);
// The same without the shape warning, for commands whose gang loader gives it.
BurnFileInput readBurnFileToProgram(const std::string& path);

// Before programming from file: throws CommandError (bad file) when its shape stops
// programming (naming line and field), when userZones is set and a user-zone line is not
// whole, or when it would lock or re-key the chips and --accept-risks was not given. Every
// other risk, and every accepted one, is a warning.
void checkFileToProgram(const BurnFileInput& file, const Invocation& call, Output& out, bool userZones);

// A read failure of a burn file as the command's error text.
std::string burnFileReadError(const std::string& path, const FileReadFailure& failure);

}  // namespace velmar::cli
