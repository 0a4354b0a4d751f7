// Small pieces that several commands share: reading parts of a chip, loading a burn file.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "cli/Output.h"
#include "driver/ReaderDriver.h"

#include <optional>
#include <string>

namespace velmar::cli {

// The first 32 bytes (a burn file's user-zone line) of each of user zones 0 to 3, as hex.
// Throws CommandError (reader failure) naming a failed call.
std::array<std::string, kUserZoneLines> readUserZoneLines(ReaderDriver& driver);

// The identification number Nc read back from the chip, as hex; nothing when the read fails.
std::optional<std::string> readChipId(ReaderDriver& driver);

// The type name of a chip, from byte 0x07 of its answer to reset as an image holds it.
std::string cardTypeOf(const ConfigImage& image);

struct LoadedBurnFile {
    std::string path;
    std::string bytes;  // the file as read; its SHA-256 names it in the log
    BurnImage image;    // the fields taken by position
};

// Reads a burn file and takes its fields. Throws CommandError (bad file) when it cannot be
// read; a file that is not in its canonical shape is loaded all the same, with a warning.
LoadedBurnFile loadBurnFile(const std::string& path, Output& out);

}  // namespace velmar::cli
