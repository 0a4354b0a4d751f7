// What is read back from a chip for its record and its checks: the identification number Nc
// and the lot history code, as hex (nothing when the read fails), and the user-zone lines.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "driver/ReaderDriver.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmar {

std::optional<std::string> readChipId(ReaderDriver& driver);
std::optional<std::string> readLotHistoryCode(ReaderDriver& driver);

// A read of the chip failed; what() names the call and its status in the operator's words.
class ChipReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first 32 bytes (a burn file's user-zone line) of each of user zones 0 to 3, as hex.
// Throws ChipReadError naming a failed call.
std::array<std::string, kUserZoneLines> readUserZoneImage(ReaderDriver& driver);

}  // namespace velmar
