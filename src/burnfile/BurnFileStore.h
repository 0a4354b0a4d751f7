// Reading and writing burn files, with the operator's messages.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"

#include <optional>
#include <string>

namespace velmar {

// No burn file is anywhere near this size; larger files are refused before they are read.
inline constexpr std::size_t kMaxBurnFileBytes = 1 << 20;

// Reads the file at path and takes its fields by position. On failure shows "Openning file
// error" (cannot open, also for an empty path), "Allocating fail" or "Reading file error"
// and returns nothing.
std::optional<BurnImage> loadBurnFileWithMessages(const std::string& path, Operator& op);

// Writes the burn file text of image to path atomically, readable by its owner only.
// False with the cause in *error; an existing file is then left as it was.
bool saveBurnFile(const std::string& path, const BurnImage& image, std::string* error);

}  // namespace velmar
