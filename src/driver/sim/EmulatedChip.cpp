/*
 * Plays the card's side of the exchange in memory. Each command enters through execute, which
 * drops a stale waiting write, lets dispatch choose the handler and ends the session if the
 * command is refused. Handlers check lengths and addresses, then ask the ChipSecurity rules about
 * rights. Both kinds of write meet in finishWrite, which stores at once outside a session and
 * otherwise leaves the bytes in m_pending for the checksum. Memory and fuses outlast a power-off;
 * passwords, session and selected zone do not.
 */
#include "driver/sim/EmulatedChip.h"

#include "driver/crypto/SecureTransfer.h"
#include "driver/crypto/SeedDerivation.h"

#include <algorithm>

namespace velmar::sim {

namespace {
constexpr std::uint8_t kLotHistory[8] = {0x20, 0x26, 0x12, 0x16, 0x00, 0x00, 0x00, 0x01};
// The byte after set 7's attempts counter at 0xE8.
constexpr int kSecureCodeAddress = 0xE9;
constexpr int kNcAddress = 0x19;
constexpr int kSeedAddress = 0x90;
constexpr int kDeviceConfiguration = 0x18;

CardAnswer status(std::uint16_t word)
{
    return CardAnswer{{}, word};
}
}  // namespace

// Keeps a pointer to the type, which must therefore outlive the chip.
EmulatedChip::EmulatedChip(const chip::ChipType& type) : m_type(&type)
{
    // Comes first, as the copies below overwrite parts of it; what they leave out stays 0xFF.
    m_config.fill(0xFF);
    std::copy(type.answerToReset.begin(), type.answerToReset.end(), m_config.begin());
    std::copy(type.fabCode.begin(), type.fabCode.end(), m_config.begin() + 0x08);
    std::copy(std::begin(kLotHistory), std::end(kLotHistory), m_config.begin() + 0x10);
    std::copy(type.secureCode.begin(), type.secureCode.end(), m_config.begin() + kSecureCodeAddress);
    // The seed depends on the seven bytes from 0x19, which still hold the 0xFF of the fill, so
    // this has to follow it.
    const cipher::Block8 seed =
        cipher::deriveSeed(cipher::kDefaultGcKey, std::span<const std::uint8_t, 7>(m_config.data() + kNcAddress, 7));
    // The same seed goes to all four sets, at 0x90, 0x98, 0xA0 and 0xA8.
    for (int set = 0; set < 4; ++set)
        std::copy(seed.begin(), seed.end(), m_config.begin() + kSeedAddress + 8 * set);
    m_userZones.assign(static_cast<std::size_t>(type.userZones),
                       std::vector<std::uint8_t>(static_cast<std::size_t>(type.zoneSize), 0xFF));
}

std::vector<std::uint8_t> EmulatedChip::powerOn()
{
    // Done here as well as in powerOff, so that a power on without a power off before it is also a
    // full reset.
    forgetVolatileState();
    m_powered = true;
    return {m_config.begin(), m_config.begin() + 8};
}

void EmulatedChip::powerOff()
{
    forgetVolatileState();
    m_powered = false;
}

void EmulatedChip::forgetVolatileState()
{
    endSession();
    // The fields are cleared one by one because the fuses live in the same struct: assigning a
    // fresh SecurityState would make blown fuses intact again.
    m_security.passwordSet = -1;
    m_security.writePassword = false;
    m_selectedZone = 0;
}

// A presented password and the selected zone survive this; only what Verify Crypto set up, and a
// write waiting in that session, are lost.
void EmulatedChip::endSession()
{
    m_session.reset();
    m_pending.reset();
    m_security.authenticatedSet = -1;
    m_security.encryption = false;
}

bool EmulatedChip::eightTrials() const
{
    // A clear bit asks for eight, so a new chip, whose byte is 0xFF, allows four.
    return (m_config[kDeviceConfiguration] & 0x10) == 0;
}

std::uint8_t EmulatedChip::accessRegister(int zone) const
{
    // AR and PR lie in pairs: zone 3 has its AR at 0x26 and its PR at 0x27.
    return m_config[static_cast<std::size_t>(0x20 + 2 * zone)];
}

std::uint8_t EmulatedChip::passwordRegister(int zone) const
{
    return m_config[static_cast<std::size_t>(0x21 + 2 * zone)];
}

CardAnswer EmulatedChip::execute(const Apdu& command, bool* changed)
{
    bool dirty = false;
    // A waiting write lives only until the next command, which must be its checksum.
    const bool isChecksum = command.ins == ins::kSystemWrite && command.p1 == ins::write::kChecksum;
    if (!isChecksum)
        m_pending.reset();
    // Noted before the dispatch, since the command itself may start or end a session.
    const bool inSession = m_session.has_value();
    CardAnswer answer = dispatch(command, dirty);
    // A chip that refuses a command in a session (a wrong password included, whose
    // comparison ran its cipher) cannot be assumed to be in step any more: it resets its
    // security, and the host treats the session as over too.
    if (inSession && answer.sw != sw::kOk && answer.sw != sw::kChecksumPending)
        endSession();
    // A caller that does not care about changes to the memory or fuses may pass null.
    if (changed)
        *changed = dirty;
    return answer;
}

CardAnswer EmulatedChip::dispatch(const Apdu& command, bool& changed)
{
    if (command.cla != 0x00)
        return status(sw::kBadInstruction);
    switch (command.ins) {
    case ins::kWriteUserZone: return writeUserZone(command, changed);
    case ins::kReadUserZone: return readUserZone(command);
    case ins::kSystemWrite:
        switch (command.p1) {
        case ins::write::kConfig: return writeConfig(command, changed);
        case ins::write::kFuse: return writeFuse(command, changed);
        case ins::write::kChecksum: return sendChecksum(command, changed);
        case ins::write::kSetUserZone: return selectUserZone(command);
        // An unknown P1 counts as a bad address, while an unknown instruction byte has its own
        // status.
        default: return status(sw::kBadAddress);
        }
    case ins::kSystemRead:
        switch (command.p1) {
        case ins::read::kConfig: return readConfig(command);
        case ins::read::kFuse: return readFuses(command);
        case ins::read::kChecksum: return readChecksum(command);
        default: return status(sw::kBadAddress);
        }
    case ins::kVerifyCrypto: return verifyCrypto(command, changed);
    case ins::kVerifyPassword: return verifyPassword(command, changed);
    default: return status(sw::kBadInstruction);
    }
}

CardAnswer EmulatedChip::readConfig(const Apdu& command)
{
    // P3 is one byte, so 0 stands for 256; here that fits only from address 0.
    const int length = command.p3 == 0 ? 256 : command.p3;
    if (command.p2 + length > 256)
        return status(sw::kBadAddress);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(length));
    for (int address = command.p2; address < command.p2 + length; ++address)
        bytes.push_back(configByteReadable(address, m_security) ? m_config[static_cast<std::size_t>(address)]
                                                                : m_security.fuses);
    // Sealing comes after the substitution, so a hidden byte does not reach the cipher or the
    // host. It also runs when the session is not encrypted.
    if (m_session)
        bytes =
            cipher::sealTransfer(*m_session, cipher::TransferZone::Config, m_security.encryption, command.p2, bytes);
    return CardAnswer{std::move(bytes), sw::kOk};
}

