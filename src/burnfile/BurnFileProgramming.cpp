/*
 * Sorts the shape check's problems into those that leave the fields certain and those that do not,
 * and takes the fields accordingly. The problem list must come from the same bytes:
 * programmingRefusal finds the first real obstacle in it, and takeFieldsForProgramming uses that
 * test to choose between rebuilding the line ends and reading the bytes as they stand. The user
 * zones are tested separately, on the finished image.
 */
#include "burnfile/BurnFileProgramming.h"

#include "burnfile/BurnFileMessages.h"
#include "common/HexText.h"
#include "common/Messages.h"

#include <algorithm>

namespace velmar {

namespace {
// LF alone, or the last line without any line end: the lines themselves are all there.
bool lineEndOnly(const ShapeProblem& problem)
{
    return problem.fault == ShapeFault::LineEndWithoutCR ||
           (problem.fault == ShapeFault::LineEndMissing && problem.line == kBurnFileLines);
}

// The text with CR LF after every line, whatever line end it had.
std::string withCanonicalLineEnds(std::string_view bytes)
{
    std::string text;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        // Drops the CR of a CR LF pair, so that the pair added below does not double it.
        if (end > start && bytes[end - 1] == '\r')
            --end;
        text.append(bytes.substr(start, end - start));
        text += "\r\n";
        start = next;
    }
    return text;
}
}  // namespace

std::optional<ShapeProblem> programmingRefusal(const std::vector<ShapeProblem>& problems)
{
    const auto found = std::find_if(problems.begin(), problems.end(),
                                    [](const ShapeProblem& problem) { return !lineEndOnly(problem); });
    if (found == problems.end())
        return std::nullopt;
    return *found;
}

BurnImage takeFieldsForProgramming(std::string_view bytes, const std::vector<ShapeProblem>& problems)
{
    if (problems.empty() || programmingRefusal(problems))
        return takeFieldsByPosition(bytes);
    // Read as they stand, LF-only lines would shift each later line by one more character: user
    // zone 0 would start at 441, not 466.
    return takeFieldsByPosition(withCanonicalLineEnds(bytes));
}

std::string shapeRefusalText(const ShapeProblem& problem)
{
    return fillPlaceholders(msg::kBurnFileShapeRefused, {describeShapeProblem(problem)});
}

std::optional<int> incompleteUserZone(const BurnImage& image)
{
    for (int zone = 0; zone < kUserZoneLines; ++zone) {
        const std::string& text = image.userZones[static_cast<std::size_t>(zone)];
        if (text.size() != kUserZoneWidth || !isHexText(text))
            return zone;
    }
    return std::nullopt;
}

std::string incompleteUserZoneText(int zone)
{
    return fillPlaceholders(msg::kUserZonesIncomplete, {std::to_string(zone)});
}

}  // namespace velmar
