// The record database: each job's series of serial numbers, and the chip ledger, one row per
// chip from the moment its number is taken to the end of its seat. One small interface with
// an SQLite file for one station and a shared PostgreSQL server for a line of stations
// (openRecordStore chooses). Serial numbers are given out inside a transaction, so two
// processes or stations never get the same number in a job, and every change of a row is
// committed before the call returns.
#pragma once

#include "records/ChipRecord.h"
#include "records/JobDefinition.h"
#include "records/RecordChain.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmar::records {

// The database could not be reached, read or written; what() says why (never a password).
class RecordStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A records location refused as written: a mistyped address, a folder that does not exist,
// a file that does not exist where none may be created. what() says what was understood.
class RecordLocationError : public RecordStoreError {
public:
    using RecordStoreError::RecordStoreError;
};

// A change the ledger refuses: a row that does not exist, a step out of order, any change to
// a closed row. Nothing was written.
class LedgerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A serial series that cannot be used as asked: a start colliding with numbers already
// given out in the job, or a series that ran out of 7-byte numbers.
class SerialSeriesError : public std::runtime_error {
public:
    enum class Reason { Collides, Exhausted, NoSeries, QuotaReached };
    SerialSeriesError(Reason reason, const std::string& job) : std::runtime_error(job), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// When and by whom a job was closed; a closed job takes no more chips.
struct JobClosure {
    long long closedAt = 0;  // seconds since 1970, UTC
    std::string closedBy{};
    bool operator==(const JobClosure&) const = default;
};

// A new chip row or serial number asked for a closed job; nothing was written. what() is the
// job's name.
class JobClosedError : public std::runtime_error {
public:
    JobClosedError(const std::string& job, JobClosure closure) : std::runtime_error(job), m_closure(std::move(closure))
    {
    }
    const JobClosure& closure() const { return m_closure; }

private:
    JobClosure m_closure;
};

// A job that cannot be closed: unknown, or with chips whose rows are still open (listed).
class JobCloseRefused : public std::runtime_error {
public:
    enum class Reason { NoSuchJob, Unfinished };
    JobCloseRefused(Reason reason, const std::string& job, std::vector<ChipRecord> unfinished = {})
        : std::runtime_error(job), m_reason(reason), m_unfinished(std::move(unfinished))
    {
    }
    Reason reason() const { return m_reason; }
    const std::vector<ChipRecord>& unfinished() const { return m_unfinished; }

private:
    Reason m_reason;
    std::vector<ChipRecord> m_unfinished;
};

// ---- Dashboard reads
// A job's chips: rows by how they stand, the serial numbers its rows took, and its first pass.
// A chip is known by the Nc and lot history code read back; a chip that failed and was then
// passed under the same ones counts once, as a failure on the first pass. A row without
// them is a chip of its own.
struct JobTally {
    std::string job{};
    long long passed = 0;
    long long failed = 0;
    long long unfinished = 0;
    std::optional<std::uint64_t> firstSerial{};
    std::optional<std::uint64_t> lastSerial{};
    long long chips = 0;              // chips that passed or failed
    long long firstPassFailures = 0;  // of those, the chips with a failed row
};

struct SeatTally {
    std::string station{};
    int seat = 0;
    long long passed = 0;
    long long failed = 0;
};

// Failed rows with one reason: its codes (none for rows stored before codes) and its text.
struct ReasonTally {
    Reason codes{};
    std::string text{};
    long long count = 0;
};

inline constexpr std::uint64_t kMaxSerial = 0xFFFFFFFFFFFFFFull;  // 7 bytes

struct SerialSeries {
    std::uint64_t start = 0;
    std::uint64_t step = 1;
    std::uint64_t next = 0;  // the number the next chip gets
};

class RecordStore {
public:
    virtual ~RecordStore() = default;

    // With start: begins the job's series at start, or continues it when the job already
    // has this very series; a different start whose numbers collide with numbers already
    // given out in the job throws SerialSeriesError, one that does not moves the series
    // there. Without start: the job's series if it has one. Nothing when the job has none.
    virtual std::optional<SerialSeries> beginSeries(const std::string& job, std::optional<std::uint64_t> start,
                                                    std::uint64_t step) = 0;

    // Gives out the job's next serial number, noting the station; the number is never
    // given out again in the job. Throws SerialSeriesError when the series is used up, the
    // job has none or its quota is reached, JobClosedError when the job is closed. The number
    // gets no ledger row: a chip to be programmed takes its number through openChip().
    virtual std::uint64_t takeSerial(const std::string& job, const std::string& station) = 0;

    // Opens a chip's row as taken, with the job's next serial number when start.takeSerial.
    // The number and its row are written in one transaction: a number is never given out
    // without its row. Throws SerialSeriesError when no number can be taken, QuotaReached
    // when the job's passed chips and those at work already make its quota, JobClosedError
    // for a closed job.
    virtual ChipTicket openChip(const ChipStart& start) = 0;

