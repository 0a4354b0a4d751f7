/*
 * Converts a seat's state to line-based text and back. Formatting writes the type, the fault
 * settings and, for a seat with a chip, the fuses and every memory byte. Parsing builds a separate
 * state line by line, with the type line ahead of any chip line, while coverage records which
 * bytes were given. The caller's state is replaced only after the whole text has passed, so a
 * refused file leaves it as it was.
 */
#include "driver/sim/SeatStateFile.h"

#include "common/HexText.h"
#include "common/Messages.h"

#include <algorithm>
#include <vector>

#include <sstream>

namespace velmar::sim {

namespace {
constexpr int kBytesPerLine = 32;
constexpr char kRefuseWrites[] = "fault-refuse-writes";
constexpr char kFailReadsEvery[] = "fault-fail-reads-every";
constexpr char kLoseChipAfter[] = "fault-lose-chip-after";
constexpr char kHoldFuses[] = "fault-hold-fuses";

// Fills the text from the right, four bits at a time: 0x1a0 with four digits gives "01a0". Digits
// beyond the width are lost.
std::string hexWord(int value, int digits)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

// Takes one to four hex digits, so the value is at most 0xFFFF and stoi cannot overflow.
bool parseNumber(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 4 || !isHexText(text))
        return false;
    value = std::stoi(text, nullptr, 16);
    return true;
}

// Seven decimal digits always fit an int, so stoi cannot throw before the limit is compared. An
// excessive count is still stored in value; the parser discards its state on failure.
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
    out << kHoldFuses << " " << (faults.holdFuses ? "yes" : "no") << "\n";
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
    if (key == kHoldFuses)
        return parseYesNo(value, faults.holdFuses);
    return std::nullopt;
}
}  // namespace

// The output must stay readable by parseSeatState: a chip is written in full, since a file with
// some chip lines but not all bytes is refused.
std::string formatSeatState(const SeatState& state, int seat)
{
    std::ostringstream out;
    out << "# VelmarReader simulated chip in seat " << seat << "\n";
    // Faults belong to the seat rather than the chip, so an empty seat keeps them.
    if (!state.chip) {
        out << "type none\n";
        formatFaults(out, state.faults);
        return out.str();
    }
    const EmulatedChip& chip = *state.chip;
    out << "type " << chip.type().name << "\n";
    formatFaults(out, state.faults);
    out << "fuses " << hexWord(chip.fuses(), 2) << "\n";
    // Eight lines of 32 bytes, at addresses 00, 20 and so on up to e0.
    for (int address = 0; address < 256; address += kBytesPerLine) {
        const auto* bytes = chip.config().data() + address;
        out << "config " << hexWord(address, 2) << " " << toHex({bytes, kBytesPerLine}) << "\n";
    }
    for (std::size_t zone = 0; zone < chip.userZones().size(); ++zone) {
        const auto& data = chip.userZones()[zone];
        for (std::size_t address = 0; address < data.size(); address += kBytesPerLine) {
            // The zone number is decimal and the address hex: the third line of zone 1 starts with
            // "zone 1 0040".
            out << "zone " << zone << " " << hexWord(static_cast<int>(address), 4) << " "
                << toHex({data.data() + address, kBytesPerLine}) << "\n";
        }
    }
    return out.str();
}

namespace {
// Which bytes of a memory the file's lines have given so far.
class Coverage {
public:
    explicit Coverage(std::size_t size) : m_given(size, false) {}
    // False when some of the bytes were given before.
    bool give(std::size_t address, std::size_t count)
    {
        // The range must lie within the memory, which parseBytes checks first. On an overlap the
        // bytes before it stay marked, which does no harm because parsing then stops.
        for (std::size_t i = address; i < address + count; ++i) {
            if (m_given[i])
                return false;
            m_given[i] = true;
        }
        return true;
    }
    // The first address not given, or the size when every byte was.
    std::size_t firstMissing() const
    {
        std::size_t at = 0;
        while (at < m_given.size() && m_given[at])
            ++at;
        return at;
    }
    std::size_t size() const { return m_given.size(); }

private:
    std::vector<bool> m_given;
};

// Reads a seat file line by line; every refusal names the line.
class SeatFileParser {
public:
    bool parse(const std::string& text, SeatState& state, std::string* error);

private:
    bool fail(const std::string& what)
    {
        m_error = msg::kSimSeatLine + std::to_string(m_line) + msg::kSimSeatLineEnd + what;
        return false;
    }
    // For faults found after the last line, where no single line is to blame.
    bool failAtEnd(const std::string& what)
    {
        m_error = msg::kSimSeatAfterLastLine + what;
        return false;
    }
    bool parseLine(const std::string& line);
    bool parseType(std::istringstream& words);
    bool parseFuses(std::istringstream& words);
    bool parseBytes(const std::string& key, std::istringstream& words);
    bool checkComplete();

