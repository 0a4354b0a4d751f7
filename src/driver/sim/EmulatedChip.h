// One emulated chip: its configuration zone, fuse byte and user zones, answering the
// chips' own commands (T=0 form) with the datasheet's status words.
//
// What the model covers, and the choices made where the datasheets leave a point open
// (the README's section on the simulated reader repeats this table for operators):
//
// | Area                     | Modelled                                                     |
// |--------------------------|--------------------------------------------------------------|
// | Commands                 | B0 write user zone, B2 read user zone, B4 00 write config,   |
// |                          | B4 01 write fuse, B4 02 send checksum, B4 03 set user zone,  |
// |                          | B6 00 read config, B6 01 read fuse, B6 02 read checksum,     |
// |                          | B8 verify crypto, BA verify password. Others: 6D 00; an      |
// |                          | unknown P1 of B4/B6 (anti-tearing B4 08 included): 6B 00.    |
// | Status words             | 90 00, 62 00 (write waits for its checksum), 67 00 (length), |
// |                          | 69 00 (not allowed / wrong password or cryptogram), 6B 00    |
// |                          | (address, zone, fuse id or P1), 6D 00 (instruction).         |
// | Lengths                  | Writes 1..page size bytes, data length must equal P3; reads  |
// |                          | P3 bytes (0 = 256). A user-zone write that crosses a page    |
// |                          | boundary is refused (6B 00) rather than wrapped.             |
// | Power                    | Power on and off forget the presented password, the          |
// |                          | authentication, the encryption and a waiting write.          |
// | Passwords                | Eight sets of write and read password. One password is       |
// |                          | active at a time: every Verify Password replaces it, a wrong |
// |                          | one leaves none. The attempts counter is lowered before the  |
// |                          | comparison (4 trials FF EE CC 88 00; 8 with DCR bit 4 clear),|
// |                          | restored to FF by the right password; at 00 even the right   |
// |                          | password is refused.                                         |
// | Secure code              | Write password 7. Opens configuration writes (and reads of   |
// |                          | S, G and passwords) until PER; needed to blow fuses.         |
// | Configuration reads      | Free: ATR to issuer code, AAC and C, attempts counters,      |
// |                          | reserved bytes. S keys, G seeds: secure code, never after    |
// |                          | PER. Passwords: secure code before PER, or the set's own     |
// |                          | write password. A byte that may not be shown reads as the    |
// |                          | fuse byte, as in 2-wire mode, so that a full read succeeds.  |
// | Configuration writes     | All-or-nothing (69 00 when any byte is forbidden). ATR and   |
// |                          | fab code: secure code until FAB. Memory test zone: always    |
// |                          | free. CMC: secure code until CMA. Lot history, 0xF0-0xFF:    |
// |                          | never. Everything else: secure code until PER; a set's write |
// |                          | password may always rewrite its own two passwords.           |
// | Fuses                    | FAB (6), CMA (4), PER (0) in that order only, secure code    |
// |                          | needed; SEC (7) is the factory's (69 00). Blowing a blown    |
// |                          | fuse again is accepted and changes nothing. Fuse byte: bit 3 |
// |                          | SEC, 2 PER, 1 CMA, 0 FAB, 0 = blown; a new chip reads 07.    |
// | Chip type                | Kept apart from the ATR: rewriting the ATR changes neither   |
// |                          | the zone count nor the zone size.                            |
// | User zones: AR bits      | PM 7-6 (11 none, 10 write password for writes, 0x read or    |
// |                          | write password for reads, write password for writes), AM 5-4 |
// |                          | (11 none, 10 authentication for writes, 01 for both, 00 dual:|
// |                          | AK full, POK read and program-only), ER 3 (0: encryption     |
// |                          | mode with that key for reads and writes), WLM 2, MDF 1 (0:   |
// |                          | no writes ever), PGO 0 (0: bits only go 1 to 0). Password    |
// |                          | and authentication demands add up. Refused: 69 00; outside   |
// |                          | the zone: 6B 00.                                             |
// | Write-lock mode          | Byte 0 of every 8-byte page locks the page: bit i clear      |
// |                          | locks byte i (bit 0 the lock byte itself). A write touching  |
// |                          | a locked byte is refused whole; lock bits only go 1 to 0.    |
// | Program-only             | The new bits are ANDed into the old ones (no refusal).       |
// | Authentication           | Verify Crypto B8 0k (seed Gk) or 1k (session key Sk, only    |
// |                          | while authenticated with set k). AACk is lowered like a PAC  |
// |                          | before the check; at 00 the set is refused; DCR bit 5 clear: |
// |                          | not counted. Success: C' and S' written, AAC FF, the set     |
// |                          | authenticated (and encrypting with 1k). Failure: both modes  |
// |                          | dropped.                                                     |
// | Secure session           | After a successful Verify Crypto every user-zone and config  |
// |                          | transfer runs the cipher (see crypto/SecureTransfer.h: user- |
// |                          | zone transfers start with six zero steps, config transfers   |
// |                          | do not); passwords travel in their one-way form; Set User    |
// |                          | Zone steps the cipher once with the zone number, as the      |
// |                          | cipher authors' reference library does. Writes answer 62 00  |
// |                          | and wait for Send Checksum: the right MAC writes, a wrong    |
// |                          | one discards and ends the session; any other command         |
// |                          | discards a waiting write. Any refused command (a wrong       |
// |                          | password included: comparing it ran the cipher) ends the     |
// |                          | session; the host then asks for authentication again. Read   |
// |                          | Checksum (B6 02) returns the MAC and, with DCR bit 6 (UCR)   |
// |                          | set, ends the session, except in encryption mode with DCR    |
// |                          | bit 5 (UAT) clear; outside a session it answers 69 00.       |
// | Not modelled             | 2-wire mode and its chip addresses (DCR CS bits), DCR SME,   |
// |                          | PR bit 3, anti-tearing writes, checksums of writes outside a |
// |                          | session, page wrap-around, EEPROM wear and write timing      |
// |                          | (see TimingModel.h for an estimate).                         |
#pragma once

