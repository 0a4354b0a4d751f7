// The one table of driver status codes.
#pragma once

#include <string>
#include <string_view>

namespace velmar {

namespace status {
inline constexpr int kOk = 0;
inline constexpr int kPortNotOpen = -1;
inline constexpr int kNoChip = -2;  // the seat is empty
inline constexpr int kNotPowered = -3;
inline constexpr int kNoReader = -4;  // also IfDevice's "no reader"
inline constexpr int kBadArgument = -5;
inline constexpr int kNotAuthorised = -6;  // the chip answered 69 00
inline constexpr int kBadAddress = -7;     // 6B 00
inline constexpr int kWrongLength = -8;    // 67 00
inline constexpr int kBadCommand = -9;     // 6D 00
inline constexpr int kTransportError = -10;
inline constexpr int kNotSupported = -11;
inline constexpr int kCardRemoved = -12;
inline constexpr int kProtocolMismatch = -13;
inline constexpr int kStateSaveFailed = -14;   // the simulated chip could not keep its state
inline constexpr int kUnexpectedAnswer = -15;  // a status word the host does not know
inline constexpr int kReaderRemoved = -16;
inline constexpr int kNoSecureSession = -17;     // an encrypted transfer without encrypted authentication
inline constexpr int kAuthNotInitialised = -18;  // Authenticate_op before Init_Auth
inline constexpr int kNoService = -19;           // the smart-card service (pcscd) is not running
inline constexpr int kReaderBusy = -20;          // another program holds the reader
inline constexpr int kSessionEnded = -21;        // refused in a secure session, which ended with it
}  // namespace status

// What a status means, in words an operator understands.
std::string statusText(int status);

// "<operation> 失败：状态 <status>（<meaning>）" for a failing driver call.
std::string failureText(std::string_view operation, int status);

}  // namespace velmar
