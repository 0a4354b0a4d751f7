/*
 * Counts chips, seats and failure reasons in the database for the dashboard. Each select function
 * turns its filter into SQL conditions with numbered parameters, runs its grouped statement and
 * copies the rows into tallies. The job tallies join two results by job name: the row counts, and
 * the chip counts from firstPass(), which treats repeated rows of one chip as one.
 */
#include "records/DashboardReads.h"

#include <map>
#include <string>

namespace velmar::records {

namespace {
long long number(const std::optional<std::string>& text)
{
    return text ? std::stoll(*text) : 0;
}

// MIN and MAX give null when no row of the job has a serial number, and that must stay apart from
// serial 0.
std::optional<std::uint64_t> serialOf(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return static_cast<std::uint64_t>(std::stoll(*text));
}

// " AND job = $n AND time >= $m" for what the filter sets, its values added to parameters.
std::string conditionsOf(const RecordFilter& filter, std::vector<SqlValue>& parameters)
{
    // The value is added first, so the list's new size is its parameter number: job and since give
    // $1 and $2, since alone gives $1. The text starts with AND, so the statement must already
    // have a WHERE condition. Only job and since are used; the filter's nc, serial and id have no
    // effect here.
    std::string sql;
    if (filter.job) {
        parameters.emplace_back(*filter.job);
        sql += " AND job = $" + std::to_string(parameters.size());
    }
    if (filter.since) {
        parameters.emplace_back(*filter.since);
        sql += " AND time >= $" + std::to_string(parameters.size());
    }
    return sql;
}

// Per job: the chips that passed or failed, and those with a failed row.
std::map<std::string, std::pair<long long, long long>> firstPass(SqlConnection& sql, const RecordFilter& filter)
{
    std::vector<SqlValue> parameters;
    const std::string conditions = conditionsOf(filter, parameters);
    std::map<std::string, std::pair<long long, long long>> result;
    // The inner SELECT makes one row per chip and job, known by its Nc and lot history code in
    // lower case. A row lacking either stands for a chip of its own, under its id. A chip that
    // failed once and then passed gives two rows but one chip with failures = 1, so it adds 1 to
    // both counts. With since set, a failure before that time is not seen.
    for (const SqlRow& row :
         sql.query("SELECT job, COUNT(*), SUM(CASE WHEN failures > 0 THEN 1 ELSE 0 END) FROM (SELECT job, CASE WHEN nc "
                   "IS NOT NULL AND lot_history_code IS NOT NULL THEN LOWER(nc) || '/' || LOWER(lot_history_code) ELSE "
                   "CAST(id AS TEXT) END AS chip, SUM(CASE WHEN state = 'failed' THEN 1 ELSE 0 END) AS failures FROM "
                   "velmar_chips WHERE state IN ('passed', 'failed')" +
                       conditions + " GROUP BY job, chip) AS chips GROUP BY job",
                   parameters))
        result[row[0].value_or("")] = {number(row[1]), number(row[2])};
    return result;
}
}  // namespace

std::vector<JobTally> selectJobTallies(SqlConnection& sql, std::optional<long long> since)
{
    const RecordFilter filter{.since = since};
    std::vector<SqlValue> parameters;
    const std::string conditions = conditionsOf(filter, parameters);
    const auto firstPasses = firstPass(sql, filter);
    std::vector<JobTally> tallies;
    // The condition 1 = 1 is there for the added conditions to follow when no state is filtered.
    // Void and lost rows add to none of the three sums, yet their job is still listed and their
    // serials count towards the first and last.
    for (const SqlRow& row : sql.query(
             "SELECT job, SUM(CASE WHEN state = 'passed' THEN 1 ELSE 0 END), SUM(CASE WHEN state = 'failed' THEN 1 "
             "ELSE 0 END), SUM(CASE WHEN state IN ('taken', 'writing', 'verified', 'fusing') THEN 1 ELSE 0 END), "
             "MIN(serial), MAX(serial) FROM velmar_chips WHERE 1 = 1" +
                 conditions + " GROUP BY job ORDER BY job",
             parameters)) {
        JobTally tally{.job = row[0].value_or(""),
                       .passed = number(row[1]),
                       .failed = number(row[2]),
                       .unfinished = number(row[3]),
                       .firstSerial = serialOf(row[4]),
                       .lastSerial = serialOf(row[5])};
        // A job with no passed or failed row is missing from the map, and its tally keeps the
        // default values for both fields.
        if (const auto found = firstPasses.find(tally.job); found != firstPasses.end())
            std::tie(tally.chips, tally.firstPassFailures) = found->second;
        tallies.push_back(std::move(tally));
    }
    return tallies;
}

std::vector<SeatTally> selectSeatTallies(SqlConnection& sql, const RecordFilter& filter)
{
    std::vector<SqlValue> parameters;
    const std::string conditions = conditionsOf(filter, parameters);
    std::vector<SeatTally> tallies;
    // A seat whose rows are all open, void or lost does not appear at all, rather than with zeros.
    for (const SqlRow& row :
         sql.query("SELECT station, seat, SUM(CASE WHEN state = 'passed' THEN 1 ELSE 0 END), SUM(CASE WHEN state = "
                   "'failed' THEN 1 ELSE 0 END) FROM velmar_chips WHERE state IN ('passed', 'failed')" +
                       conditions + " GROUP BY station, seat ORDER BY station, seat",
                   parameters))
        tallies.push_back({.station = row[0].value_or(""),
                           .seat = static_cast<int>(number(row[1])),
                           .passed = number(row[2]),
                           .failed = number(row[3])});
    return tallies;
}

std::vector<ReasonTally> selectFailureReasons(SqlConnection& sql, const RecordFilter& filter)
{
    std::vector<SqlValue> parameters;
    const std::string conditions = conditionsOf(filter, parameters);
    std::vector<ReasonTally> tallies;
    // Grouping is by codes and text together, so the same codes stored with texts in two languages
    // give two tallies. The most frequent reason comes first.
    for (const SqlRow& row : sql.query("SELECT reason_codes, reason, COUNT(*) FROM velmar_chips WHERE state = "
                                       "'failed'" +
                                           conditions + " GROUP BY reason_codes, reason ORDER BY COUNT(*) DESC",
                                       parameters)) {
        ReasonTally tally{.text = row[1].value_or(""), .count = number(row[2])};
        // Codes that are null or cannot be parsed do not drop the tally: its text and count still
        // stand.
        if (row[0])
            tally.codes = parseReasonJson(*row[0]).value_or(Reason{});
        tallies.push_back(std::move(tally));
    }
    return tallies;
}

// RecordStore's own versions of the three reads throw instead of returning an empty list, which
// would look like a job without chips.
std::vector<JobTally> RecordStore::jobTallies(std::optional<long long>)
{
    throw RecordStoreError("no dashboard reads in this record store");
}

std::vector<SeatTally> RecordStore::seatTallies(const RecordFilter&)
{
    throw RecordStoreError("no dashboard reads in this record store");
}

std::vector<ReasonTally> RecordStore::failureReasons(const RecordFilter&)
{
    throw RecordStoreError("no dashboard reads in this record store");
}

}  // namespace velmar::records