#include "driver/CardTransport.h"
#include "driver/ChipTypes.h"
#include "driver/crypto/SessionCipher.h"
#include "driver/sim/ChipSecurity.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmar::sim {

// The chip's own instruction bytes (CLA 00), apart from the host driver's on purpose: each
// side checks the other. System Write and System Read choose their action by P1.
namespace ins {
inline constexpr std::uint8_t kWriteUserZone = 0xB0;
inline constexpr std::uint8_t kReadUserZone = 0xB2;
inline constexpr std::uint8_t kSystemWrite = 0xB4;
inline constexpr std::uint8_t kSystemRead = 0xB6;
inline constexpr std::uint8_t kVerifyCrypto = 0xB8;
inline constexpr std::uint8_t kVerifyPassword = 0xBA;
namespace write {
inline constexpr std::uint8_t kConfig = 0x00;
inline constexpr std::uint8_t kFuse = 0x01;
inline constexpr std::uint8_t kChecksum = 0x02;
inline constexpr std::uint8_t kSetUserZone = 0x03;
}  // namespace write
namespace read {
inline constexpr std::uint8_t kConfig = 0x00;
inline constexpr std::uint8_t kFuse = 0x01;
inline constexpr std::uint8_t kChecksum = 0x02;
}  // namespace read
}  // namespace ins

namespace sw {
inline constexpr std::uint16_t kOk = 0x9000;
inline constexpr std::uint16_t kChecksumPending = 0x6200;
inline constexpr std::uint16_t kWrongLength = 0x6700;
inline constexpr std::uint16_t kNotAuthorised = 0x6900;
inline constexpr std::uint16_t kBadAddress = 0x6B00;
inline constexpr std::uint16_t kBadInstruction = 0x6D00;
}  // namespace sw

class EmulatedChip {
public:
    // A fresh chip of the type, as it leaves the factory: default ATR, fab code and lot
    // history, the type's secure code, every other byte 0xFF, and seeds G0 to G3 that the
    // default key byte gives for its Nc (see crypto/SeedDerivation.h).
    explicit EmulatedChip(const chip::ChipType& type);

    const chip::ChipType& type() const { return *m_type; }

    // Power-up reset: returns the answer to reset (configuration bytes 0x00 to 0x07).
    std::vector<std::uint8_t> powerOn();
    void powerOff();
    bool powered() const { return m_powered; }

    // Executes one command; *changed tells whether the chip's non-volatile memory changed.
    CardAnswer execute(const Apdu& command, bool* changed = nullptr);

    // What the chip's volatile security state is now (for tests and diagnostics).
    const SecurityState& security() const { return m_security; }

    // Direct access for the state file and for tests.
    std::array<std::uint8_t, 256>& config() { return m_config; }
    const std::array<std::uint8_t, 256>& config() const { return m_config; }
    std::uint8_t& fuses() { return m_security.fuses; }
    std::uint8_t fuses() const { return m_security.fuses; }
    std::vector<std::vector<std::uint8_t>>& userZones() { return m_userZones; }
    const std::vector<std::vector<std::uint8_t>>& userZones() const { return m_userZones; }

private:
    // A write that waits for its checksum.
    struct PendingWrite {
        int zone = -1;  // -1 for the configuration zone
        int address = 0;
        std::vector<std::uint8_t> bytes;
    };

    CardAnswer dispatch(const Apdu& command, bool& changed);
    CardAnswer readConfig(const Apdu& command);
    CardAnswer writeConfig(const Apdu& command, bool& changed);
    CardAnswer readUserZone(const Apdu& command);
    CardAnswer writeUserZone(const Apdu& command, bool& changed);
    CardAnswer selectUserZone(const Apdu& command);
    CardAnswer readFuses(const Apdu& command) const;
    CardAnswer writeFuse(const Apdu& command, bool& changed);
    CardAnswer verifyPassword(const Apdu& command, bool& changed);
    CardAnswer verifyCrypto(const Apdu& command, bool& changed);
    CardAnswer sendChecksum(const Apdu& command, bool& changed);
    CardAnswer readChecksum(const Apdu& command);

    // Turns the bytes of a write into plain bytes (through the session, if any) and either
    // writes them or keeps them waiting for their checksum. zone -1: configuration zone.
    CardAnswer finishWrite(int zone, int address, const std::vector<std::uint8_t>& travelling, bool programOnly,
                           bool& changed);
    void store(const PendingWrite& write);
    // Applies the zone's write-lock and program-only rules; false when a locked byte is hit.
    bool shapeUserZoneWrite(int zone, int address, std::vector<std::uint8_t>& bytes, bool programOnly) const;
    void endSession();
    void forgetVolatileState();
    bool eightTrials() const;
    std::uint8_t accessRegister(int zone) const;
    std::uint8_t passwordRegister(int zone) const;

    const chip::ChipType* m_type;
    std::array<std::uint8_t, 256> m_config{};
    std::vector<std::vector<std::uint8_t>> m_userZones;
    SecurityState m_security;
    std::optional<cipher::SessionCipher> m_session;  // present while authenticated
    std::optional<PendingWrite> m_pending;
    int m_selectedZone = 0;
    bool m_powered = false;
};

}  // namespace velmar::sim
