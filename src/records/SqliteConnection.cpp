// SQLite through libsqlite3: one file, several processes taking turns through its lock.
#include "records/RecordMessages.h"
#include "records/RecordStore.h"
#include "records/SqlConnection.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace velmar::records {

namespace {
// How long a statement waits for another process's write to end before it fails, and how
// often it looks again meanwhile. SQLite's own busy timeout sleeps longer and longer, up to
// 100 ms at a time, so that a station waiting behind another's commit slept on well after
// the lock was free; a short fixed wait takes the lock soon after it is freed.
constexpr auto kBusyTimeout = std::chrono::seconds(30);
constexpr auto kBusyPoll = std::chrono::milliseconds(1);
// SQLite's synchronous level EXTRA.
constexpr char kSynchronousExtra[] = "3";

// "$1" becomes "?1", SQLite's numbered parameter.
std::string numberedParameters(std::string_view sql)
{
    std::string text(sql);
    for (char& c : text)
        if (c == '$')
            c = '?';
    return text;
}

// SQLite's busy handler: count is 0 at the first call of each wait.
int waitWhileBusy(void* context, int count)
{
    auto& since = *static_cast<std::chrono::steady_clock::time_point*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        since = now;
    if (now - since >= kBusyTimeout)
        return 0;
    std::this_thread::sleep_for(kBusyPoll);
    return 1;
}

// A new file's name is durable only once its folder is synced.
void syncFolderOf(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw RecordStoreError(folder.string() + ": " + std::strerror(error));
}

class SqliteConnection : public SqlConnection {
public:
    SqliteConnection(const std::string& path, bool create, bool readOnly)
    {
        // A reader too opens read-write: SQLite then rolls back the journal a writer killed in
        // its transaction left behind, which a read-only connection refuses ("attempt to write a
        // readonly database"). A file or folder it may not write is opened read-only all the same.
        const int flags = SQLITE_OPEN_READWRITE | (create && !readOnly ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw RecordStoreError(path + ": " + why);
        }
        sqlite3_busy_handler(m_db, &waitWhileBusy, &m_busySince);
        try {
            if (create)
                syncFolderOf(path);
            makeDurable();
        } catch (const RecordStoreError&) {
            sqlite3_close(m_db);
            throw;
        }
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
    // DEFERRED: the first read takes a shared lock, kept to the end, so that every read sees
    // the same moment.
    void beginRead() override { query("BEGIN DEFERRED", {}); }

    std::string_view autoIdColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    // BEGIN IMMEDIATE holds the file's write lock already.
    std::string_view rowLockClause() const override { return ""; }

    // Kept in the file's header, read with a shared lock only.
    int schemaVersion() override { return std::stoi(query("PRAGMA user_version", {}).at(0).at(0).value_or("0")); }
    void setSchemaVersion(int version) override { query("PRAGMA user_version = " + std::to_string(version), {}); }

private:
    // Synchronous EXTRA with the rollback journal (SQLite's default, kept): a commit is on the
    // disk when it returns, and a file removed under a running process is refused rather
    // than written unseen. The level is read back, since SQLite ignores a value it does not
    // take.
    void makeDurable()
    {
        query(std::string("PRAGMA synchronous = ") + kSynchronousExtra, {});
        const std::string level = query("PRAGMA synchronous", {}).at(0).at(0).value_or("");
        if (level != kSynchronousExtra)
            throw RecordStoreError(msg::kRecordsNotDurable.str() + level);
    }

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
    std::chrono::steady_clock::time_point m_busySince{};
};
}  // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path, bool create)
{
    return std::make_unique<SqliteConnection>(path, create, false);
}

std::unique_ptr<SqlConnection> openSqliteToRead(const std::string& path)
{
    return std::make_unique<SqliteConnection>(path, false, true);
}

}  // namespace velmar::records
