/*
 * Answers access questions from an address or a zone's two registers together with the
 * SecurityState passed in, and keeps nothing between calls. For the configuration zone, areaOf
 * sorts the address into an area and each area has its own read and write rule. For a user zone,
 * decode splits the registers and verdict tests password, authentication and encryption in turn;
 * the first one that fails refuses the access.
 */
#include "driver/sim/ChipSecurity.h"

namespace velmar::sim {

namespace {
enum class Area {
    AnswerToReset,
    MemoryTest,
    ManufacturerCode,
    LotHistory,
    AccessControl,
    Cryptogram,
    SessionKey,
    Seed,
    AttemptsCounter,
    Password,
    Reserved
};

Area areaOf(int address)
{
    // The bounds rise, so each test relies on the ones before it having failed.
    if (address < 0x0A)
        return Area::AnswerToReset;  // answer to reset and fab code
    if (address < 0x0C)
        return Area::MemoryTest;
    if (address < 0x10)
        return Area::ManufacturerCode;
    if (address < 0x18)
        return Area::LotHistory;
    if (address < 0x50)
        return Area::AccessControl;  // DCR, Nc, AR/PR, their reserved tail, issuer code
    // Groups of 16 bytes, halved: 0x5A is 10 bytes into its group and so falls in the second half.
    if (address < 0x90)
        return (address - 0x50) % 16 < 8 ? Area::Cryptogram : Area::SessionKey;  // AACn and Cn, or Sn
    if (address < 0xB0)
        return Area::Seed;
    // Groups of four: a counter, then three password bytes, as 0xB0 and 0xB1 to 0xB3.
    if (address < 0xF0)
        return (address - 0xB0) % 4 == 0 ? Area::AttemptsCounter : Area::Password;
    return Area::Reserved;
}

int passwordSetOf(int address)
{
    // Holds only for 0xB0 to 0xEF, which gives sets 0 to 7: 0xE9 is 57 bytes in, and 57 / 8 is 7.
    return (address - 0xB0) / 8;
}

// The secure code opens the configuration zone until the PER fuse is blown.
bool secureCodeBeforePer(const SecurityState& s)
{
    return s.secureCode() && !s.blown(fuse::kPer);
}

bool ownPasswordSet(int address, const SecurityState& s)
{
    // A set's read password does not open the set, not even for reading.
    return s.writePassword && s.passwordSet == passwordSetOf(address);
}
}  // namespace

bool configByteReadable(int address, const SecurityState& s)
{
    switch (areaOf(address)) {
    case Area::SessionKey:
    case Area::Seed: return secureCodeBeforePer(s);
    // With PER blown the secure code still opens its own set, through the second test.
    case Area::Password: return secureCodeBeforePer(s) || ownPasswordSet(address, s);
    default: return true;
    }
}

bool configByteWritable(int address, const SecurityState& s)
{
    switch (areaOf(address)) {
    case Area::AnswerToReset: return s.secureCode() && !s.blown(fuse::kFab);
    case Area::MemoryTest: return true;
    case Area::ManufacturerCode: return s.secureCode() && !s.blown(fuse::kCma);
    case Area::LotHistory: return false;
    case Area::Password: return secureCodeBeforePer(s) || ownPasswordSet(address, s);
    case Area::Reserved: return false;
    // Registers, cryptograms, keys, seeds and counters all freeze once PER is blown.
    default: return secureCodeBeforePer(s);
    }
}

namespace {
struct Registers {
    int passwordMode;  // AR bits 7-6
    int authMode;      // AR bits 5-4
    bool encryptionRequired;
    int authKey;      // PR bits 7-6
    int programKey;   // PR bits 5-4
    int passwordSet;  // PR bits 2-0
};

Registers decode(std::uint8_t ar, std::uint8_t pr)
{
    // AR 0x57 gives password mode 1, authentication mode 1 and encryption required, since a clear
    // bit 3 asks for it; PR 0x41 gives keys 1 and 0 and password set 1.
    return Registers{ar >> 6, (ar >> 4) & 3, (ar & 0x08) == 0, pr >> 6, (pr >> 4) & 3, pr & 7};
}

constexpr int kNone = 3;        // PM or AM 11: no requirement
constexpr int kForWrites = 2;   // PM or AM 10: writes only
constexpr int kDualAccess = 0;  // AM 00: AK full access, POK read and program-only

bool passwordGranted(const Registers& r, bool write, const SecurityState& s)
{
    const bool needed = r.passwordMode != kNone && (write || r.passwordMode != kForWrites);
    if (!needed)
        return true;
    // Either password of the set opens reads, but writes need the write password. Set -1 matches
    // no register value.
    return s.passwordSet == r.passwordSet && (s.writePassword || !write);
}

ZoneVerdict verdict(std::uint8_t ar, std::uint8_t pr, bool write, const SecurityState& s)
{
    const Registers r = decode(ar, pr);
    if (!passwordGranted(r, write, s))
        return {};
    const bool withAuthKey = s.authenticatedSet == r.authKey;
    const bool withProgramKey = r.authMode == kDualAccess && !withAuthKey && s.authenticatedSet == r.programKey;
    const bool authNeeded = r.authMode != kNone && (write || r.authMode != kForWrites);
    if (authNeeded && !withAuthKey && !withProgramKey)
        return {};
    // The encrypted session must be under one of this zone's own keys, even where the
    // authentication mode asks for nothing.
    if (r.encryptionRequired && !(s.encryption && (withAuthKey || withProgramKey)))
        return {};
    ZoneVerdict result{true, false};
    if (write)
        result.programOnly = (ar & 0x01) == 0 || withProgramKey;
    return result;
}
}  // namespace

ZoneVerdict userZoneRead(std::uint8_t ar, std::uint8_t pr, const SecurityState& s)
{
    return verdict(ar, pr, false, s);
}

ZoneVerdict userZoneWrite(std::uint8_t ar, std::uint8_t pr, const SecurityState& s)
{
    if ((ar & 0x02) == 0)
        return {};  // modify forbidden: read-only for ever
    return verdict(ar, pr, true, s);
}

std::uint8_t counterAfterTrial(std::uint8_t counter, bool eightTrials)
{
    const unsigned shifted = static_cast<unsigned>(counter) << 1;
    // With four trials each half of the byte shifts by itself: 0xFF becomes 0x1FE, and the mask
    // 0xEE drops the carries and leaves 0xEE. A counter at 0 stays 0.
    return static_cast<std::uint8_t>(shifted & (eightTrials ? 0xFF : 0xEE));
}

}  // namespace velmar::sim
