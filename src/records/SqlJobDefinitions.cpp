/*
 * Keeps job definitions in velmar_job_definitions and checks a job's quota against the chip rows.
 * Inserts and selects share one column list, and one function turns a selected row back into a
 * definition. The functions given a connection open no transaction of their own, so the insert and
 * the quota check rely on the caller's write transaction to hold between their read and what is
 * written after it.
 */
#include "records/SqlJobDefinitions.h"

#include "records/RecordStore.h"

#include <filesystem>

namespace velmar::records {

namespace {
// The order is a contract: definitionOf reads the columns by position and insertJobDefinition
// binds $1 to $10 in the same order, so a change here must be made in both.
constexpr char kColumns[] = "name, burn_file_sha256, user_zones, blow_fuses, serial_start, serial_step, key_source, "
                            "quota, created_by, created_at";

// NULL reads as 0, so a column where NULL differs from 0 must be tested before this is called;
// text that is not a number makes std::stoll throw.
long long number(const std::optional<std::string>& text)
{
    return text ? std::stoll(*text) : 0;
}

SqlValue optionalNumber(const std::optional<long long>& value)
{
    return value ? SqlValue(*value) : SqlValue();
}

JobDefinition definitionOf(const SqlRow& row)
{
    JobDefinition definition{
        .name = row[0].value_or(""),
        .burnFileSha256 = row[1].value_or(""),
        .userZones = number(row[2]) != 0,
        .blowFuses = number(row[3]) != 0,
        .serialStep = static_cast<std::uint64_t>(number(row[5])),
        .keySource = row[6],
        .createdBy = row[8].value_or(""),
        .createdAt = number(row[9]),
    };
    // NULL stays nothing here and for the quota: a start of 0 is a series, and a quota of 0
    // refuses every chip, while no quota refuses none.
    if (row[4])
        definition.serialStart = static_cast<std::uint64_t>(number(row[4]));
    if (row[7])
        definition.quota = number(row[7]);
    return definition;
}
}  // namespace

void insertJobDefinition(SqlConnection& sql, const JobDefinition& d)
{
    // The write transaction lets one definer in at a time; the primary key is the last word.
    if (selectJobDefinition(sql, d.name))
        throw JobAlreadyDefined(d.name);
    const std::optional<long long> start =
        d.serialStart ? std::optional<long long>(static_cast<long long>(*d.serialStart)) : std::nullopt;
    sql.query(std::string("INSERT INTO velmar_job_definitions (") + kColumns +
                  ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
              {d.name, d.burnFileSha256, static_cast<long long>(d.userZones), static_cast<long long>(d.blowFuses),
               optionalNumber(start), static_cast<long long>(d.serialStep),
               d.keySource ? SqlValue(*d.keySource) : SqlValue(), optionalNumber(d.quota), d.createdBy, d.createdAt});
}

std::optional<JobDefinition> selectJobDefinition(SqlConnection& sql, const std::string& job, bool lockRow)
{
    const auto rows = sql.query(std::string("SELECT ") + kColumns + " FROM velmar_job_definitions WHERE name = $1" +
                                    std::string(lockRow ? sql.rowLockClause() : ""),
                                {job});
    if (rows.empty())
        return std::nullopt;
    return definitionOf(rows[0]);
}

std::vector<JobDefinition> selectJobDefinitions(SqlConnection& sql)
{
    std::vector<JobDefinition> definitions;
    for (const SqlRow& row :
         sql.query(std::string("SELECT ") + kColumns + " FROM velmar_job_definitions ORDER BY name"))
        definitions.push_back(definitionOf(row));
    return definitions;
}

JobProgress selectJobProgress(SqlConnection& sql, const std::string& job)
{
    // Without GROUP BY the query returns one row even for a job without chips; its sums are then
    // NULL, which number() turns into 0. Failed, void and lost rows count in neither sum.
    const auto rows = sql.query("SELECT SUM(CASE WHEN state = 'passed' THEN 1 ELSE 0 END), "
                                "SUM(CASE WHEN state IN ('taken', 'writing', 'verified', 'fusing') THEN 1 ELSE 0 END) "
                                "FROM velmar_chips WHERE job = $1",
                                {job});
    return {.passed = number(rows.at(0).at(0)), .inProgress = number(rows.at(0).at(1))};
}

std::optional<JobDefinition> peekJobDefinition(const std::string& sqliteFile, const std::string& job)
{
    std::error_code error;
    if (!std::filesystem::exists(sqliteFile, error))
        return std::nullopt;
    const auto sql = openSqlite(sqliteFile, false);
    // A file whose tables are older than version 4 lacks this table, and selecting from it would
    // throw.
    const auto tables =
        sql->query("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'velmar_job_definitions'");
    if (tables.at(0).at(0) == std::optional<std::string>("0"))
        return std::nullopt;
    return selectJobDefinition(*sql, job);
}

void refuseOverQuota(SqlConnection& sql, const std::string& job)
{
    // Locked, so that a change of the definition waits for the chip's row (PostgreSQL).
    const std::optional<JobDefinition> definition = selectJobDefinition(sql, job, true);
    if (!definition || !definition->quota)
        return;
    // With a quota of 100, 97 passed and 2 in progress let one more chip start; 97 and 3 refuse
    // it. A chip that fails leaves both counts, which frees its place.
    const JobProgress progress = selectJobProgress(sql, job);
    if (progress.passed + progress.inProgress >= *definition->quota)
        throw SerialSeriesError(SerialSeriesError::Reason::QuotaReached, job);
}

}  // namespace velmar::records
