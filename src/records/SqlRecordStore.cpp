// The record store on either SQL database: the same tables and statements on both.
#include "records/RecordStore.h"
#include "records/SqlConnection.h"

#include <ctime>
#include <string_view>

namespace velmar::records {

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

void WriteTransaction::commit()
{
    m_connection.commit();
    m_done = true;
}

namespace {
constexpr char kResultPassed[] = "passed";
constexpr char kResultFailed[] = "failed";

long long number(const std::optional<std::string>& text)
{
    return text ? std::stoll(*text) : 0;
}

std::string textOf(const std::optional<std::string>& text)
{
    return text.value_or("");
}

class SqlRecordStore : public RecordStore {
public:
    explicit SqlRecordStore(std::unique_ptr<SqlConnection> connection) : m_sql(std::move(connection))
    {
        createSchema();
    }

    std::optional<SerialSeries> beginSeries(const std::string& job, std::optional<std::uint64_t> start,
                                            std::uint64_t step) override
    {
        WriteTransaction transaction(*m_sql);
        std::optional<SerialSeries> existing = seriesOf(job);
        if (!start) {
            transaction.commit();
            return existing;
        }
        const SerialSeries asked{*start, step, *start};
        if (!existing) {
            m_sql->query(
                "INSERT INTO velmar_jobs (name, serial_start, serial_step, serial_next) VALUES ($1, $2, $3, $2)",
                {job, signedOf(*start), signedOf(step)});
        } else if (existing->start == *start && existing->step == step) {
            transaction.commit();
            return existing;
        } else {
            // Would the new series ever give a number that the job has given already?
            const auto collisions = m_sql->query(
                "SELECT serial FROM velmar_serials WHERE job = $1 AND serial >= $2 AND (serial - $2) % $3 = 0 LIMIT 1",
                {job, signedOf(*start), signedOf(step)});
            if (!collisions.empty())
                throw SerialSeriesError(SerialSeriesError::Reason::Collides, job);
            m_sql->query("UPDATE velmar_jobs SET serial_start = $2, serial_step = $3, serial_next = $2 WHERE name = $1",
                         {job, signedOf(*start), signedOf(step)});
        }
        transaction.commit();
        return asked;
    }

    std::uint64_t takeSerial(const std::string& job, const std::string& station) override
    {
        WriteTransaction transaction(*m_sql);
        const std::optional<SerialSeries> series = seriesOf(job);
        if (!series)
            throw SerialSeriesError(SerialSeriesError::Reason::NoSeries, job);
        if (series->next > kMaxSerial)
            throw SerialSeriesError(SerialSeriesError::Reason::Exhausted, job);
        m_sql->query("INSERT INTO velmar_serials (job, serial, station, time) VALUES ($1, $2, $3, $4)",
                     {job, signedOf(series->next), station, static_cast<long long>(std::time(nullptr))});
        m_sql->query("UPDATE velmar_jobs SET serial_next = $2 WHERE name = $1",
                     {job, signedOf(series->next + series->step)});
        transaction.commit();
        return series->next;
    }

    void append(const ChipRecord& record) override
    {
        const auto optionalText = [](const std::optional<std::string>& text) {
            return text ? SqlValue(*text) : SqlValue();
        };
        m_sql->query("INSERT INTO velmar_chips (time, station, seat, reader, command, job, burn_file_sha256, nc, "
                     "lot_history_code, result, reason) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
                     {record.time, record.station, static_cast<long long>(record.seat), record.reader, record.command,
                      record.job, record.burnFileSha256, optionalText(record.nc), optionalText(record.lotHistoryCode),
                      std::string(record.passed ? kResultPassed : kResultFailed), record.reason});
    }

    std::vector<ChipRecord> list(const RecordFilter& filter) override
    {
        std::string sql = "SELECT time, station, seat, reader, command, job, burn_file_sha256, nc, lot_history_code, "
                          "result, reason FROM velmar_chips WHERE 1 = 1";
        std::vector<SqlValue> parameters;
        if (filter.job) {
            parameters.emplace_back(*filter.job);
            sql += " AND job = $" + std::to_string(parameters.size());
        }
        if (filter.since) {
            parameters.emplace_back(*filter.since);
            sql += " AND time >= $" + std::to_string(parameters.size());
        }
        sql += " ORDER BY time, id";
        std::vector<ChipRecord> records;
        for (const SqlRow& row : m_sql->query(sql, parameters)) {
            ChipRecord record;
            record.time = number(row[0]);
            record.station = textOf(row[1]);
            record.seat = static_cast<int>(number(row[2]));
            record.reader = textOf(row[3]);
            record.command = textOf(row[4]);
            record.job = textOf(row[5]);
            record.burnFileSha256 = textOf(row[6]);
            record.nc = row[7];
            record.lotHistoryCode = row[8];
            record.passed = row[9] == std::optional<std::string>(kResultPassed);
            record.reason = textOf(row[10]);
            records.push_back(std::move(record));
        }
        return records;
    }

    std::vector<SeatStats> stats() override
    {
        std::vector<SeatStats> result;
        for (const SqlRow& row :
             m_sql->query("SELECT job, seat, SUM(CASE WHEN result = 'passed' THEN 1 ELSE 0 END), "
                          "SUM(CASE WHEN result = 'passed' THEN 0 ELSE 1 END) FROM velmar_chips GROUP BY job, seat "
                          "ORDER BY job, seat"))
            result.push_back({textOf(row[0]), static_cast<int>(number(row[1])), number(row[2]), number(row[3])});
        return result;
    }

private:
    // 7-byte numbers and small steps fit a signed 64-bit column.
    static long long signedOf(std::uint64_t value) { return static_cast<long long>(value); }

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

    // In a write transaction, so that two processes starting at once on a new database
    // do not both create the tables.
    void createSchema()
    {
        WriteTransaction transaction(*m_sql);
        m_sql->query("CREATE TABLE IF NOT EXISTS velmar_jobs (name TEXT PRIMARY KEY, serial_start BIGINT NOT NULL, "
                     "serial_step BIGINT NOT NULL, serial_next BIGINT NOT NULL)");
        m_sql->query("CREATE TABLE IF NOT EXISTS velmar_serials (job TEXT NOT NULL, serial BIGINT NOT NULL, "
                     "station TEXT NOT NULL, time BIGINT NOT NULL, PRIMARY KEY (job, serial))");
        m_sql->query("CREATE TABLE IF NOT EXISTS velmar_chips (id " + std::string(m_sql->autoIdColumn()) +
                     ", time BIGINT NOT NULL, station TEXT NOT NULL, seat INTEGER NOT NULL, reader TEXT NOT NULL, "
                     "command TEXT NOT NULL, job TEXT NOT NULL, burn_file_sha256 TEXT NOT NULL, nc TEXT, "
                     "lot_history_code TEXT, result TEXT NOT NULL, reason TEXT NOT NULL)");
        m_sql->query("CREATE INDEX IF NOT EXISTS velmar_chips_job_time ON velmar_chips (job, time)");
        transaction.commit();
    }

    std::unique_ptr<SqlConnection> m_sql;
};
}  // namespace

bool isPostgresLocation(const std::string& location)
{
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<RecordStore> openRecordStore(const std::string& location)
{
    return std::make_unique<SqlRecordStore>(isPostgresLocation(location) ? openPostgres(location)
                                                                         : openSqlite(location));
}

}  // namespace velmar::records
