// The main window's commands that talk to the reader directly: port, seat, power, presence.
#pragma once

#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <string>

namespace velmar {

// Open_Device; its result as "%02x" of its 32-bit value is the whole message.
void openPortCommand(ReaderDriver& driver, Operator& op);
// Close_Serial_Port(1); no message.
void closePortCommand(ReaderDriver& driver);
// SelectSeat(seat); the seat digit when it succeeded, otherwise the failure and its status.
void selectSeatCommand(ReaderDriver& driver, Operator& op, int seat);
// Chip_Power_On / Chip_Power_Off; no message.
void powerOnCommand(ReaderDriver& driver);
void powerOffCommand(ReaderDriver& driver);
// IfDevice: 0 "device ok", -4 "no device", anything else no message.
void testReaderCommand(ReaderDriver& driver, Operator& op);

// "%02x" of a 32-bit status: 0 -> "00", 5 -> "05", -1 -> "ffffffff".
std::string formatOpenDeviceResult(int result);

}  // namespace velmar
