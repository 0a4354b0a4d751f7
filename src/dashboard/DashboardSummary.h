// What the dashboard page shows, as one JSON document: station and seat tiles, per job
// counts and first-pass yield, chips per hour, a Pareto of failure reasons and the seats
// that drift. Built from the record store's reads alone; nothing is written.
#pragma once

#include "records/RecordStore.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace velmar::dashboard {

inline constexpr long long kTileWindow = 3600;  // a seat gets a tile when it worked in this time
inline constexpr int kThroughputHours = 8;

struct SummaryQuery {
    std::optional<std::string> job{};  // the Pareto's and the drift's job; every job without
    std::optional<long long> since{};  // counts from this time; the start of today without
    long long now = 0;
};

// The start of the local day that time falls in.
long long startOfDay(long long time);

// Reasons are given in both languages ({"zh": ..., "en": ...}); the caller's language is
// left as it was. Throws RecordStoreError.
nlohmann::json summaryJson(records::RecordStore& store, const SummaryQuery& query);

}  // namespace velmar::dashboard
