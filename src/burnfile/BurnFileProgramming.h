// What a programming path may take from a burn file. Viewing takes any file by position;
// programming takes only a file whose fields the shape check can vouch for. A file whose
// only faults are its line ends (LF without CR, or no line end after the last line) is
// unambiguous: its fields are taken line by line, exactly as from its canonical form.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "burnfile/BurnFileShape.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// The first problem that stops programming, or nothing when the fields are unambiguous.
std::optional<ShapeProblem> programmingRefusal(const std::vector<ShapeProblem>& problems);

// The fields to program from a file with these problems: line by line when programmingRefusal
// finds nothing, otherwise by position (never to be programmed).
BurnImage takeFieldsForProgramming(std::string_view bytes, const std::vector<ShapeProblem>& problems);

// "烧录文件格式不对，不能烧录：第1行 复位应答：..." for the problem that stops programming.
std::string shapeRefusalText(const ShapeProblem& problem);

// The first user zone (0 to 3) whose text is not a full line of 64 hex digits, or nothing.
std::optional<int> incompleteUserZone(const BurnImage& image);

// "用户区也烧录需要烧录文件中 4 行完整的用户区数据（每行 64 位十六进制数）；用户区2不完整，..."
std::string incompleteUserZoneText(int zone);

}  // namespace velmar
