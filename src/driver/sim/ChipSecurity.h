// The chip's security state that lives only while it is powered, and the rules that decide
// from it (and from the fuses and registers) who may read and write which byte.
#pragma once

#include "driver/ChipFacts.h"

#include <cstdint>

namespace velmar::sim {

// Fuse byte bits (1 intact, 0 blown).
namespace fuse {
inline constexpr std::uint8_t kFab = 0x01;
inline constexpr std::uint8_t kCma = 0x02;
inline constexpr std::uint8_t kPer = 0x04;
inline constexpr std::uint8_t kSec = 0x08;
}  // namespace fuse

// Fuse ids of the Write Fuses command.
namespace fuseId {
inline constexpr std::uint8_t kFab = 0x06;
inline constexpr std::uint8_t kCma = 0x04;
inline constexpr std::uint8_t kPer = 0x00;
inline constexpr std::uint8_t kSec = 0x07;
}  // namespace fuseId

inline constexpr int kSecureCodeSet = chip::kSecureCodeIndex;

struct SecurityState {
    int passwordSet = -1;        // set of the one password presented successfully, -1 none
    bool writePassword = false;  // that password is the set's write password
    int authenticatedSet = -1;   // key set of the last successful Verify Crypto, -1 none
    bool encryption = false;     // that Verify Crypto used the session key
    std::uint8_t fuses = 0x07;

    bool secureCode() const { return passwordSet == kSecureCodeSet && writePassword; }
    bool blown(std::uint8_t fuseBit) const { return (fuses & fuseBit) == 0; }
};

// Configuration zone: whether a byte may be read (otherwise the fuse byte stands in its
// place) and written (otherwise the whole write is refused).
bool configByteReadable(int address, const SecurityState& security);
bool configByteWritable(int address, const SecurityState& security);

// User zone: what the zone's access register (AR) and password register (PR) allow.
struct ZoneVerdict {
    bool allowed = false;
    bool programOnly = false;  // bits may only go from 1 to 0
};
ZoneVerdict userZoneRead(std::uint8_t ar, std::uint8_t pr, const SecurityState& security);
ZoneVerdict userZoneWrite(std::uint8_t ar, std::uint8_t pr, const SecurityState& security);
// Write-lock mode (AR bit 2 clear): 8-byte pages whose first byte locks them bit by bit.
inline bool writeLockMode(std::uint8_t ar)
{
    return (ar & 0x04) == 0;
}

// An attempts counter (PAC or AAC) after one more trial: four trials by default
// (FF EE CC 88 00), eight when the device configuration register asks for them
// (FF FE FC F8 F0 E0 C0 80 00).
std::uint8_t counterAfterTrial(std::uint8_t counter, bool eightTrials);

}  // namespace velmar::sim
