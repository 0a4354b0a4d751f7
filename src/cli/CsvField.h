// One cell of a CSV file that velmar writes (record listings, job lists, closure reports).
#pragma once

#include <string>
#include <string_view>

namespace velmar::cli {

// The cell as a spreadsheet shows it and never runs it:
// - bytes that are not UTF-8 become U+FFFD;
// - a cell that begins with '=', '+', '-', '@', a tab or a carriage return, which a spreadsheet
//   takes for a formula, gets a single quote before it and is quoted; a cell of that one
//   character alone (the "-" that stands for no time or no yield) is no formula and stays;
// - quoted when it holds a comma, a quote or a line end, or begins or ends with a blank;
//   quotes doubled.
// Every cell is taken as free text: the program's own cells (counts, seats and row ids, never
// negative; serial numbers and digests in hex; times beginning with the year) never begin
// with one of those characters, so only names, readers, reasons and the like ever change.
std::string csvField(std::string_view text);

// The text with each byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);

}  // namespace velmar::cli
