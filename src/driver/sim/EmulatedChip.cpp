#include "driver/sim/EmulatedChip.h"

#include <algorithm>

namespace velmar::sim {

namespace {
constexpr std::uint8_t kLotHistory[8] = {0x20, 0x26, 0x12, 0x16, 0x00, 0x00, 0x00, 0x01};
constexpr int kSecureCodeAddress = 0xE9;

CardAnswer status(std::uint16_t word)
{
    return CardAnswer{{}, word};
}
}  // namespace

EmulatedChip::EmulatedChip(const ChipType& type) : m_type(&type)
{
    m_config.fill(0xFF);
    std::copy(type.answerToReset.begin(), type.answerToReset.end(), m_config.begin());
    std::copy(type.fabCode.begin(), type.fabCode.end(), m_config.begin() + 0x08);
    std::copy(std::begin(kLotHistory), std::end(kLotHistory), m_config.begin() + 0x10);
    std::copy(type.secureCode.begin(), type.secureCode.end(), m_config.begin() + kSecureCodeAddress);
    m_userZones.assign(static_cast<std::size_t>(type.userZones),
                       std::vector<std::uint8_t>(static_cast<std::size_t>(type.zoneSize), 0xFF));
}

std::vector<std::uint8_t> EmulatedChip::powerOn()
{
    m_powered = true;
    m_selectedZone = 0;
    return {m_config.begin(), m_config.begin() + 8};
}

void EmulatedChip::powerOff()
{
    m_powered = false;
}

CardAnswer EmulatedChip::execute(const Apdu& command, bool* changed)
{
    bool dirty = false;
    CardAnswer answer = status(sw::kBadInstruction);
    if (command.cla != 0x00)
        answer = status(sw::kBadInstruction);
    else if (command.ins == 0xB6 && command.p1 == 0x00)
        answer = readConfig(command);
    else if (command.ins == 0xB6 && command.p1 == 0x01)
        answer = CardAnswer{{m_fuses}, sw::kOk};
    else if (command.ins == 0xB4 && command.p1 == 0x00)
        answer = writeConfig(command, dirty);
    else if (command.ins == 0xB4 && command.p1 == 0x01)
        answer = writeFuse(command.p2, dirty);
    else if (command.ins == 0xB4 && command.p1 == 0x03) {
        if (command.p2 < m_userZones.size()) {
            m_selectedZone = command.p2;
            answer = status(sw::kOk);
        } else {
            answer = status(sw::kBadAddress);
        }
    } else if (command.ins == 0xB2)
        answer = readUserZone(command);
    else if (command.ins == 0xB0)
        answer = writeUserZone(command, dirty);
    else if (command.ins == 0xBA)
        answer = verifyPassword(command, dirty);
    if (changed)
        *changed = dirty;
    return answer;
}

CardAnswer EmulatedChip::readConfig(const Apdu& command) const
{
    const int length = command.p3 == 0 ? 256 : command.p3;
    if (command.p2 + length > 256)
        return status(sw::kBadAddress);
    return CardAnswer{{m_config.begin() + command.p2, m_config.begin() + command.p2 + length}, sw::kOk};
}

CardAnswer EmulatedChip::writeConfig(const Apdu& command, bool& changed)
{
    if (command.data.size() != command.p3 || command.p3 == 0 || command.p3 > m_type->pageSize)
        return status(sw::kWrongLength);
    if (command.p2 + command.p3 > 256)
        return status(sw::kBadAddress);
    std::copy(command.data.begin(), command.data.end(), m_config.begin() + command.p2);
    changed = true;
    return status(sw::kOk);
}

CardAnswer EmulatedChip::readUserZone(const Apdu& command) const
{
    const int address = command.p1 << 8 | command.p2;
    const int length = command.p3 == 0 ? 256 : command.p3;
    const auto& zone = m_userZones[static_cast<std::size_t>(m_selectedZone)];
    if (address + length > static_cast<int>(zone.size()))
        return status(sw::kBadAddress);
    return CardAnswer{{zone.begin() + address, zone.begin() + address + length}, sw::kOk};
}

CardAnswer EmulatedChip::writeUserZone(const Apdu& command, bool& changed)
{
    const int address = command.p1 << 8 | command.p2;
    if (command.data.size() != command.p3 || command.p3 == 0 || command.p3 > m_type->pageSize)
        return status(sw::kWrongLength);
    auto& zone = m_userZones[static_cast<std::size_t>(m_selectedZone)];
    if (address + command.p3 > static_cast<int>(zone.size()))
        return status(sw::kBadAddress);
    std::copy(command.data.begin(), command.data.end(), zone.begin() + address);
    changed = true;
    return status(sw::kOk);
}

CardAnswer EmulatedChip::writeFuse(std::uint8_t id, bool& changed)
{
    const int bit = id == 0x06 ? 0 : id == 0x04 ? 1 : id == 0x00 ? 2 : -1;
    if (bit < 0)
        return status(sw::kBadAddress);
    m_fuses &= static_cast<std::uint8_t>(~(1u << bit));
    changed = true;
    return status(sw::kOk);
}

CardAnswer EmulatedChip::verifyPassword(const Apdu& command, bool& changed)
{
    if (command.data.size() != 3 || command.p3 != 3)
        return status(sw::kWrongLength);
    const int set = command.p1 & 0x07;
    const bool read = (command.p1 & 0x10) != 0;
    const int base = 0xB0 + 8 * set + (read ? 4 : 0);
    const bool match = std::equal(command.data.begin(), command.data.end(), m_config.begin() + base + 1);
    std::uint8_t& counter = m_config[static_cast<std::size_t>(base)];
    counter = match ? 0xFF : static_cast<std::uint8_t>(counter << 1);
    changed = true;
    return status(match ? sw::kOk : sw::kNotAuthorised);
}

}  // namespace velmar::sim
