// PostgreSQL through libpq: one server shared by a line of stations.
#include "records/LibPq.h"
#include "records/RecordStore.h"
#include "records/ShownLocation.h"
#include "records/SqlConnection.h"

namespace velmar::records {

namespace {
// The key of the advisory lock that every write transaction of the record store holds.
constexpr char kWriteLockKey[] = "7423661001";

std::string trimmed(const char* text)
{
    std::string message = text ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& uri) : m_pq(libPq()), m_conn(m_pq.connectdb(uri.c_str()))
    {
        // libpq's answer may quote the connection string or a piece of it: never its password.
        if (!m_conn || m_pq.status(m_conn) != CONNECTION_OK) {
            const std::string why = m_conn ? withoutPassword(trimmed(m_pq.errorMessage(m_conn)), uri) : "out of memory";
            m_pq.finish(m_conn);
            throw RecordStoreError(why);
        }
        query("SET client_min_messages = warning", {});
        // A commit returns once it is on the server's disk, whatever the server's default.
        query("SET synchronous_commit = on", {});
    }
    ~PostgresConnection() override { m_pq.finish(m_conn); }

    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& parameters) override
    {
        std::vector<std::string> texts;
        texts.reserve(parameters.size());
        std::vector<const char*> values;
        for (const SqlValue& parameter : parameters) {
            if (const auto* number = std::get_if<long long>(&parameter))
                texts.push_back(std::to_string(*number));
            else if (const auto* text = std::get_if<std::string>(&parameter))
                texts.push_back(*text);
            else
                texts.emplace_back();
            values.push_back(std::holds_alternative<std::monostate>(parameter) ? nullptr : texts.back().c_str());
        }
        const std::string text(sql);
        std::unique_ptr<PGresult, void (*)(PGresult*)> result(m_pq.execParams(m_conn, text.c_str(),
                                                                              static_cast<int>(values.size()), nullptr,
                                                                              values.data(), nullptr, nullptr, 0),
                                                              m_pq.clear);
        const ExecStatusType status = result ? m_pq.resultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw RecordStoreError(trimmed(m_pq.errorMessage(m_conn)));
        std::vector<SqlRow> rows;
        for (int r = 0; r < m_pq.ntuples(result.get()); ++r) {
            SqlRow row;
            for (int c = 0; c < m_pq.nfields(result.get()); ++c)
                row.push_back(m_pq.getisnull(result.get(), r, c)
                                  ? std::nullopt
                                  : std::optional<std::string>(m_pq.getvalue(result.get(), r, c)));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // One advisory lock for every writer of the record store, held to the transaction's
    // end: the same turn-taking as SQLite's write lock, whatever tables exist yet.
    void beginWrite() override
    {
        query("BEGIN", {});
        try {
            query(std::string("SELECT pg_advisory_xact_lock(") + kWriteLockKey + ")", {});
        } catch (const RecordStoreError&) {
            m_pq.clear(m_pq.exec(m_conn, "ROLLBACK"));
            throw;
        }
    }

    // A snapshot of the whole transaction, without the writers' advisory lock.
    void beginRead() override { query("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}); }

    std::string_view autoIdColumn() const override { return "BIGSERIAL PRIMARY KEY"; }
    std::string_view rowLockClause() const override { return " FOR UPDATE"; }

    // A table of one row, looked for before it is read: reading takes no lock that a writer
    // holds. It is looked for in the catalog as a table read with the statement's snapshot;
    // a name lookup (to_regclass) may answer from a cache that the advisory lock does not
    // bring up to date, and miss a table another process just created.
    int schemaVersion() override
    {
        const auto found = query("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema() "
                                 "AND tablename = 'velmar_schema'",
                                 {});
        if (found.at(0).at(0) == std::optional<std::string>("0"))
            return 0;
        const auto rows = query("SELECT version FROM velmar_schema", {});
        return rows.empty() ? 0 : std::stoi(rows[0][0].value_or("0"));
    }
    void setSchemaVersion(int version) override
    {
        query("CREATE TABLE IF NOT EXISTS velmar_schema (version INTEGER NOT NULL)", {});
        query("DELETE FROM velmar_schema", {});
        query("INSERT INTO velmar_schema (version) VALUES ($1)", {static_cast<long long>(version)});
    }

private:
    const LibPq& m_pq;
    PGconn* m_conn;
};
}  // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& connectionUri)
{
    return std::make_unique<PostgresConnection>(connectionUri);
}

}  // namespace velmar::records
