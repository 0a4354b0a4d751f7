// The main window's permanent status line: port, seat, power and chip type.
#pragma once

#include "driver/TrackedReaderDriver.h"

#include <string>

namespace velmar {

// "串口已打开 | 座子2 | 芯片已上电 | 芯片：AT88SC0104C".
std::string readerStatusText(const ReaderState& state);

}  // namespace velmar