    // Moves an open row one step on: writing, verified or fusing.
    virtual void advance(long long id, ChipState state) = 0;

    // Closes an open row as passed, failed, void or lost, and adds it to its job's hash chain
    // in the same transaction. The row keeps the ticket's Nc only when closing.ncWritten.
    virtual void close(long long id, const ChipClosing& closing) = 0;

    // A record of a chip whose seat has ended, as one closed row (passed or failed), chained
    // as it is written. Throws JobClosedError for a closed job.
    virtual void append(const ChipRecord& record) = 0;

    // Closed rows, oldest first.
    virtual std::vector<ChipRecord> list(const RecordFilter& filter) = 0;

    // Rows never closed, oldest first, each in its last state.
    virtual std::vector<ChipRecord> unfinished(const RecordFilter& filter) = 0;

    // The rows of list() and unfinished(), handed to onRecord as they are read and none kept.
    // The SQL store reads them a page at a time and holds no lock between pages, so that a
    // slow reader never holds up a station; a row that changes meanwhile may show in its new
    // place. By default, the rows of list() and unfinished().
    virtual void eachRecord(const RecordFilter& filter, const std::function<void(const ChipRecord&)>& onRecord)
    {
        for (const ChipRecord& record : list(filter))
            onRecord(record);
    }
    virtual void eachUnfinished(const RecordFilter& filter, const std::function<void(const ChipRecord&)>& onRecord)
    {
        for (const ChipRecord& record : unfinished(filter))
            onRecord(record);
    }

    // Per job and seat, in job and seat order.
    virtual std::vector<SeatStats> stats() = 0;

    // When and by whom the job was closed; nothing while it is open.
    virtual std::optional<JobClosure> closure(const std::string& job) = 0;

    // Closes the job, in a transaction that also sees that none of its rows is open, so that
    // no chip slips in between. A job closed before keeps its closure (*closedNow false).
    // Throws JobCloseRefused for a job with unfinished chips or with neither rows nor series.
    virtual JobClosure closeJob(const std::string& job, const std::string& closedBy, bool* closedNow) = 0;

    // Every row of the job with its link, and where the chain ended, for checkChain().
    virtual JobChain chain(const std::string& job) = 0;

    // The serial numbers given out in the job, in ascending order.
    virtual std::vector<std::uint64_t> serialsGivenOut(const std::string& job) = 0;

    // Writes a row like start's in a transaction that is rolled back, so that a database
    // that opens but cannot be written is found before any chip is touched.
    virtual void probeWritable(const ChipStart& like) = 0;

    // Stores a job's definition; throws JobAlreadyDefined when the name has one already
    // (two stores defining one name at once: one of them wins).
    virtual void defineJob(const JobDefinition& definition) = 0;
    // The job's definition; nothing for a job never defined (a job made by its first run).
    virtual std::optional<JobDefinition> jobDefinition(const std::string& job) = 0;
    // Every defined job, by name.
    virtual std::vector<JobDefinition> jobDefinitions() = 0;
    virtual JobProgress jobProgress(const std::string& job) = 0;

    // ---- Dashboard reads: counts the database makes itself, so that a page polled every
    // second never carries the rows. A store without them throws RecordStoreError.

    // Per job with rows at or after since (every job without), in job order.
    virtual std::vector<JobTally> jobTallies(std::optional<long long> since);
    // Per station and seat, closed rows of the filter's job and time, in station and seat order.
    virtual std::vector<SeatTally> seatTallies(const RecordFilter& filter);
    // The failed rows of the filter's job and time, per reason, most frequent first.
    virtual std::vector<ReasonTally> failureReasons(const RecordFilter& filter);
};

// Every call above throws RecordStoreError when the database fails; advance() and close()
// throw LedgerError when the change is refused.

// What to do when the SQLite file of a location does not exist yet.
enum class IfMissing {
    Refuse,
    CreateFile,            // in a folder that exists; the default location may make its own folder
    CreateFileAndFolders,  // and any folder missing on its way
};

// "postgresql://..." or "postgres://..." (a libpq connection URI) opens that server; a
// string that looks like another or a mistyped address is refused; anything else is the
// path of an SQLite file, created or refused as ifMissing says when it does not exist
// (*created tells whether it was made). The schema is created, or brought up to date, on
// first use. Throws RecordLocationError for a location refused as written, RecordStoreError
// otherwise.
std::unique_ptr<RecordStore> openRecordStore(const std::string& location,
                                             IfMissing ifMissing = IfMissing::CreateFileAndFolders,
                                             bool* created = nullptr);

// For a command that only reads: the database is never written nor its write lock taken, so
// that a read-only file or folder will do and no station waits for the reader. A SQLite file
// that does not exist is refused (RecordLocationError), and so is a database whose tables are
// older than this program's: the next store opened to write brings them up to date.
std::unique_ptr<RecordStore> openRecordStoreToRead(const std::string& location);

}  // namespace velmar::records
