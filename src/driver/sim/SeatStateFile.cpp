#include "driver/sim/SeatStateFile.h"

#include "common/HexText.h"

#include <sstream>

namespace velmar::sim {

namespace {
constexpr int kBytesPerLine = 32;
constexpr char kRefuseWrites[] = "fault-refuse-writes";
constexpr char kFailReadsEvery[] = "fault-fail-reads-every";
constexpr char kLoseChipAfter[] = "fault-lose-chip-after";

std::string hexWord(int value, int digits)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

bool parseNumber(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 4 || !isHexText(text))
        return false;
    value = std::stoi(text, nullptr, 16);
    return true;
}

bool parseCount(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value <= kMaxFaultCount;
}

bool parseYesNo(const std::string& text, bool& value)
{
    if (text != "yes" && text != "no")
        return false;
    value = text == "yes";
    return true;
}

void formatFaults(std::ostringstream& out, const SeatFaults& faults)
{
    out << kRefuseWrites << " " << (faults.refuseWrites ? "yes" : "no") << "\n";
    out << kFailReadsEvery << " " << faults.failReadsEvery << "\n";
    out << kLoseChipAfter << " " << faults.loseChipAfter << "\n";
}

// Parses a fault key's value; nothing when the key is no fault key, else whether it parsed.
std::optional<bool> parseFault(const std::string& key, const std::string& value, SeatFaults& faults)
{
    if (key == kRefuseWrites)
        return parseYesNo(value, faults.refuseWrites);
    if (key == kFailReadsEvery)
        return parseCount(value, faults.failReadsEvery);
    if (key == kLoseChipAfter)
        return parseCount(value, faults.loseChipAfter);
    return std::nullopt;
}
}  // namespace

std::string formatSeatState(const SeatState& state, int seat)
{
    std::ostringstream out;
    out << "# VelmarReader simulated chip in seat " << seat << "\n";
    if (!state.chip) {
        out << "type none\n";
        formatFaults(out, state.faults);
        return out.str();
    }
    const EmulatedChip& chip = *state.chip;
    out << "type " << chip.type().name << "\n";
    formatFaults(out, state.faults);
    out << "fuses " << hexWord(chip.fuses(), 2) << "\n";
    for (int address = 0; address < 256; address += kBytesPerLine) {
        const auto* bytes = chip.config().data() + address;
        out << "config " << hexWord(address, 2) << " " << toHex({bytes, kBytesPerLine}) << "\n";
    }
    for (std::size_t zone = 0; zone < chip.userZones().size(); ++zone) {
        const auto& data = chip.userZones()[zone];
        for (std::size_t address = 0; address < data.size(); address += kBytesPerLine) {
            out << "zone " << zone << " " << hexWord(static_cast<int>(address), 4) << " "
                << toHex({data.data() + address, kBytesPerLine}) << "\n";
        }
    }
    return out.str();
}

bool parseSeatState(const std::string& text, SeatState& state, std::string* error)
{
    auto failAt = [&](int line, const std::string& what) {
        if (error)
            *error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    std::istringstream in(text);
    std::string line;
    int number = 0;
    SeatState parsed;
    bool typed = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "type") {
            std::string name;
            words >> name;
            typed = true;
            if (name == "none")
                continue;
            const ChipType* type = chipTypeByName(name);
            if (!type)
                return failAt(number, "unknown chip type " + name);
            parsed.chip.emplace(*type);
        } else if (key.rfind("fault-", 0) == 0) {
            std::string value;
            words >> value;
            if (const auto parsedFault = parseFault(key, value, parsed.faults); parsedFault && !*parsedFault)
                return failAt(number, "bad value for " + key);
        } else if (!parsed.chip) {
            if (key == "fuses" || key == "config" || key == "zone")
                return failAt(number, key + " before the chip type");
        } else if (key == "fuses") {
            std::string value;
            words >> value;
            int fuses = 0;
            if (value.size() != 2 || !parseNumber(value, fuses))
                return failAt(number, "bad fuse byte");
            parsed.chip->fuses() = static_cast<std::uint8_t>(fuses);
        } else if (key == "config" || key == "zone") {
            int zone = -1;
            if (key == "zone") {
                std::string zoneText;
                words >> zoneText;
                // Zone numbers are written in decimal.
                if (zoneText.empty() || zoneText.size() > 2 || zoneText.find_first_not_of("0123456789") != std::string::npos)
                    return failAt(number, "bad zone number");
                zone = std::stoi(zoneText);
                if (zone >= static_cast<int>(parsed.chip->userZones().size()))
                    return failAt(number, "bad zone number");
            }
            std::string addressText, dataText;
            words >> addressText >> dataText;
            int address = 0;
            const auto bytes = hexToBytes(dataText);
            if (!parseNumber(addressText, address) || !bytes || dataText.size() % 2 != 0)
                return failAt(number, "bad address or data");
            std::uint8_t* target = zone < 0 ? parsed.chip->config().data()
                                            : parsed.chip->userZones()[static_cast<std::size_t>(zone)].data();
            const std::size_t size = zone < 0 ? 256 : parsed.chip->userZones()[static_cast<std::size_t>(zone)].size();
            if (static_cast<std::size_t>(address) + bytes->size() > size)
                return failAt(number, "data beyond the end of the memory");
            std::copy(bytes->begin(), bytes->end(), target + address);
        }
        // Other keys belong to newer versions of the file and are kept out of the chip.
    }
    if (!typed)
        return failAt(number, "no chip type");
    state = std::move(parsed);
    return true;
}

}  // namespace velmar::sim
