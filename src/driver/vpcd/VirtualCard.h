// One emulated chip served as a virtual card to vsmartcard's vpcd: answers vpcd's controls
// (power off, power on, reset, answer to reset) and the chips' own commands, and keeps the
// chip in the seat state file that the simulated reader uses.
#pragma once

#include "driver/sim/EmulatedChip.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar::vpcd {

// One-byte payloads from vpcd.
namespace control {
inline constexpr std::uint8_t kPowerOff = 0x00;
inline constexpr std::uint8_t kPowerOn = 0x01;
inline constexpr std::uint8_t kReset = 0x02;
inline constexpr std::uint8_t kAnswerToReset = 0x04;
}  // namespace control

// Status words the card gives on its own account, not the chip's.
inline constexpr std::uint16_t kSwNotPowered = 0x6F00;
inline constexpr std::uint16_t kSwMemoryFailure = 0x6581;  // the chip changed but its file could not be kept

class VirtualCard {
public:
    VirtualCard(sim::EmulatedChip chip, std::string stateFile);

    // Loads the chip of a seat state file; when the file does not exist, a fresh chip of
    // newType is made and saved there. Nothing, with the cause in error, otherwise.
    static std::optional<VirtualCard> load(const std::string& stateFile, const chip::ChipType& newType,
                                           std::string& error);

    // The answer to one payload from vpcd; nothing for the controls that get none.
    std::optional<std::vector<std::uint8_t>> answer(std::span<const std::uint8_t> payload);

    // A dropped connection is a card taken out: it loses its power.
    void connectionLost();

    const sim::EmulatedChip& chip() const { return m_chip; }

    // The last problem worth telling the person who started the card, then cleared.
    std::string takeWarning();

private:
    std::vector<std::uint8_t> executeCommand(std::span<const std::uint8_t> bytes);
    bool save(std::string& error) const;

    sim::EmulatedChip m_chip;
    std::string m_stateFile;
    std::string m_warning;
};

}  // namespace velmar::vpcd