CardAnswer EmulatedChip::writeConfig(const Apdu& command, bool& changed)
{
    // Unlike in a read, P3 of 0 does not mean 256 here but is refused.
    if (command.data.size() != command.p3 || command.p3 == 0 || command.p3 > m_type->pageSize)
        return status(sw::kWrongLength);
    if (command.p2 + command.p3 > 256)
        return status(sw::kBadAddress);
    // Every byte is checked before anything is stored: two bytes at 0x0F are refused whole,
    // because 0x10 lies in the lot history.
    for (int address = command.p2; address < command.p2 + command.p3; ++address) {
        if (!configByteWritable(address, m_security))
            return status(sw::kNotAuthorised);
    }
    // Zone -1 stands for the configuration zone from here through store.
    return finishWrite(-1, command.p2, command.data, false, changed);
}

CardAnswer EmulatedChip::readUserZone(const Apdu& command)
{
    // P1 is the high byte: 0x01 and 0x20 address byte 0x120.
    const int address = command.p1 << 8 | command.p2;
    const int length = command.p3 == 0 ? 256 : command.p3;
    const auto& zone = m_userZones[static_cast<std::size_t>(m_selectedZone)];
    if (address + length > static_cast<int>(zone.size()))
        return status(sw::kBadAddress);
    if (!userZoneRead(accessRegister(m_selectedZone), passwordRegister(m_selectedZone), m_security).allowed)
        return status(sw::kNotAuthorised);
    std::vector<std::uint8_t> bytes(zone.begin() + address, zone.begin() + address + length);
    if (m_session)
        bytes = cipher::sealTransfer(*m_session, cipher::TransferZone::User, m_security.encryption, address, bytes);
    return CardAnswer{std::move(bytes), sw::kOk};
}

CardAnswer EmulatedChip::writeUserZone(const Apdu& command, bool& changed)
{
    const int address = command.p1 << 8 | command.p2;
    const int length = command.p3;
    if (command.data.size() != command.p3 || length == 0 || length > m_type->pageSize)
        return status(sw::kWrongLength);
    const auto& zone = m_userZones[static_cast<std::size_t>(m_selectedZone)];
    if (address + length > static_cast<int>(zone.size()))
        return status(sw::kBadAddress);
    // First and last byte must share a page: with 16-byte pages, 4 bytes at 14 end at 17, and
    // pages 0 and 1 differ.
    if (address / m_type->pageSize != (address + length - 1) / m_type->pageSize)
        return status(sw::kBadAddress);
    const ZoneVerdict verdict =
        userZoneWrite(accessRegister(m_selectedZone), passwordRegister(m_selectedZone), m_security);
    if (!verdict.allowed)
        return status(sw::kNotAuthorised);
    return finishWrite(m_selectedZone, address, command.data, verdict.programOnly, changed);
}

