// The steps of the authentication demo, one driver call each (the configuration read makes
// two). Each step takes what it needs from the demo state and leaves its result there; a
// failing call is reported with its status and leaves the state as it was.
#pragma once

#include "authdemo/DemoState.h"
#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::demo {

// Choosing a set in the dialog's combos; out-of-range values are ignored.
void choosePasswordSet(DemoState& state, int set);
void chooseAuthenticationSet(DemoState& state, int set);

// "密文校验": Verify_Password(password set, 1, password). The password must be 6 hex digits;
// a shorter one is refused before the chip sees it. The outcome is told with the set's
// attempts counter whenever the chip answered. Never shows the password.
bool verifyPassword(ReaderDriver& driver, Operator& op, const DemoState& state, std::string_view password);

// "读配置区": Ci from the set's address (8 bytes), then Nc from 0x19 (7 bytes). Stops at the
// first failure.
struct ConfigurationRead {
    bool ci = false;
    bool nc = false;
};
ConfigurationRead readConfiguration(ReaderDriver& driver, Operator& op, DemoState& state);

// "计算Gc": ComputeGc(key, Nc). A demonstration, not protection: with a one-byte key there
// are only 256 candidate seeds for a chip whose Nc anyone can read.
bool computeGc(ReaderDriver& driver, Operator& op, DemoState& state, std::uint8_t key);

// "计算Gc" with a master key file: Gc = the first 8 bytes of HMAC-SHA-256(master key of the
// authentication set, Nc), computed here, the key read from the file for this one call. A
// file that is refused, or that has no key for the set, is told of and leaves Gc as it was.
bool computeGcFromMasterKey(Operator& op, DemoState& state, const std::string& keyFile);

// First "初始化": Q0 := host challenge; Init_Auth(Ci, Gc, Q0).
bool initAuthentication(ReaderDriver& driver, Operator& op, DemoState& state);

// "认证": Authenticate_op(set, Q0) -> Q1, Q2, Q3.
bool authenticate(ReaderDriver& driver, Operator& op, DemoState& state);

// Second "初始化": Q0 := host challenge; Init_Auth(Q2, Q3, Q0).
bool initEncryptedAuthentication(ReaderDriver& driver, Operator& op, DemoState& state);

// "加密认证": Authenticate_op(16 + set, Q0) -> new Q1, new Q2, new Q3.
bool encryptedAuthenticate(ReaderDriver& driver, Operator& op, DemoState& state);

// "软复位": Reset_Crypto.
bool softReset(ReaderDriver& driver, Operator& op);

// "读AAC0": the set's attempts counter, read with the encrypted flag.
std::optional<std::uint8_t> readAttemptsCounter(ReaderDriver& driver, Operator& op, const DemoState& state);

// "写用户区": Write_User_Zone(address, bytes of the text, 1, 0) under the wait cursor, then
// "write ok". The length box plays no part: the text says how many bytes go.
bool encryptedWriteUserZoneText(ReaderDriver& driver, Operator& op, int address, std::string_view text);

}  // namespace velmar::demo
