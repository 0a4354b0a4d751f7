/*
 * Builds the JSON that the dashboard shows: seat tiles, job totals, hourly throughput, failure
 * reasons and drifting seats. summaryJson works out the time limits, queries the store and passes
 * the rows to a helper for each section; the helpers do not touch the store themselves. Closed
 * rows are loaded once, far enough back for both tiles and throughput, and each of these drops
 * what it does not need. Reason texts are rendered in both languages by switching the current
 * language and putting it back.
 */
#include "dashboard/DashboardSummary.h"

#include "common/Language.h"
#include "dashboard/SeatDrift.h"
#include "production/SerialNumber.h"
#include "records/ReasonCodes.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <utility>

namespace velmar::dashboard {

namespace {
using nlohmann::json;
using records::ChipRecord;

constexpr long long kHour = 3600;

// A text in both languages: what make() gives in each.
template <typename Make>
json bothLanguages(Make make)
{
    // make runs twice, once under each language, so it must follow the current language and have
    // no effect that would count double.
    const Language before = currentLanguage();
    setCurrentLanguage(Language::Chinese);
    std::string chinese = make();
    setCurrentLanguage(Language::English);
    std::string english = make();
    setCurrentLanguage(before);
    return {{"zh", std::move(chinese)}, {"en", std::move(english)}};
}

// Codes that cannot be rendered fall back to the stored text, which then stands the same under
// both languages.
json reasonJson(const records::Reason& codes, const std::string& text)
{
    return bothLanguages([&] { return records::renderReason(codes).value_or(text); });
}

struct Tile {
    std::optional<ChipRecord> last{};  // the seat's last closed row
    long long lastTime = 0;            // of any row, open or closed
    long long today = 0;
    bool working = false;
};

using SeatKey = std::pair<std::string, int>;

// Expects closed to be oldest first, since each row overwrites last. A seat with only an open row
// still gets a tile, with last empty.
std::map<SeatKey, Tile> tilesOf(const std::vector<ChipRecord>& closed, const std::vector<ChipRecord>& open,
                                const SummaryQuery& query)
{
    const long long today = startOfDay(query.now);
    std::map<SeatKey, Tile> tiles;
    for (const ChipRecord& record : closed) {
        Tile& tile = tiles[{record.station, record.seat}];
        tile.last = record;  // oldest first: the last one stays
        tile.lastTime = std::max(tile.lastTime, record.time);
        if (record.time >= today)
            ++tile.today;
    }
    for (const ChipRecord& record : open) {
        Tile& tile = tiles[{record.station, record.seat}];
        tile.working = true;
        tile.lastTime = std::max(tile.lastTime, record.time);
    }
    // The closed rows can reach back further than kTileWindow, so seats without a row inside it
    // are removed here.
    std::erase_if(tiles, [&](const auto& entry) { return entry.second.lastTime < query.now - kTileWindow; });
    return tiles;
}

json tileJson(const SeatKey& key, const Tile& tile, const std::vector<DriftingSeat>& drifting, long long now)
{
    json entry{{"station", key.first},      {"seat", key.second}, {"today", tile.today}, {"working", tile.working},
               {"lastTime", tile.lastTime}, {"result", nullptr},  {"reason", nullptr},   {"job", nullptr},
               {"idleSeconds", 0}};
    if (tile.last) {
        entry["result"] = records::stateName(tile.last->state);
        entry["job"] = tile.last->job;
        entry["reason"] = bothLanguages([&] { return records::shownReason(*tile.last); });
        // A working seat is not idle; the lower limit of 0 covers a row stamped later than now.
        entry["idleSeconds"] = tile.working ? 0 : std::max(0LL, now - tile.last->time);
    }
    entry["drift"] = std::any_of(drifting.begin(), drifting.end(), [&](const DriftingSeat& seat) {
        return seat.station == key.first && seat.seat == key.second;
    });
    return entry;
}

// Counts the Passed and Failed rows of each station by hour. A station with no such row since
// firstHour does not appear.
json throughputJson(const std::vector<ChipRecord>& closed, long long firstHour)
{
    json hours = json::array();
    for (int hour = 0; hour < kThroughputHours; ++hour)
        hours.push_back(firstHour + hour * kHour);
    std::map<std::string, std::vector<long long>> counts;
    for (const ChipRecord& record : closed) {
        if (record.time < firstHour ||
            (record.state != records::ChipState::Passed && record.state != records::ChipState::Failed))
            continue;
        // With firstHour 7200, a row at 11000 is 3800 seconds in and goes to slot 3800 / 3600 = 1.
        const auto hour = static_cast<std::size_t>((record.time - firstHour) / kHour);
        auto& station = counts.try_emplace(record.station, kThroughputHours, 0).first->second;
        // A row stamped after the last hour has no slot and is not counted.
        if (hour < station.size())
            ++station[hour];
    }
    json stations = json::array();
    for (const auto& [station, perHour] : counts)
        stations.push_back({{"station", station}, {"counts", perHour}});
    return {{"hours", std::move(hours)}, {"stations", std::move(stations)}};
}

json serialJson(const std::optional<std::uint64_t>& serial)
{
    return serial ? json(production::serialText(*serial)) : json(nullptr);
}

json jobsJson(const std::vector<records::JobTally>& tallies)
{
    json jobs = json::array();
    for (const records::JobTally& tally : tallies) {
        // For 50 chips with 2 first-pass failures the yield is 48 / 50 = 0.96; with no chips it
        // stays null, which avoids a division by zero.
        json yield = nullptr;
        if (tally.chips > 0)
            yield = static_cast<double>(tally.chips - tally.firstPassFailures) / static_cast<double>(tally.chips);
        jobs.push_back({{"job", tally.job},
                        {"passed", tally.passed},
                        {"failed", tally.failed},
                        {"unfinished", tally.unfinished},
                        {"firstSerial", serialJson(tally.firstSerial)},
                        {"lastSerial", serialJson(tally.lastSerial)},
                        {"chips", tally.chips},
                        {"firstPassFailures", tally.firstPassFailures},
                        {"firstPassYield", yield}});
    }
    return jobs;
}

// Reasons that read the same (a row with codes and an older one with the same text) count together.
json paretoJson(const std::vector<records::ReasonTally>& tallies)
{
    // The key is the text in both languages, so different codes merge only when they read the same
    // in each.
    std::vector<std::pair<json, long long>> reasons;
    for (const records::ReasonTally& tally : tallies) {
        json text = reasonJson(tally.codes, tally.text);
        const auto same = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return r.first == text; });
        if (same == reasons.end())
            reasons.emplace_back(std::move(text), tally.count);
        else
            same->second += tally.count;
    }
    // Merging can change the order, so the sort comes after it; equal counts keep the order in
    // which their reasons first appeared.
    std::stable_sort(reasons.begin(), reasons.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    json pareto = json::array();
    for (auto& [text, count] : reasons)
        pareto.push_back({{"reason", std::move(text)}, {"count", count}});
    return pareto;
}

json driftJson(const std::vector<DriftingSeat>& drifting)
{
    json seats = json::array();
    for (const DriftingSeat& seat : drifting)
        seats.push_back({{"station", seat.station},
                         {"seat", seat.seat},
                         {"failed", seat.failed},
                         {"failureRate", seat.failureRate},
                         {"othersFailureRate", seat.othersFailureRate}});
    return seats;
}
}  // namespace

