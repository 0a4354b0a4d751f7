// The little of a SQL database that the record store needs: statements with parameters,
// rows of text, and a transaction that holds the database's write lock. SQL is written
// once with $1, $2 ... placeholders, which both databases below take.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmar::records {

using SqlValue = std::variant<std::monostate, long long, std::string>;  // NULL, integer, text
using SqlRow = std::vector<std::optional<std::string>>;                 // NULL stays nothing

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    // Runs one statement; the rows it returns. Throws RecordStoreError.
    virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& parameters = {}) = 0;

    // Starts a transaction that no other writer shares until commit() or rollback().
    virtual void beginWrite() = 0;
    // Starts a transaction that reads the database as of one moment and takes no write lock:
    // writers go on meanwhile.
    virtual void beginRead() = 0;
    void commit() { query("COMMIT"); }
    void rollback() { query("ROLLBACK"); }

    // The column type of an id that the database numbers by itself.
    virtual std::string_view autoIdColumn() const = 0;

    // What a SELECT inside a write transaction ends with to lock the rows it reads until the
    // transaction ends: empty where the write transaction already locks the whole database.
    virtual std::string_view rowLockClause() const = 0;

    // The version of the record store's tables: read without the write lock, so that a
    // database already up to date is opened without waiting for a writer. 0 for tables made
    // before versions were kept, or for none.
    virtual int schemaVersion() = 0;
    // Inside a write transaction.
    virtual void setSchemaVersion(int version) = 0;
};

// A write transaction that rolls back unless committed, so that a failed statement leaves
// nothing half done.
class WriteTransaction {
public:
    explicit WriteTransaction(SqlConnection& connection) : m_connection(connection) { m_connection.beginWrite(); }
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit();

private:
    SqlConnection& m_connection;
    bool m_done = false;
};

// A read transaction, ended when it goes out of scope.
class ReadTransaction {
public:
    explicit ReadTransaction(SqlConnection& connection) : m_connection(connection) { m_connection.beginRead(); }
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    SqlConnection& m_connection;
};

// The file is created when create is set and it does not exist yet. Every commit reaches
// the disk before it returns (synchronous EXTRA: FULL, and the folder synced when the
// rollback journal is deleted, which is the commit itself); a connection that cannot be set
// so is refused.
std::unique_ptr<SqlConnection> openSqlite(const std::string& path, bool create);
// The file as it is, opened for reading only: it may be a read-only file or in a read-only
// folder.
std::unique_ptr<SqlConnection> openSqliteToRead(const std::string& path);
std::unique_ptr<SqlConnection> openPostgres(const std::string& connectionUri);

}  // namespace velmar::records
