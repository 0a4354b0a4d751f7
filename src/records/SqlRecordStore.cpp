// The record store on either SQL database: the same tables and statements on both.
#include "common/Placeholders.h"
#include "records/ChainStorage.h"
#include "records/DashboardReads.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"
#include "records/RecordSchema.h"
#include "records/RecordStore.h"
#include "records/ShownLocation.h"
#include "records/SqlConnection.h"
#include "records/SqlJobDefinitions.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string_view>

namespace velmar::records {

// Leaving scope without commit() undoes everything since the transaction began, so the methods
// below can throw at any step and leave no half-written change. A destructor must not let an
// exception out, hence the catch.
WriteTransaction::~WriteTransaction()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (const RecordStoreError&) {
        // The connection is gone; the server drops the transaction with it.
    }
}

// There is no commit for a read transaction: it has nothing to keep, and the rollback just ends it
// and lets go of what it held.
ReadTransaction::~ReadTransaction()
{
    try {
        m_connection.rollback();
    } catch (const RecordStoreError&) {
        // The connection is gone, and its transaction with it.
    }
}

void WriteTransaction::commit()
{
    // The flag is set only after the commit has returned. If the commit throws, m_done stays false
    // and the destructor still rolls back.
    m_connection.commit();
    m_done = true;
}

