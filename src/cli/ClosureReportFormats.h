// A job's closure report as text (for people and printing), JSON and CSV (for programs).
// Texts from the records (the job's name, stations, who closed it) are made safe: control
// characters shown as \xHH in the text and CSV, the job's name quoted in the text, CSV
// fields quoted with quotes doubled.
#pragma once

#include "cli/Json.h"
#include "production/JobClosureReport.h"

#include <string>
#include <vector>

namespace velmar::cli {

// The lines of the text report, the chain's last hash on the last one.
std::vector<std::string> closureReportLines(const production::ClosureReport& report);

json::Value closureReportJson(const production::ClosureReport& report);

// "field,station,seat,value" rows: one per figure, per seat figures with station and seat.
std::string closureReportCsv(const production::ClosureReport& report);

// The job's name as a file name: letters, digits, '.', '-' and '_' kept, anything else '_',
// then the start of the name's SHA-256 when anything was replaced, so that two names never
// share a file.
std::string reportFileStem(const std::string& job);

// "lot \"9\"\x1b": the name quoted, quotes and backslashes escaped, control characters as \xHH.
std::string quotedName(const std::string& name);

}  // namespace velmar::cli
