// The chip's instruction bytes and status words as the host driver sends and reads them. The
// simulated chip spells its own (sim/EmulatedChip.h) on purpose: each side stays a witness of
// the other, so a wrong byte on one side fails the tests instead of agreeing with itself.
#pragma once

#include <cstdint>

namespace velmar {

// Instructions (CLA 00). System Write and System Read choose their action by P1.
namespace ins {
inline constexpr std::uint8_t kWriteUserZone = 0xB0;
inline constexpr std::uint8_t kReadUserZone = 0xB2;
inline constexpr std::uint8_t kSystemWrite = 0xB4;
inline constexpr std::uint8_t kSystemRead = 0xB6;
inline constexpr std::uint8_t kVerifyCrypto = 0xB8;
inline constexpr std::uint8_t kVerifyPassword = 0xBA;

namespace write {  // P1 of System Write
inline constexpr std::uint8_t kConfig = 0x00;
inline constexpr std::uint8_t kFuse = 0x01;
inline constexpr std::uint8_t kChecksum = 0x02;
inline constexpr std::uint8_t kSetUserZone = 0x03;
}  // namespace write

namespace read {  // P1 of System Read
inline constexpr std::uint8_t kConfig = 0x00;
inline constexpr std::uint8_t kFuse = 0x01;
inline constexpr std::uint8_t kChecksum = 0x02;
}  // namespace read
}  // namespace ins

// Status words.
namespace sw {
inline constexpr std::uint16_t kOk = 0x9000;
inline constexpr std::uint16_t kChecksumPending = 0x6200;  // a write in a session waits for its checksum
inline constexpr std::uint16_t kWrongLength = 0x6700;
inline constexpr std::uint16_t kNotAuthorised = 0x6900;
inline constexpr std::uint16_t kBadAddress = 0x6B00;
inline constexpr std::uint16_t kBadInstruction = 0x6D00;
}  // namespace sw

}  // namespace velmar