    SeatState m_parsed;
    bool m_typed = false;
    bool m_fusesGiven = false;
    // Tells a type line alone, which means a fresh chip, from a chip whose bytes must all be
    // given.
    bool m_anyChipLine = false;
    std::vector<std::string> m_faultKeys;
    // One entry per user zone, in zone order; empty until parseType has created a chip.
    std::vector<Coverage> m_zones;
    Coverage m_config{256};
    int m_line = 0;
    std::string m_error;
};

bool SeatFileParser::parseType(std::istringstream& words)
{
    std::string name;
    words >> name;
    if (m_typed)
        return fail(msg::kSimSeatTypeTwice);
    m_typed = true;
    // The seat counts as typed but has no chip, so a later fuses, config or zone line is refused.
    if (name == "none")
        return true;
    const chip::ChipType* type = chip::chipTypeByName(name);
    if (!type)
        return fail(msg::kSimSeatUnknownType + name);
    // Starts from a fresh chip. Its values remain if no chip line follows; otherwise the lines
    // must overwrite all of them.
    m_parsed.chip.emplace(*type);
    for (const auto& zone : m_parsed.chip->userZones())
        m_zones.emplace_back(zone.size());
    return true;
}

bool SeatFileParser::parseFuses(std::istringstream& words)
{
    std::string value;
    words >> value;
    int fuses = 0;
    // Exactly two digits are required: "07" is accepted, "7" is not.
    if (value.size() != 2 || !parseNumber(value, fuses))
        return fail(msg::kSimSeatBadFuses);
    if (m_fusesGiven)
        return fail(msg::kSimSeatKeyTwice + std::string("fuses"));
    m_fusesGiven = true;
    m_parsed.chip->fuses() = static_cast<std::uint8_t>(fuses);
    return true;
}

bool SeatFileParser::parseBytes(const std::string& key, std::istringstream& words)
{
    // -1 stands for the configuration zone, whose lines carry no zone number.
    int zone = -1;
    if (key == "zone") {
        std::string zoneText;
        words >> zoneText;
        // Zone numbers are written in decimal.
        if (zoneText.empty() || zoneText.size() > 2 || zoneText.find_first_not_of("0123456789") != std::string::npos)
            return fail(msg::kSimSeatBadZone);
        zone = std::stoi(zoneText);
        if (zone >= static_cast<int>(m_parsed.chip->userZones().size()))
            return fail(msg::kSimSeatBadZone);
    }
    std::string addressText, dataText, extra;
    words >> addressText >> dataText >> extra;
    int address = 0;
    const auto bytes = hexToBytes(dataText);
    // A line may hold any number of whole bytes, not just 32. The extra word catches anything
    // after the data, such as a space inside the hex digits.
    if (!parseNumber(addressText, address) || !bytes || bytes->empty() || dataText.size() % 2 != 0 || !extra.empty())
        return fail(msg::kSimSeatBadData);
    // For the configuration zone this wraps to a huge index, but both choices below test zone
    // first and do not use it.
    const auto index = static_cast<std::size_t>(zone);
    std::uint8_t* target = zone < 0 ? m_parsed.chip->config().data() : m_parsed.chip->userZones()[index].data();
    Coverage& coverage = zone < 0 ? m_config : m_zones[index];
    // Must come before the coverage and the copy, which do not check bounds: 32 bytes at f0 would
    // end at 240 + 32 = 272, past 256.
    if (static_cast<std::size_t>(address) + bytes->size() > coverage.size())
        return fail(msg::kSimSeatBeyondEnd);
    if (!coverage.give(static_cast<std::size_t>(address), bytes->size()))
        return fail(msg::kSimSeatOverlap);
    std::copy(bytes->begin(), bytes->end(), target + address);
    return true;
}

bool SeatFileParser::parseLine(const std::string& line)
{
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key.empty() || key[0] == '#')
        return true;
    if (key == "type")
        return parseType(words);
    // Fault lines are handled before the chip check, so they may stand before the type line or in
    // a file without a chip.
    if (key.rfind("fault-", 0) == 0) {
        std::string value;
        words >> value;
        // Two questions in one result: an empty optional means an unknown key, a false value a
        // known key with a bad value.
        const auto parsedFault = parseFault(key, value, m_parsed.faults);
        if (!parsedFault)
            return fail(msg::kSimSeatUnknownKey + key);
        if (!*parsedFault)
            return fail(msg::kSimSeatBadFault + key);
        // The repeated value has already been stored here, but the refusal discards the whole
        // parsed state.
        if (std::find(m_faultKeys.begin(), m_faultKeys.end(), key) != m_faultKeys.end())
            return fail(msg::kSimSeatKeyTwice + key);
        m_faultKeys.push_back(key);
        return true;
    }
    if (key != "fuses" && key != "config" && key != "zone")
        return fail(msg::kSimSeatUnknownKey + key);
    // Without a chip there is no memory to fill and no zone size to check against.
    if (!m_parsed.chip)
        return fail(msg::kSimSeatBeforeType + key);
    m_anyChipLine = true;
    return key == "fuses" ? parseFuses(words) : parseBytes(key, words);
}

