// The shape check: how a burn file departs from its canonical shape (29 lines, each field
// exactly its width of hex digits, CR LF after every line, 730 bytes, no zero byte).
// Readers still take fields by position whatever the shape; the check only tells.
#pragma once

#include "burnfile/BurnFileLayout.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

enum class ShapeFault {
    NotHexDigit,       // a character of a field is not 0-9, A-F or a-f
    LineShort,         // the line holds fewer characters than its fields' widths
    LineLong,          // the line holds more characters than its fields' widths
    LineEndWithoutCR,  // the line ends in LF alone
    LineEndWithoutLF,  // the line ends in CR alone
    LineEndMissing,    // the file ends right after the line's fields
    FileEnds,          // the file ends inside this line; the fields from here on are short or empty
    EmptyFile,         // no bytes at all
    ZeroByte,          // a zero byte ends the text that readers see
    TrailingBytes,     // bytes after the last line end, which no reader looks at
};

struct ShapeProblem {
    ShapeFault fault = ShapeFault::NotHexDigit;
    int line = 0;                 // 1 to 29; 0 for bytes after the last line
    int column = 0;               // 1-based within the line; 0 when none applies
    std::size_t position = 0;     // zero-based byte offset in the file
    int field = -1;               // index into burnFileLayout(); -1 when no field is concerned
    std::size_t expected = 0;     // LineShort/LineLong: the line's width; FileEnds: 730
    std::size_t found = 0;        // LineShort/LineLong: the line's length; FileEnds: the file's
                                  // size; TrailingBytes: how many
    unsigned char character = 0;  // NotHexDigit: the byte found
};

// Every problem, in the order of the file. Empty exactly when the file is canonical.
std::vector<ShapeProblem> checkBurnFileShape(std::string_view bytes);

// The field a problem concerns, or nothing.
std::optional<BurnField> shapeProblemField(const ShapeProblem& problem);

// A stable English identifier of the fault, for machine-readable output ("not-hex-digit", ...).
std::string_view shapeFaultName(ShapeFault fault);

// One line for the operator, in Chinese: "第1行 复位应答：本行只有 14 个字符，应为 16 个".
std::string describeShapeProblem(const ShapeProblem& problem);

// The warning shown after loading a file with problems: its text names the first problem,
// its details say that the fields were still taken by position and how many problems there are.
struct ShapeWarning {
    std::string text;
    std::string details;
};
ShapeWarning shapeWarning(const std::vector<ShapeProblem>& problems);

}  // namespace velmar