namespace {
// recordOf reads these columns by position, so a change of order here needs the same change there.
// The id must stay first and extra columns go after the last one, because eachRow takes its page
// position from the front and the back of a row.
constexpr char kRowColumns[] = "id, time, station, seat, reader, command, job, burn_file_sha256, nc, "
                               "lot_history_code, state, reason, serial, run, key_set, reason_codes";
// This list and the next are pasted into SQL text and must use the names that stateName gives. A
// state that is in neither would be missing from both list() and unfinished(), and would not stop
// closeJob.
constexpr char kOpenStates[] = "('taken', 'writing', 'verified', 'fusing')";
constexpr char kClosedStates[] = "('passed', 'failed', 'void', 'lost')";
// Rows a listing reads at a time: a few MB at most.
constexpr long long kPageRows = 1000;

// NULL reads as 0, so a column where 0 and NULL differ, such as serial, has to be tested before
// the call. Text that is not a number makes std::stoll throw.
long long number(const std::optional<std::string>& text)
{
    return text ? std::stoll(*text) : 0;
}

std::string textOf(const std::optional<std::string>& text)
{
    return text.value_or("");
}

SqlValue optionalText(const std::optional<std::string>& text)
{
    return text ? SqlValue(*text) : SqlValue();
}

// A reason's codes; NULL for none.
SqlValue codesOf(const Reason& reason)
{
    return reason.empty() ? SqlValue() : SqlValue(reasonJson(reason));
}

// 7-byte numbers and small steps fit a signed 64-bit column.
long long signedOf(std::uint64_t value)
{
    return static_cast<long long>(value);
}

long long now()
{
    return static_cast<long long>(std::time(nullptr));
}

// The Nc a serial number gives a chip: 14 hex digits.
std::string serialNc(std::uint64_t serial)
{
    char text[24];
    // Padded with zeros and in lower case: serial 300 is 12c in hex and gives "0000000000012c".
    std::snprintf(text, sizeof text, "%014llx", static_cast<unsigned long long>(serial));
    return text;
}

// Tells the rows of one process's run apart: 16 random hex digits.
std::string newRunId()
{
    std::random_device random;
    char text[24];
    // Each call gives 32 bits, thus 8 digits. The two calls may run in either order, which makes
    // no difference to a random id.
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

// Turns a row of kRowColumns into a record. NULL becomes 0 or empty text in the plain fields,
// while nc, the lot history code, the serial and the key set stay unset, so that callers can tell
// "none" from a value.
ChipRecord recordOf(const SqlRow& row)
{
    ChipRecord record;
    record.id = number(row[0]);
    record.time = number(row[1]);
    record.station = textOf(row[2]);
    record.seat = static_cast<int>(number(row[3]));
    record.reader = textOf(row[4]);
    record.command = textOf(row[5]);
    record.job = textOf(row[6]);
    record.burnFileSha256 = textOf(row[7]);
    record.nc = row[8];
    record.lotHistoryCode = row[9];
    // A state name that is not known reads as Failed, so such a row can't pass for a passed chip.
    record.state = stateNamed(textOf(row[10])).value_or(ChipState::Failed);
    record.passed = record.state == ChipState::Passed;
    record.reason = textOf(row[11]);
    if (row[12])
        record.serial = static_cast<std::uint64_t>(number(row[12]));
    record.run = textOf(row[13]);
    record.keySet = row[14];
    // Codes that can't be parsed give an empty Reason instead of an exception, so one bad row does
    // not stop a listing.
    if (row[15])
        record.reasonCodes = parseReasonJson(*row[15]).value_or(Reason{});
    return record;
}

LedgerError refused(long long id, std::string_view from, ChipState to)
{
    return LedgerError(fillPlaceholders(msg::kLedgerRefused.view(), {std::to_string(id), from, stateName(to)}));
}

// Holds one connection and one run id for its whole life. A chip either goes through openChip,
// advance and close, or arrives finished through append; both ways end in linkRow, which ties the
// closed row into the job's chain. The methods that change rows do their lookups and their writes
// inside one WriteTransaction, and the private helpers rely on the caller having opened it.
class SqlRecordStore : public RecordStore {
public:
    // A store to read only checks the tables; one to write brings them up to date.
    SqlRecordStore(std::unique_ptr<SqlConnection> connection, bool toRead)
        : m_sql(std::move(connection)), m_run(newRunId())
    {
        if (toRead)
            requireCurrentSchema(*m_sql);
        else
            bringSchemaUpToDate(*m_sql);
    }

    std::optional<SerialSeries> beginSeries(const std::string& job, std::optional<std::uint64_t> start,
                                            std::uint64_t step) override
    {
        // Taken before the lookup, because the answer decides between insert, update and no
        // change; the series must not change between the two.
        WriteTransaction transaction(*m_sql);
        std::optional<SerialSeries> existing = seriesOf(job);
        // Without a start the call only asks: it returns the series as stored, or nothing when the
        // job has none.
        if (!start) {
            transaction.commit();
            return existing;
        }
        // The third value is the next number to give, which for a new series is the start itself.
        const SerialSeries asked{*start, step, *start};
        if (!existing) {
            m_sql->query(
                "INSERT INTO velmar_jobs (name, serial_start, serial_step, serial_next) VALUES ($1, $2, $3, $2)",
                {job, signedOf(*start), signedOf(step)});
        } else if (existing->start == *start && existing->step == step) {
            // Asking again for the same start and step goes on with the stored series. Its next
            // number is kept, so a restarted process does not give numbers a second time.
            transaction.commit();
            return existing;
        } else {
            // Would the new series ever give a number that the job has given already?
            const auto collisions = m_sql->query(
                "SELECT serial FROM velmar_serials WHERE job = $1 AND serial >= $2 AND (serial - $2) % $3 = 0 LIMIT 1",
                {job, signedOf(*start), signedOf(step)});
            // With start 100 and step 5, a given 110 collides since (110 - 100) % 5 = 0; 112 lies
            // between the steps and 95 before the start, so neither does. The throw leaves the old
            // series in place.
            if (!collisions.empty())
                throw SerialSeriesError(SerialSeriesError::Reason::Collides, job);
            // Only the series is replaced. The numbers given so far stay in velmar_serials, where
            // the collision check of a later change will find them.
            m_sql->query("UPDATE velmar_jobs SET serial_start = $2, serial_step = $3, serial_next = $2 WHERE name = $1",
                         {job, signedOf(*start), signedOf(step)});
        }
        transaction.commit();
        return asked;
    }

    std::uint64_t takeSerial(const std::string& job, const std::string& station) override
    {
        WriteTransaction transaction(*m_sql);
        // A closed job is refused first, then a full quota, and only then is a number drawn. All
        // three share the transaction, so a refusal uses up no number.
        refuseIfClosed(*m_sql, job);
        refuseOverQuota(*m_sql, job);
        const std::uint64_t serial = nextSerial(job, station);
        transaction.commit();
        return serial;
    }

    ChipTicket openChip(const ChipStart& start) override
    {
        // The serial number and the chip's row are committed together. If the insert fails, the
        // rollback takes the number back too, and the next chip gets it.
        WriteTransaction transaction(*m_sql);
        refuseIfClosed(*m_sql, start.job);
        refuseOverQuota(*m_sql, start.job);
        ChipTicket ticket;
        // The Nc from the file holds unless a serial is asked for, in which case the Nc is derived
        // from that number below.
        ticket.nc = start.fileNc;
        if (start.takeSerial) {
            ticket.serial = nextSerial(start.job, start.station);
            ticket.nc = serialNc(*ticket.serial);
        }
        // The Nc goes into planned_nc only. The nc column stays NULL until close() learns that the
        // chip really got it.
        ticket.id = insertRow(start, ticket.serial ? SqlValue(signedOf(*ticket.serial)) : SqlValue(), ticket.nc,
                              ChipState::Taken);
        transaction.commit();
        return ticket;
    }

    void advance(long long id, ChipState state) override
    {
        // Closed states are left to close(), which checks the Nc rules and links the row. The "?"
        // stands for the present state, as the row has not been read yet.
        if (isClosed(state))
            throw refused(id, "?", state);
        WriteTransaction transaction(*m_sql);
        changeableRow(id, state);
        // Only time moves on; opened keeps the moment the row was made, which is what unfinished
        // rows are sorted by.
        m_sql->query("UPDATE velmar_chips SET state = $2, time = $3 WHERE id = $1",
                     {id, std::string(stateName(state)), now()});
        transaction.commit();
    }

    void close(long long id, const ChipClosing& closing) override
    {
        if (!isClosed(closing.state))
            throw refused(id, "?", closing.state);
        // A passed chip must have its Nc written and a void one must not. Failed and lost chips
        // may be either, since the work can stop before or after that step.
        if (closing.state == ChipState::Passed && !closing.ncWritten)
            throw LedgerError(fillPlaceholders(msg::kLedgerPassedNeedsNc.view(), {std::to_string(id)}));
        if (closing.state == ChipState::Void && closing.ncWritten)
            throw LedgerError(fillPlaceholders(msg::kLedgerVoidWithNc.view(), {std::to_string(id)}));
        WriteTransaction transaction(*m_sql);
        // Checks the change of state and fetches the planned Nc in one read, so the caller need
        // not supply the Nc again.
        const std::optional<std::string> plannedNc = changeableRow(id, closing.state);
        // The planned Nc is copied to nc only if it was written; otherwise nc becomes NULL, while
        // planned_nc still shows what was intended.
        m_sql->query("UPDATE velmar_chips SET state = $2, time = $3, nc = $4, lot_history_code = $5, reason = $6, "
                     "reason_codes = $7 WHERE id = $1",
                     {id, std::string(stateName(closing.state)), now(),
                      closing.ncWritten ? optionalText(plannedNc) : SqlValue(), optionalText(closing.lotHistoryCode),
                      closing.reason, codesOf(closing.reasonCodes)});
        // Comes after the UPDATE and before the commit: the row has its final values by then, and
        // its closed state and its link are stored together or not at all.
        linkRow(*m_sql, id);
        transaction.commit();
    }

    // Stores a chip that is finished already, in one step. The state follows from record.passed
    // alone, so the result is Passed or Failed whatever record.state says. The record's time also
    // serves as opened and its Nc as planned_nc, which lets the filters find it like any other
    // row.
    void append(const ChipRecord& record) override
    {
        WriteTransaction transaction(*m_sql);
        refuseIfClosed(*m_sql, record.job);
        const auto inserted = m_sql->query(
            "INSERT INTO velmar_chips (time, opened, station, seat, reader, command, job, burn_file_sha256, "
            "nc, planned_nc, lot_history_code, state, reason, reason_codes) VALUES ($1, $1, $2, $3, $4, $5, $6, "
            "$7, $8, $8, $9, $10, $11, $12) RETURNING id",
            {record.time, record.station, static_cast<long long>(record.seat), record.reader, record.command,
             record.job, record.burnFileSha256, optionalText(record.nc), optionalText(record.lotHistoryCode),
             std::string(stateName(record.passed ? ChipState::Passed : ChipState::Failed)), record.reason,
             codesOf(record.reasonCodes)});
        // RETURNING gives back the id the database chose, which linkRow needs to find the row.
        linkRow(*m_sql, number(inserted.at(0).at(0)));
        transaction.commit();
    }

    std::vector<ChipRecord> list(const RecordFilter& filter) override
    {
        // Collects all matching rows in memory; eachRecord walks the same rows a page at a time.
        return rows(std::string("state IN ") + kClosedStates, filter, "time, id");
    }

    std::vector<ChipRecord> unfinished(const RecordFilter& filter) override
    {
        return rows(std::string("state IN ") + kOpenStates, filter, "opened, id");
    }

    void eachRecord(const RecordFilter& filter, const std::function<void(const ChipRecord&)>& onRecord) override
    {
        eachRow(std::string("state IN ") + kClosedStates, filter, "time", onRecord);
    }

    void eachUnfinished(const RecordFilter& filter, const std::function<void(const ChipRecord&)>& onRecord) override
    {
        // Sorting by opened keeps the paging steady: advance() changes a row's time but not
        // opened, so a chip that moves on during the walk keeps its place.
        eachRow(std::string("state IN ") + kOpenStates, filter, "opened", onRecord);
    }

    std::vector<SeatStats> stats() override
    {
        // One pass over the table counts by CASE: each row adds 1 to the sum of its own state and
        // 0 to the others. The four open states share one sum, and the order of the sums must
        // match the fields filled below.
        std::vector<SeatStats> result;
        for (const SqlRow& row :
             m_sql->query(std::string("SELECT job, seat, SUM(CASE WHEN state = 'passed' THEN 1 ELSE 0 END), "
                                      "SUM(CASE WHEN state = 'failed' THEN 1 ELSE 0 END), SUM(CASE WHEN state IN ") +
                          kOpenStates +
                          " THEN 1 ELSE 0 END), SUM(CASE WHEN state = 'void' THEN 1 ELSE 0 END), "
                          "SUM(CASE WHEN state = 'lost' THEN 1 ELSE 0 END) FROM velmar_chips GROUP BY job, seat "
                          "ORDER BY job, seat"))
            result.push_back({textOf(row[0]), static_cast<int>(number(row[1])), number(row[2]), number(row[3]),
                              number(row[4]), number(row[5]), number(row[6])});
        return result;
    }

    std::optional<JobClosure> closure(const std::string& job) override { return closureOf(*m_sql, job); }

    JobClosure closeJob(const std::string& job, const std::string& closedBy, bool* closedNow) override
    {
        WriteTransaction transaction(*m_sql);
        *closedNow = false;
        // Closing twice is no error: the first closure is returned with its own time and name, and
        // closedNow stays false. Nothing was written, so the rollback on return loses nothing.
        if (auto closed = closureOf(*m_sql, job))
            return *closed;
        // Chips still at work block the closing, and the exception carries their rows so that the
        // caller can show them. This comes before the test for an unknown job, which has no such
        // rows and falls through to it.
        auto open = rows(std::string("state IN ") + kOpenStates, {.job = job}, "opened, id");
        if (!open.empty())
            throw JobCloseRefused(JobCloseRefused::Reason::Unfinished, job, std::move(open));
        if (!known(job))
            throw JobCloseRefused(JobCloseRefused::Reason::NoSuchJob, job);
        const JobClosure closure{now(), closedBy};
        markClosed(*m_sql, job, closure);
        // closedNow turns true only after the commit, so it does not report a closing that failed
        // to reach the database.
        transaction.commit();
        *closedNow = true;
        return closure;
    }

    JobChain chain(const std::string& job) override
    {
        // In one read transaction, so that rows and the chain's end are read as of one moment.
        const ReadTransaction transaction(*m_sql);
        return readChain(*m_sql, job);
    }

    std::vector<std::uint64_t> serialsGivenOut(const std::string& job) override
    {
        // Read from the log of given numbers, not from the chips, so it includes numbers drawn by
        // takeSerial and those of an earlier series.
        std::vector<std::uint64_t> serials;
        for (const SqlRow& row :
             m_sql->query("SELECT serial FROM velmar_serials WHERE job = $1 ORDER BY serial", {job}))
            serials.push_back(static_cast<std::uint64_t>(number(row[0])));
        return serials;
    }

    void probeWritable(const ChipStart& like) override
    {
        // Tries real writes and leaves no row behind, as commit() is not called. Missing rights or
        // a read-only database thus show up as an exception before a chip is touched.
        WriteTransaction transaction(*m_sql);
        // Sets the column to its own value: it needs the right to update the job's row but uses up
        // no number.
        if (like.takeSerial)
            m_sql->query("UPDATE velmar_jobs SET serial_next = serial_next WHERE name = $1", {like.job});
        insertRow(like, SqlValue(), like.fileNc, ChipState::Void);
        // The transaction rolls back as it goes.
    }

    void defineJob(const JobDefinition& definition) override
    {
        WriteTransaction transaction(*m_sql);
        // A name that is already defined throws here, before the commit, and the existing
        // definition stays as it is.
        insertJobDefinition(*m_sql, definition);
        transaction.commit();
    }

    std::optional<JobDefinition> jobDefinition(const std::string& job) override
    {
        return selectJobDefinition(*m_sql, job);
    }

    std::vector<JobDefinition> jobDefinitions() override { return selectJobDefinitions(*m_sql); }

    JobProgress jobProgress(const std::string& job) override { return selectJobProgress(*m_sql, job); }

    // ---- Dashboard reads
    std::vector<JobTally> jobTallies(std::optional<long long> since) override
    {
        return selectJobTallies(*m_sql, since);
    }
    std::vector<SeatTally> seatTallies(const RecordFilter& filter) override
    {
        return selectSeatTallies(*m_sql, filter);
    }
    std::vector<ReasonTally> failureReasons(const RecordFilter& filter) override
    {
        return selectFailureReasons(*m_sql, filter);
    }

private:
    // The job's next number, given out inside the caller's write transaction.
    std::uint64_t nextSerial(const std::string& job, const std::string& station)
    {
        // Read afresh from the database on each call, not kept in memory, because other processes
        // may draw from the same series.
        const std::optional<SerialSeries> series = seriesOf(job);
        if (!series)
            throw SerialSeriesError(SerialSeriesError::Reason::NoSeries, job);
        // next is a number not yet given, so kMaxSerial itself can still be handed out and only a
        // value beyond it is refused.
        if (series->next > kMaxSerial)
            throw SerialSeriesError(SerialSeriesError::Reason::Exhausted, job);
        // The number is logged before the series moves on, and both happen in the caller's
        // transaction. With next at 100 and a step of 5, this logs 100, stores 105 and returns
        // 100.
        m_sql->query("INSERT INTO velmar_serials (job, serial, station, time) VALUES ($1, $2, $3, $4)",
                     {job, signedOf(series->next), station, now()});
        m_sql->query("UPDATE velmar_jobs SET serial_next = $2 WHERE name = $1",
                     {job, signedOf(series->next + series->step)});
        return series->next;
    }

    long long insertRow(const ChipStart& start, const SqlValue& serial, const std::string& plannedNc, ChipState state)
    {
        // Read once, so that time and opened are equal in a new row.
        const long long time = now();
        const auto inserted = m_sql->query(
            "INSERT INTO velmar_chips (time, opened, station, seat, reader, command, job, burn_file_sha256, serial, "
            "planned_nc, state, reason, run, key_set) VALUES ($1, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, '', $11, "
            "$12) RETURNING id",
            {time, start.station, static_cast<long long>(start.seat), start.reader, start.command, start.job,
             start.burnFileSha256, serial, plannedNc, std::string(stateName(state)), m_run, start.keySet});
        return number(inserted.at(0).at(0));
    }

    // The row's planned Nc, once its state may change to the one given; throws LedgerError
    // when there is no such row or the change is refused.
    std::optional<std::string> changeableRow(long long id, ChipState to)
    {
        const auto found = m_sql->query("SELECT state, planned_nc FROM velmar_chips WHERE id = $1", {id});
        if (found.empty())
            throw LedgerError(msg::kLedgerNoSuchChip.str() + std::to_string(id));
        const std::string from = textOf(found[0][0]);
        const auto state = stateNamed(from);
        // A stored state that is not a known name is refused as well, and the message shows that
        // name as it was found.
        if (!state || !mayChange(*state, to))
            throw refused(id, from, to);
        return found[0][1];
    }

    std::vector<ChipRecord> rows(const std::string& condition, const RecordFilter& filter, const char* order)
    {
        std::vector<SqlValue> parameters;
        // The condition and the order are fixed text from this class; the filter's values go in as
        // parameters.
        std::string sql = selection(condition, filter, parameters) + " ORDER BY " + order;
        std::vector<ChipRecord> records;
        for (const SqlRow& row : m_sql->query(sql, parameters))
            records.push_back(recordOf(row));
        return records;
    }

    // The rows in the order of column and id, a page at a time, each page read by a statement
    // of its own: the next page starts after the last row of the one before (column's value,
    // then id, for rows of the same value), so that the index on column finds it.
    void eachRow(const std::string& condition, const RecordFilter& filter, const std::string& column,
                 const std::function<void(const ChipRecord&)>& onRecord)
    {
        // Empty for the first page, then the sort value and id of the last row handed out.
        std::optional<std::pair<long long, long long>> after;
        for (;;) {
            std::vector<SqlValue> parameters;
            std::string sql = selection(condition, filter, parameters, ", " + column);
            if (after) {
                parameters.emplace_back(after->first);
                const std::string value = "$" + std::to_string(parameters.size());
                parameters.emplace_back(after->second);
                const std::string id = "$" + std::to_string(parameters.size());
                // If the last page ended at time 500 with id 42, the next one takes rows of time
                // 500 with an id above 42 and all rows of a later time. Comparing the time alone
                // would either skip or repeat rows that share the second 500 across the page
                // break.
                sql += " AND " + column + " >= " + value + " AND (" + column + " > " + value + " OR id > " + id + ")";
            }
            sql += " ORDER BY " + column + ", id LIMIT " + std::to_string(kPageRows);
            // The page is read completely before the callbacks start, so no statement is open
            // while onRecord runs.
            const std::vector<SqlRow> page = m_sql->query(sql, parameters);
            for (const SqlRow& row : page)
                onRecord(recordOf(row));
            // A short page is the last one. When the rows fill the pages exactly, say 2000 of
            // them, a third query returns none and ends the loop here.
            if (static_cast<long long>(page.size()) < kPageRows)
                return;
            // The page is full at this point, so it has a last row. Its last column is the sort
            // column that was added to the selection, and its first is the id.
            after = std::pair(number(page.back().back()), number(page.back().front()));
        }
    }

    // SELECT of the row columns (and the extra ones) under condition and filter, its
    // parameters added to parameters.
    std::string selection(const std::string& condition, const RecordFilter& filter, std::vector<SqlValue>& parameters,
                          const std::string& extraColumns = "")
    {
        // The condition takes no parameters of its own. Each filter adds its value first and then
        // uses the new size as its number: with only job and serial set, they become $1 and $2.
        // eachRow goes on counting from there.
        std::string sql = std::string("SELECT ") + kRowColumns + extraColumns + " FROM velmar_chips WHERE " + condition;
        if (filter.job) {
            parameters.emplace_back(*filter.job);
            sql += " AND job = $" + std::to_string(parameters.size());
        }
        // Compares with time, the row's latest change, and includes the given second itself.
        if (filter.since) {
            parameters.emplace_back(*filter.since);
            sql += " AND time >= $" + std::to_string(parameters.size());
        }
        // Searches planned_nc, so that chips still at work and chips that did not get their Nc are
        // found too. Both sides are lowered, since a file may spell its hex digits in capitals.
        if (filter.nc) {
            parameters.emplace_back(*filter.nc);
            sql += " AND LOWER(planned_nc) = LOWER($" + std::to_string(parameters.size()) + ")";
        }
        if (filter.serial) {
            parameters.emplace_back(signedOf(*filter.serial));
            sql += " AND serial = $" + std::to_string(parameters.size());
        }
        if (filter.id) {
            parameters.emplace_back(*filter.id);
            sql += " AND id = $" + std::to_string(parameters.size());
        }
        return sql;
    }

    // Whether the job has rows or a serial series.
    bool known(const std::string& job)
    {
        // A job with a series but no chips yet still counts as known; the series is looked up only
        // when there are no rows.
        return !m_sql->query("SELECT 1 FROM velmar_chips WHERE job = $1 LIMIT 1", {job}).empty() ||
               seriesOf(job).has_value();
    }

    std::optional<SerialSeries> seriesOf(const std::string& job)
    {
        const auto rows =
            m_sql->query("SELECT serial_start, serial_step, serial_next FROM velmar_jobs WHERE name = $1", {job});
        if (rows.empty())
            return std::nullopt;
        return SerialSeries{static_cast<std::uint64_t>(number(rows[0][0])),
                            static_cast<std::uint64_t>(number(rows[0][1])),
                            static_cast<std::uint64_t>(number(rows[0][2]))};
    }

    // The store owns the connection, and every transaction object refers to it, so those must end
    // before the store does.
    std::unique_ptr<SqlConnection> m_sql;
    // Stored in each row that insertRow makes; rows from append have none.
    std::string m_run;
};

// The SQLite file, refused or created as asked.
std::unique_ptr<SqlConnection> openSqliteFile(const std::string& location, const std::string& path, IfMissing ifMissing,
                                              bool* created)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // With an error code passed in, a path that can't be examined does not throw but counts as
    // missing.
    if (fs::exists(path, error)) {
        return openSqlite(path, false);
    }
    if (ifMissing == IfMissing::Refuse)
        throw RecordLocationError(msg::kRecordsFileMissing.str() + shownLocation(location));
    const fs::path folder = fs::path(path).parent_path();
    // Folders are created only when asked for or for the default location; elsewhere a missing
    // folder is reported. An error here is not looked at, because the next test shows whether the
    // folder is there.
    if (ifMissing == IfMissing::CreateFileAndFolders || location == defaultRecordLocation())
        fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        throw RecordLocationError(msg::kRecordsFolderMissing.str() +
                                  shownLocation(fs::path(location).parent_path().string()));
    auto connection = openSqlite(path, true);
    // Set after the file has been opened, so a failed creation is not reported as a new file.
    if (created)
        *created = true;
    return connection;
}
}  // namespace

std::unique_ptr<RecordStore> openRecordStore(const std::string& location, IfMissing ifMissing, bool* created)
{
    // Cleared at once, so it is false also when opening throws, when the file existed and when the
    // location is a PostgreSQL database.
    if (created)
        *created = false;
    // A location that names no SQLite file is taken as a PostgreSQL one.
    const std::optional<std::string> file = sqliteFileOf(location);
    return std::make_unique<SqlRecordStore>(
        file ? openSqliteFile(location, *file, ifMissing, created) : openPostgres(location), false);
}

std::unique_ptr<RecordStore> openRecordStoreToRead(const std::string& location)
{
    const std::optional<std::string> file = sqliteFileOf(location);
    if (!file)
        return std::make_unique<SqlRecordStore>(openPostgres(location), true);
    std::error_code error;
    // A missing file is an error for a reader: nothing is created, and the tables are only
    // checked, not changed.
    if (!std::filesystem::exists(*file, error))
        throw RecordLocationError(msg::kRecordsFileMissing.str() + location);
    return std::make_unique<SqlRecordStore>(openSqliteToRead(*file), true);
}

}  // namespace velmar::records
