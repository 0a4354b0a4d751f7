#include "driver/vpcd/VirtualCard.h"

#include "common/AtomicFile.h"
#include "driver/sim/SeatFileIo.h"

#include <cerrno>
#include <cstring>
#include <regex>
#include <sys/stat.h>
#include <utility>

namespace velmar::vpcd {

namespace {
constexpr std::size_t kHeaderLength = 4;  // CLA INS P1 P2; P3 and data follow
constexpr std::uint16_t kSwWrongLength = 0x6700;

// The seat named in a simulated reader's file name ("seat3.chip"), for the file's heading.
int seatOfFile(const std::string& path)
{
    static const std::regex seatFile(R"((^|/)seat([1-4])\.chip$)");
    std::smatch match;
    return std::regex_search(path, match, seatFile) ? match[2].str()[0] - '0' : 1;
}

std::vector<std::uint8_t> statusOnly(std::uint16_t sw)
{
    return {static_cast<std::uint8_t>(sw >> 8), static_cast<std::uint8_t>(sw)};
}
}  // namespace

VirtualCard::VirtualCard(sim::EmulatedChip chip, std::string stateFile)
    : m_chip(std::move(chip)), m_stateFile(std::move(stateFile))
{
}

std::optional<VirtualCard> VirtualCard::load(const std::string& stateFile, const chip::ChipType& newType,
                                             std::string& error)
{
    sim::SeatState state;
    switch (sim::readSeatFile(stateFile, state, &error)) {
    case sim::SeatFileRead::Missing: {
        VirtualCard card{sim::EmulatedChip(newType), stateFile};
        if (!card.save(error))
            return std::nullopt;
        return card;
    }
    case sim::SeatFileRead::Refused: return std::nullopt;
    case sim::SeatFileRead::Loaded: break;
    }
    if (!state.chip) {
        error = stateFile + ": the seat holds no chip";
        return std::nullopt;
    }
    return VirtualCard{std::move(*state.chip), stateFile};
}

bool VirtualCard::save(std::string& error) const
{
    sim::SeatState state;
    state.chip = m_chip;
    return sim::writeSeatFile(m_stateFile, state, seatOfFile(m_stateFile), Durability::Flushed, &error);
}

std::optional<std::vector<std::uint8_t>> VirtualCard::answer(std::span<const std::uint8_t> payload)
{
    if (payload.size() != 1)
        return executeCommand(payload);
    switch (payload[0]) {
    case control::kPowerOff: m_chip.powerOff(); return std::nullopt;
    case control::kPowerOn: m_chip.powerOn(); return std::nullopt;
    case control::kReset:
        m_chip.powerOff();
        m_chip.powerOn();
        return std::nullopt;
    case control::kAnswerToReset:
        // Asked at any time, also to see whether the card is still there: it is the
        // configuration's first eight bytes and powers nothing.
        return std::vector<std::uint8_t>(m_chip.config().begin(), m_chip.config().begin() + 8);
    default: m_warning = "unknown control byte " + std::to_string(payload[0]) + " ignored"; return std::nullopt;
    }
}

std::vector<std::uint8_t> VirtualCard::executeCommand(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderLength)
        return statusOnly(kSwWrongLength);
    if (!m_chip.powered())
        return statusOnly(kSwNotPowered);
    // The T=0 form: CLA INS P1 P2 P3 data. A read's P3 is the length it expects, a write's
    // the length of its data; a command of four bytes has P3 = 0.
    Apdu command{bytes[0], bytes[1], bytes[2], bytes[3], 0, {}};
    if (bytes.size() > kHeaderLength) {
        command.p3 = bytes[kHeaderLength];
        command.data.assign(bytes.begin() + kHeaderLength + 1, bytes.end());
    }
    bool changed = false;
    const CardAnswer answer = m_chip.execute(command, &changed);
    std::string error;
    if (changed && !save(error)) {
        m_warning = "cannot keep the chip in " + m_stateFile + ": " + error;
        return statusOnly(kSwMemoryFailure);
    }
    std::vector<std::uint8_t> response = answer.data;
    response.push_back(static_cast<std::uint8_t>(answer.sw >> 8));
    response.push_back(static_cast<std::uint8_t>(answer.sw));
    return response;
}

void VirtualCard::connectionLost()
{
    m_chip.powerOff();
}

std::string VirtualCard::takeWarning()
{
    return std::exchange(m_warning, {});
}

}  // namespace velmar::vpcd
