#include "cli/Stopgap.h"

#include "cli/ExitCodes.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/Status.h"

#include <array>
#include <cstdio>

namespace velmar::cli::stopgap {

namespace {
constexpr int kProgressBar = 1169;

struct ZoneRead {
    std::uint8_t address;
    std::uint8_t length;
    int progressAfter;  // 0: none
};

constexpr std::array<ZoneRead, 15> kZoneReads{{
    {0x00, 16, 0}, {0x10, 16, 0}, {0x18, 8, 1},  {0x20, 8, 0},  {0x40, 16, 0},
    {0x50, 16, 0}, {0x60, 16, 2}, {0x70, 16, 0}, {0x80, 16, 0}, {0x90, 16, 0},
    {0xA0, 16, 0}, {0xB0, 16, 3}, {0xC0, 16, 0}, {0xD0, 16, 4}, {0xE0, 16, 5},
}};

std::string readName(std::uint8_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "Read_Config_Zone(0x%02x)", address);
    return text;
}
}  // namespace

void readConfigZone(ReaderDriver& driver, Operator& op, ConfigImage& image)
{
    op.progressRange(kProgressBar, 0, 5);
    op.progress(kProgressBar, 0);
    for (const ZoneRead& read : kZoneReads) {
        std::array<std::uint8_t, 16> buffer{};
        const int result = driver.Read_Config_Zone(read.address, read.length, 0, buffer.data());
        if (result != status::kOk) {
            op.progress(kProgressBar, 0);
            throw CommandError(exitcode::kReader, failureText(readName(read.address), result));
        }
        fillFieldsFromBytes(image, read.address, buffer.data(), read.length);
        if (read.progressAfter)
            op.progress(kProgressBar, read.progressAfter);
    }
    op.progress(kProgressBar, 0);
}

}  // namespace velmar::cli::stopgap

namespace velmar::cli::stopgap {

std::string burnFieldLabel(const BurnField& field)
{
    if (field.configField >= 0)
        return std::string(kConfigFields[static_cast<std::size_t>(field.configField)].label);
    return msg::kCliUserZone + std::to_string(field.userZone);
}

std::vector<std::string> burnFileShapeProblems(std::string_view text)
{
    std::vector<std::string> problems;
    auto problem = [&](int line, const std::string& what) {
        problems.push_back(msg::kCliLine + std::to_string(line) + msg::kCliLineSuffix + what);
    };
    if (const auto zero = text.find('\0'); zero != std::string_view::npos)
        problems.push_back(msg::kCliZeroByteAt + std::to_string(zero));
    const auto& layout = burnFileLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const BurnField& field = layout[i];
        const auto position = static_cast<std::size_t>(field.position);
        const auto width = static_cast<std::size_t>(field.width);
        const std::string name = burnFieldLabel(field);
        if (position >= text.size()) {
            problem(field.line, name + msg::kCliFieldMissing);
            continue;
        }
        const std::string_view value = text.substr(position, width);
        if (value.size() < width)
            problem(field.line, name + msg::kCliFieldCutShort);
        else if (!isHexText(value))
            problem(field.line, name + msg::kCliFieldNotHex);
        const bool lastOfLine = i + 1 == layout.size() || layout[i + 1].line != field.line;
        if (lastOfLine && position + width <= text.size() && text.substr(position + width, 2) != "\r\n")
            problem(field.line, msg::kCliLineEndMissing);
    }
    if (text.size() != static_cast<std::size_t>(kBurnFileFullSize))
        problems.push_back(msg::kCliFileSize + std::to_string(text.size()));
    return problems;
}

}  // namespace velmar::cli::stopgap
