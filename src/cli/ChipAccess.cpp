#include "cli/ChipAccess.h"

#include "burnfile/BurnFileMessages.h"
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileRisks.h"
#include "burnfile/BurnFileShape.h"
#include "burnfile/BurnFileStore.h"
#include "cli/ExitCodes.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"

namespace velmar::cli {

namespace {
constexpr std::uint16_t kUserZoneLineBytes = chip::kBurnUserZoneBytes;
}  // namespace

std::array<std::string, kUserZoneLines> readUserZoneLines(ReaderDriver& driver)
{
    std::array<std::string, kUserZoneLines> lines;
    CheckedReader reader(driver);
    for (int zone = 0; zone < kUserZoneLines; ++zone) {
        const std::string zoneNumber = std::to_string(zone);
        std::array<std::uint8_t, kUserZoneLineBytes> bytes{};
        if (reader.naming(zoneNumber).Select_Zone(0, static_cast<std::uint8_t>(zone)) != status::kOk ||
            reader.naming(zoneNumber).Read_User_Zone(0, kUserZoneLineBytes, 0, bytes.data()) != status::kOk)
            throw CommandError(exitcode::kReader, reader.lastFailure());
        lines[static_cast<std::size_t>(zone)] = toHex(bytes);
    }
    return lines;
}

std::string burnFileReadError(const std::string& path, const FileReadFailure& failure)
{
    const OperatorText text = readFailureText(path, failure, kMaxBurnFileBytes);
    return text.details.empty() ? text.text : text.text + msg::kOpenParenthesis + text.details + msg::kCloseParenthesis;
}

BurnFileInput loadBurnFile(const std::string& path, Output& out)
{
    BurnFileInput file;
    file.path = path;
    FileReadFailure failure;
    if (!readWholeFile(path, kMaxBurnFileBytes, file.bytes, failure))
        throw CommandError(exitcode::kUsage, burnFileReadError(path, failure));
    file.problems = checkBurnFileShape(file.bytes);
    file.image = takeFieldsForProgramming(file.bytes, file.problems);
    if (!file.problems.empty()) {
        const ShapeWarning warning = shapeWarning(file.problems);
        out.warning(warning.text + msg::kOpenParenthesis + warning.details + msg::kCloseParenthesis);
    }
    return file;
}

void checkFileToProgram(const BurnFileInput& file, const Invocation& call, Output& out, bool userZones)
{
    if (const auto problem = programmingRefusal(file.problems))
        throw CommandError(exitcode::kUsage, shapeRefusalText(*problem));
    if (userZones) {
        if (const auto zone = incompleteUserZone(file.image))
            throw CommandError(exitcode::kUsage, incompleteUserZoneText(*zone));
    }
    const std::vector<BurnRisk> risks = checkBurnFileRisks(file.image.config);
    const bool accepted = call.has("--accept-risks");
    if (anyNeedsConfirmation(risks) && !accepted) {
        std::string text = msg::kCliRisksNeedFlag;
        for (const BurnRisk& risk : risks)
            if (risk.needsConfirmation())
                text += "\n  " + describeBurnRisk(risk);
        throw CommandError(exitcode::kUsage, text);
    }
    for (const BurnRisk& risk : risks)
        out.warning(describeBurnRisk(risk));
}

}  // namespace velmar::cli
