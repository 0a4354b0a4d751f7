/*
 * Shared steps for commands that read a chip's user zones or program from a burn file. Failures
 * become a CommandError carrying the exit code and the text to show. A burn file is read and its
 * fields taken for programming, with a warning added if its shape is off; checkFileToProgram then
 * decides whether it may be used.
 */
#include "cli/ChipAccess.h"

#include "burnfile/BurnFileMessages.h"
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileRisks.h"
#include "burnfile/BurnFileShape.h"
#include "burnfile/BurnFileStore.h"
#include "cli/ExitCodes.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"

namespace velmar::cli {

std::array<std::string, kUserZoneLines> readUserZoneLines(ReaderDriver& driver)
{
    // Only a ChipReadError is turned into the reader's exit code; other exceptions pass through
    // unchanged.
    try {
        return readUserZoneImage(driver);
    } catch (const ChipReadError& error) {
        throw CommandError(exitcode::kReader, error.what());
    }
}

std::string burnFileReadError(const std::string& path, const FileReadFailure& failure)
{
    const OperatorText text = readFailureText(path, failure, kMaxBurnFileBytes);
    return text.details.empty() ? text.text : punct::parenthesised(text.text, text.details);
}

BurnFileInput readBurnFileToProgram(const std::string& path)
{
    BurnFileInput file;
    file.path = path;
    FileReadFailure failure;
    if (!readWholeFile(path, kMaxBurnFileBytes, file.bytes, failure))
        throw CommandError(exitcode::kUsage, burnFileReadError(path, failure));
    file.problems = checkBurnFileShape(file.bytes);
    // Needs the problems found just before, as they decide how the fields are taken.
    file.image = takeFieldsForProgramming(file.bytes, file.problems);
    return file;
}

BurnFileInput loadBurnFile(const std::string& path, Output& out)
{
    BurnFileInput file = readBurnFileToProgram(path);
    if (!file.problems.empty()) {
        const ShapeWarning warning = shapeWarning(file.problems);
        out.warning(punct::parenthesised(warning.text, warning.details));
    }
    return file;
}

// The tests run from shape to content, and the first that fails throws. The shape comes first
// because the later tests judge fields whose values depend on it.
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
    // The refusal lists only the risks that need confirmation. With three risks of which one needs
    // it, a call without the flag stops and names that one; with the flag, all three are shown as
    // warnings.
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
