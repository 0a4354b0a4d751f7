// The record database as velmar uses it: which one (--records, else the environment
// variable VELMAR_RECORDS, else the SQLite file in the data folder), the station's name
// (--station, else VELMAR_STATION, else the host name), and UTC times as text.
#pragma once

#include "cli/CommandLine.h"
#include "records/RecordStore.h"

#include <memory>
#include <optional>
#include <string>

namespace velmar::cli {

inline constexpr char kRecordsVariable[] = "VELMAR_RECORDS";
inline constexpr char kStationVariable[] = "VELMAR_STATION";

// Throws CommandError (a reader failure) when the database cannot be opened.
std::unique_ptr<records::RecordStore> openRecordsFor(const Invocation& call);

// Where the database is, when --records or the variable names it; nothing for the default.
std::optional<std::string> recordLocationFor(const Invocation& call);

std::string stationFor(const Invocation& call);

// "2026-12-16T18:40:00Z".
std::string utcText(long long unixTime);

// "YYYY-MM-DD" (midnight) or "YYYY-MM-DDTHH:MM:SSZ", as UTC; nothing for anything else.
std::optional<long long> parseUtc(const std::string& text);

}  // namespace velmar::cli
