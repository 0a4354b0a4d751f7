// SQLite through libsqlite3: one file, several processes taking turns through its lock.
#include "records/RecordStore.h"
#include "records/SqlConnection.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velmar::records {

namespace {
// How long a statement waits for another process's write to end before it fails.
constexpr int kBusyTimeoutMs = 30000;

// "$1" becomes "?1", SQLite's numbered parameter.
std::string numberedParameters(std::string_view sql)
{
    std::string text(sql);
    for (char& c : text)
        if (c == '$')
            c = '?';
    return text;
}

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path)
    {
        std::error_code ignored;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder, ignored);
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw RecordStoreError(path + ": " + why);
        }
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    }
    ~SqliteConnection() override { sqlite3_close(m_db); }

    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& parameters) override
    {
        sqlite3_stmt* statement = nullptr;
        const std::string text = numberedParameters(sql);
        if (sqlite3_prepare_v2(m_db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            fail();
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, &sqlite3_finalize);
        for (std::size_t i = 0; i < parameters.size(); ++i)
            bind(statement, static_cast<int>(i + 1), parameters[i]);
        std::vector<SqlRow> rows;
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE)
                return rows;
            if (step != SQLITE_ROW)
                fail();
            SqlRow row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* value = sqlite3_column_text(statement, column);
                row.push_back(value ? std::optional<std::string>(reinterpret_cast<const char*>(value)) : std::nullopt);
            }
            rows.push_back(std::move(row));
        }
    }

    // IMMEDIATE takes the write lock at once: two processes never both read a job's next
    // serial number before either has written it.
    void beginWrite() override { query("BEGIN IMMEDIATE", {}); }

    std::string_view autoIdColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }

private:
    void bind(sqlite3_stmt* statement, int index, const SqlValue& value)
    {
        int result = SQLITE_OK;
        if (const auto* number = std::get_if<long long>(&value))
            result = sqlite3_bind_int64(statement, index, *number);
        else if (const auto* text = std::get_if<std::string>(&value))
            result =
                sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        else
            result = sqlite3_bind_null(statement, index);
        if (result != SQLITE_OK)
            fail();
    }

    [[noreturn]] void fail() { throw RecordStoreError(sqlite3_errmsg(m_db)); }

    sqlite3* m_db = nullptr;
};
}  // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path)
{
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace velmar::records
