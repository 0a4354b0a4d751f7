// Any file content through taking fields by position and the shape check: no crash, fields
// never wider than the layout says, and "no problem" exactly for the canonical files.
#include "burnfile/BurnFileLayout.h"
#include "burnfile/BurnFileShape.h"
#include "common/HexText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace velmar;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Canonical: 730 bytes, every field its full width of hex digits, composing the fields gives
// the file back (so every line end is CR LF where it belongs).
bool isCanonical(std::string_view bytes, const BurnImage& image)
{
    if (bytes.size() != static_cast<std::size_t>(kBurnFileFullSize))
        return false;
    for (const BurnField& field : burnFileLayout()) {
        const std::string& text = burnFieldText(image, field);
        if (text.size() != static_cast<std::size_t>(field.width) || !isHexText(text))
            return false;
    }
    return composeBurnFile(image) == bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const BurnImage image = takeFieldsByPosition(bytes);
    require(image.config[ConfigFieldId::LotHistoryCode].empty());
    for (const BurnField& field : burnFileLayout()) {
        const std::string& text = burnFieldText(image, field);
        require(text.size() <= static_cast<std::size_t>(field.width));
        require(text.find('\0') == std::string::npos);
    }

    const std::vector<ShapeProblem> problems = checkBurnFileShape(bytes);
    require(problems.empty() == isCanonical(bytes, image));
    std::size_t previous = 0;
    for (const ShapeProblem& problem : problems) {
        require(problem.line >= 0 && problem.line <= kBurnFileLines);
        require(problem.position <= size && problem.position >= previous);
        require(problem.field >= -1 && problem.field < kBurnFieldCount);
        require(!describeShapeProblem(problem).empty());
        previous = problem.position;
    }
    if (!problems.empty())
        require(!shapeWarning(problems).text.empty());
    return 0;
}
