// Times as the records and the chip log show them: UTC, to the second, in ISO 8601.
#pragma once

#include <optional>
#include <string>

namespace velmar {

// "2026-12-16T18:40:00Z".
std::string utcText(long long unixTime);

// "YYYY-MM-DD" (midnight) or "YYYY-MM-DDTHH:MM:SSZ", as UTC; nothing for anything else.
std::optional<long long> parseUtc(const std::string& text);

}  // namespace velmar
