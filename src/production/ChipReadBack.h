// What a run reads back from a chip for its record: the identification number Nc and the
// lot history code, as hex; nothing when the read fails.
#pragma once

#include "driver/ReaderDriver.h"

#include <optional>
#include <string>

namespace velmar {

std::optional<std::string> readChipId(ReaderDriver& driver);
std::optional<std::string> readLotHistoryCode(ReaderDriver& driver);

}  // namespace velmar