long long startOfDay(long long time)
{
    const auto seconds = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // -1 lets mktime find out whether summer time holds at midnight; keeping the flag of the given
    // time could be an hour off on a day the clocks change.
    local.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&local));
}

json summaryJson(records::RecordStore& store, const SummaryQuery& query)
{
    const long long since = query.since.value_or(startOfDay(query.now));
    // Rounds down to a full hour, with the current hour as the last slot: at now = 100000 the hour
    // number is 27, so twelve slots would start at (27 - 11) * 3600 = 57600.
    const long long firstHour = (query.now / kHour - (kThroughputHours - 1)) * kHour;
    // Takes the earliest of the three limits, so that one list serves today's counts, the hourly
    // slots and the tiles.
    const long long windowStart = std::min({startOfDay(query.now), firstHour, query.now - kTileWindow});
    const std::vector<ChipRecord> closed = store.list({.since = windowStart});
    const std::vector<ChipRecord> open = store.unfinished({.since = query.now - kTileWindow});
    // The chosen job and since narrow the drift and the failure reasons; the job totals follow
    // since alone, and the throughput neither.
    const records::RecordFilter chosen{.job = query.job, .since = since};
    const std::vector<DriftingSeat> drifting = driftingSeats(store.seatTallies(chosen));

    json tiles = json::array();
    for (const auto& [key, tile] : tilesOf(closed, open, query))
        tiles.push_back(tileJson(key, tile, drifting, query.now));
    return {{"now", query.now},
            {"since", since},
            {"job", query.job ? json(*query.job) : json(nullptr)},
            {"tiles", std::move(tiles)},
            {"jobs", jobsJson(store.jobTallies(since))},
            {"throughput", throughputJson(closed, firstHour)},
            {"pareto", paretoJson(store.failureReasons(chosen))},
            {"drift", driftJson(drifting)}};
}

}  // namespace velmar::dashboard
