// One emulated chip: its configuration zone, fuse byte and user zones, answering the
// chips' own commands (T=0 form) with the datasheet's status words.
#pragma once

#include "driver/CardTransport.h"
#include "driver/sim/ChipTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmar::sim {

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
    // A fresh chip of the type, as it leaves the factory.
    explicit EmulatedChip(const ChipType& type);

    const ChipType& type() const { return *m_type; }

    // Power-up reset: returns the answer to reset (configuration bytes 0x00 to 0x07).
    std::vector<std::uint8_t> powerOn();
    void powerOff();
    bool powered() const { return m_powered; }

    // Executes one command; true when the chip's non-volatile memory changed.
    CardAnswer execute(const Apdu& command, bool* changed = nullptr);

    // Direct access for the state file and for tests.
    std::array<std::uint8_t, 256>& config() { return m_config; }
    const std::array<std::uint8_t, 256>& config() const { return m_config; }
    std::uint8_t& fuses() { return m_fuses; }
    std::uint8_t fuses() const { return m_fuses; }
    std::vector<std::vector<std::uint8_t>>& userZones() { return m_userZones; }
    const std::vector<std::vector<std::uint8_t>>& userZones() const { return m_userZones; }

private:
    CardAnswer readConfig(const Apdu& command) const;
    CardAnswer writeConfig(const Apdu& command, bool& changed);
    CardAnswer readUserZone(const Apdu& command) const;
    CardAnswer writeUserZone(const Apdu& command, bool& changed);
    CardAnswer writeFuse(std::uint8_t id, bool& changed);
    CardAnswer verifyPassword(const Apdu& command, bool& changed);

    const ChipType* m_type;
    std::array<std::uint8_t, 256> m_config{};
    std::uint8_t m_fuses = 0x07;  // SEC blown at the factory
    std::vector<std::vector<std::uint8_t>> m_userZones;
    int m_selectedZone = 0;
    bool m_powered = false;
};

}  // namespace velmar::sim
