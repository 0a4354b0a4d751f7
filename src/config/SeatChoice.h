// The seat box of the configuration dialog: choosing an item selects that seat.
#pragma once

#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <string_view>

namespace velmar {

// Scans the item's text as a hexadecimal number and selects that seat when it is 1 to 4;
// anything else does nothing. No message on success; a failing selection is reported.
void selectSeatFromItem(ReaderDriver& driver, Operator& op, std::string_view itemText);

}  // namespace velmar
