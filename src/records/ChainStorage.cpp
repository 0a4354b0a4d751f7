/*
 * Links closed rows into a hash chain per job and keeps each job's chain end and closure in one
 * row of velmar_job_chains. linkRow() reads the chip's row back from the database, hashes it onto
 * the recorded end and then moves that end; readChain() collects the rows and the end for a caller
 * to check. Linking and closing update different columns of the job's row, so neither disturbs the
 * other.
 */
#include "records/ChainStorage.h"

namespace velmar::records {

namespace {
// chainRowOf() reads these columns by position, so a change in their order or number must be made
// there too.
constexpr char kChainColumns[] = "id, job, opened, time, station, seat, reader, command, burn_file_sha256, serial, "
                                 "planned_nc, nc, lot_history_code, key_set, run, state, reason, reason_codes, "
                                 "chain_seq, chain_prev, chain_hash";

long long number(const std::optional<std::string>& text)
{
    return text ? std::stoll(*text) : 0;
}

std::optional<long long> optionalNumber(const std::optional<std::string>& text)
{
    return text ? std::optional(std::stoll(*text)) : std::nullopt;
}

ChainRow chainRowOf(const SqlRow& row)
{
    ChainRow chained;
    ChainFields& fields = chained.fields;
    fields.id = number(row[0]);
    fields.job = row[1].value_or("");
    fields.opened = number(row[2]);
    fields.time = number(row[3]);
    fields.station = row[4].value_or("");
    fields.seat = static_cast<int>(number(row[5]));
    fields.reader = row[6].value_or("");
    fields.command = row[7].value_or("");
    fields.burnFileSha256 = row[8].value_or("");
    fields.serial = optionalNumber(row[9]);
    fields.plannedNc = row[10];
    fields.nc = row[11];
    fields.lotHistoryCode = row[12];
    fields.keySet = row[13];
    fields.run = row[14];
    fields.state = row[15].value_or("");
    fields.reason = row[16].value_or("");
    fields.reasonCodes = row[17];
    // A state name that is not known leaves the row counted as not closed.
    const auto state = stateNamed(fields.state);
    chained.closed = state && isClosed(*state);
    chained.link = optionalNumber(row[18]);
    chained.previous = row[19];
    chained.hash = row[20];
    return chained;
}

std::optional<ChainHead> headOf(SqlConnection& sql, const std::string& job)
{
    const auto found = sql.query("SELECT length, head FROM velmar_job_chains WHERE job = $1", {job});
    if (found.empty())
        return std::nullopt;
    return ChainHead{number(found[0][0]), found[0][1].value_or("")};
}
}  // namespace

// The row must hold its closing values before this call, as the hash is made from the fields read
// here. A job without a chain row starts from length 0 and kChainStart, so its first link is 1;
// with a recorded length of 4 the row becomes link 5. An id without a row makes at(0) throw before
// anything is written.
void linkRow(SqlConnection& sql, long long id)
{
    const auto found = sql.query(std::string("SELECT ") + kChainColumns + " FROM velmar_chips WHERE id = $1", {id});
    const ChainRow row = chainRowOf(found.at(0));
    const ChainHead head = headOf(sql, row.fields.job).value_or(ChainHead{0, kChainStart});
    const long long link = head.length + 1;
    const std::string hash = chainHash(link, head.hash, row.fields);
    sql.query("UPDATE velmar_chips SET chain_seq = $2, chain_prev = $3, chain_hash = $4 WHERE id = $1",
              {id, link, head.hash, hash});
    sql.query("INSERT INTO velmar_job_chains (job, length, head) VALUES ($1, $2, $3) ON CONFLICT (job) DO UPDATE "
              "SET length = excluded.length, head = excluded.head",
              {row.fields.job, link, hash});
}

void refuseIfClosed(SqlConnection& sql, const std::string& job)
{
    if (auto closure = closureOf(sql, job))
        throw JobClosedError(job, std::move(*closure));
}

std::optional<JobClosure> closureOf(SqlConnection& sql, const std::string& job)
{
    // A job may have a chain row without being closed, so the row alone proves nothing; closed_at
    // must be set.
    const auto found =
        sql.query("SELECT closed_at, closed_by FROM velmar_job_chains WHERE job = $1 AND closed_at IS NOT NULL", {job});
    if (found.empty())
        return std::nullopt;
    return JobClosure{number(found[0][0]), found[0][1].value_or("")};
}

void markClosed(SqlConnection& sql, const std::string& job, const JobClosure& closure)
{
    // A job without links gets the same start that linkRow() assumes. An existing row keeps its
    // length and head, while a second closing replaces the time and name of the first.
    sql.query("INSERT INTO velmar_job_chains (job, length, head, closed_at, closed_by) VALUES ($1, 0, $2, $3, $4) "
              "ON CONFLICT (job) DO UPDATE SET closed_at = excluded.closed_at, closed_by = excluded.closed_by",
              {job, kChainStart, closure.closedAt, closure.closedBy});
}

JobChain readChain(SqlConnection& sql, const std::string& job)
{
    JobChain chain;
    // Rows come in the order they were opened, open ones included. Chips may close in another
    // order, so the link numbers need not rise along the list.
    for (const SqlRow& row :
         sql.query(std::string("SELECT ") + kChainColumns + " FROM velmar_chips WHERE job = $1 ORDER BY id", {job}))
        chain.rows.push_back(chainRowOf(row));
    chain.head = headOf(sql, job);
    const auto origin = sql.query("SELECT last_unchained_id FROM velmar_chain_origin");
    chain.lastUnchainedId = origin.empty() ? 0 : number(origin[0][0]);
    return chain;
}

}  // namespace velmar::records