// A chip is either given by its type line alone (a fresh chip) or with every byte.
bool SeatFileParser::checkComplete()
{
    if (!m_typed)
        return failAtEnd(msg::kSimSeatNoType);
    // An empty seat or a fresh chip needs no bytes. A single chip line is enough to demand the
    // fuses and all memories.
    if (!m_parsed.chip || !m_anyChipLine)
        return true;
    if (!m_fusesGiven)
        return failAtEnd(msg::kSimSeatFusesMissing);
    // Names the first gap: if the lines stop after the one at c0, the message ends in e0.
    if (const std::size_t missing = m_config.firstMissing(); missing < m_config.size())
        return failAtEnd(msg::kSimSeatConfigMissing + hexWord(static_cast<int>(missing), 2));
    for (std::size_t zone = 0; zone < m_zones.size(); ++zone) {
        if (const std::size_t missing = m_zones[zone].firstMissing(); missing < m_zones[zone].size())
            return failAtEnd(msg::kSimSeatZoneMissing + std::to_string(zone) + msg::kSimSeatZoneMissingAt +
                             hexWord(static_cast<int>(missing), 4));
    }
    return true;
}

bool SeatFileParser::parse(const std::string& text, SeatState& state, std::string* error)
{
    std::size_t start = 0;
    bool ok = true;
    // Stops at the first refusal, so m_line still holds the number of the line at fault. Empty
    // text skips the loop and fails in checkComplete for want of a type.
    while (ok && start < text.size()) {
        ++m_line;
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // Every line the tool writes ends in a line end: a file without one was cut short.
            ok = fail(msg::kSimSeatCutLine);
            break;
        }
        ok = parseLine(text.substr(start, end - start));
        start = end + 1;
    }
    if (ok)
        ok = checkComplete();
    if (!ok) {
        if (error)
            *error = m_error;
        return false;
    }
    // The one place where the caller's state changes. Moving empties the parser's copy, so a
    // parser serves a single text.
    state = std::move(m_parsed);
    return true;
}
}  // namespace

bool parseSeatState(const std::string& text, SeatState& state, std::string* error)
{
    SeatFileParser parser;
    return parser.parse(text, state, error);
}

}  // namespace velmar::sim