CardAnswer EmulatedChip::finishWrite(int zone, int address, const std::vector<std::uint8_t>& travelling,
                                     bool programOnly, bool& changed)
{
    // The cipher advances only when the command is taken; a refusal ends the session anyway.
    std::optional<cipher::SessionCipher> advanced = m_session;
    std::vector<std::uint8_t> plain = travelling;
    if (advanced) {
        const auto kind = zone < 0 ? cipher::TransferZone::Config : cipher::TransferZone::User;
        plain = cipher::openTransfer(*advanced, kind, m_security.encryption, address, travelling);
    }
    // Needs the opened bytes, as locks and program-only bits work on plain values. On refusal
    // m_session has not moved, and execute then ends it.
    if (zone >= 0 && !shapeUserZoneWrite(zone, address, plain, programOnly))
        return status(sw::kNotAuthorised);
    PendingWrite write{zone, address, std::move(plain)};
    // In a session nothing is stored yet and changed stays as it was. The waiting bytes are
    // already decrypted and shaped, and execute does not take this status for a refusal.
    if (advanced) {
        m_session = advanced;
        m_pending = std::move(write);
        return status(sw::kChecksumPending);
    }
    store(write);
    changed = true;
    return status(sw::kOk);
}

bool EmulatedChip::shapeUserZoneWrite(int zone, int address, std::vector<std::uint8_t>& bytes, bool programOnly) const
{
    const auto& data = m_userZones[static_cast<std::size_t>(zone)];
    const bool locking = writeLockMode(accessRegister(zone));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int at = address + static_cast<int>(i);
        // The page's first byte holds one bit for each of its 8 bytes, 0 meaning locked. For
        // address 0x0B that is bit 3 of the byte at 0x08, so a lock byte of 0xF7 refuses the
        // write. The stored lock byte counts, not one arriving in the same write.
        const std::uint8_t lockByte = data[static_cast<std::size_t>(at & ~7)];
        if (locking && ((lockByte >> (at & 7)) & 1) == 0)
            return false;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int at = address + static_cast<int>(i);
        // ANDing lets bits go only from 1 to 0: 0xF0 written over 0x3C leaves 0x30. Lock bytes get
        // this even without program-only, so a lock once set cannot be lifted by a later write.
        if (programOnly || (locking && (at & 7) == 0))
            bytes[i] &= data[static_cast<std::size_t>(at)];
    }
    return true;
}

// Checks nothing: range, rights and locks must have been settled before the write was built.
void EmulatedChip::store(const PendingWrite& write)
{
    std::uint8_t* target = write.zone < 0 ? m_config.data() : m_userZones[static_cast<std::size_t>(write.zone)].data();
    std::copy(write.bytes.begin(), write.bytes.end(), target + write.address);
}

CardAnswer EmulatedChip::selectUserZone(const Apdu& command)
{
    // Only the zone's existence is checked here; its access rules are applied at each read or
    // write.
    if (command.p2 >= m_userZones.size())
        return status(sw::kBadAddress);
    m_selectedZone = command.p2;
    // The session's cipher is told as well, to stay in step with the host.
    if (m_session)
        m_session->selectZone(command.p2);
    return status(sw::kOk);
}

CardAnswer EmulatedChip::readFuses(const Apdu& command) const
{
    if (command.p3 != 1)
        return status(sw::kWrongLength);
    // Open to all without a password, and sent unsealed even in a session.
    return CardAnswer{{m_security.fuses}, sw::kOk};
}

CardAnswer EmulatedChip::writeFuse(const Apdu& command, bool& changed)
{
    if (command.p3 != 0 || !command.data.empty())
        return status(sw::kWrongLength);
    // The command's ids are not the bits: id 0x04 is CMA, whose bit is 0x02.
    std::uint8_t bit = 0;
    std::uint8_t blownFirst = 0;  // the fuse that must already be blown
    switch (command.p2) {
    case fuseId::kFab: bit = fuse::kFab; break;
    case fuseId::kCma:
        bit = fuse::kCma;
        blownFirst = fuse::kFab;
        break;
    case fuseId::kPer:
        bit = fuse::kPer;
        blownFirst = fuse::kCma;
        break;
    case fuseId::kSec: return status(sw::kNotAuthorised);  // the factory's own
    default: return status(sw::kBadAddress);
    }
    if (!m_security.secureCode())
        return status(sw::kNotAuthorised);
    // Fixes the order FAB, CMA, PER, so the fuse byte goes from 0x07 to 0x06, 0x04 and 0x00.
    if (blownFirst != 0 && !m_security.blown(blownFirst))
        return status(sw::kNotAuthorised);
    // Blowing a fuse again succeeds but reports no change.
    if (!m_security.blown(bit)) {
        m_security.fuses = static_cast<std::uint8_t>(m_security.fuses & ~bit);
        changed = true;
    }
    return status(sw::kOk);
}

}  // namespace velmar::sim
