// User-zone transfers shared by the user-zone dialog and the authentication demo: choosing a
// zone, reading a run of bytes as hex text and turning a write text into the bytes to send.
// Every size from the operator is checked against the transfer buffer before the reader is
// called, and every driver failure is reported with its status.
#pragma once

#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// The transfer buffer of one read or write, in bytes.
inline constexpr int kTransferBufferSize = 3000;

// True when neither is negative and address + length stays within the transfer buffer.
bool transferFits(int address, int length);

// Select_Zone(0, zone) for a zone 0..3; anything else selects nothing. A failure is reported.
bool selectUserZone(ReaderDriver& driver, Operator& op, int zone);

// Read_User_Zone(address, length, encrypted) under the wait cursor. The hex text of the bytes
// read (empty for length 0), or nothing when the request was refused or the read failed; the
// operator has been told why.
std::optional<std::string> readUserZoneText(ReaderDriver& driver, Operator& op, int address, int length,
                                            std::uint8_t encrypted);

// The bytes of a write text: one per whole pair of characters, a last odd character ignored.
// Nothing, after a message, when the text is longer than the buffer or a pair is not hex.
std::optional<std::vector<std::uint8_t>> writeTextBytes(Operator& op, std::string_view text);

// Small_Write_User_Zone(address, length, 0, 0, bytes of the text) under the wait cursor, then
// "write ok". The length counts the bytes sent; a length the text does not supply is refused.
bool smallWriteUserZoneText(ReaderDriver& driver, Operator& op, int address, int length, std::string_view text);

}  // namespace velmar
