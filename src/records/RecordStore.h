// The record database: each job's series of serial numbers, and one record per chip. One
// small interface with an SQLite file for one station and a shared PostgreSQL server for a
// line of stations (openRecordStore chooses). Serial numbers are given out inside a
// transaction, so two processes or stations never get the same number in a job.
#pragma once

#include "records/ChipRecord.h"

#include <cstdint>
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

// A serial series that cannot be used as asked: a start colliding with numbers already
// given out in the job, or a series that ran out of 7-byte numbers.
class SerialSeriesError : public std::runtime_error {
public:
    enum class Reason { Collides, Exhausted, NoSeries };
    SerialSeriesError(Reason reason, const std::string& job) : std::runtime_error(job), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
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
    // given out again in the job. Throws SerialSeriesError when the series is used up or
    // the job has none.
    virtual std::uint64_t takeSerial(const std::string& job, const std::string& station) = 0;

    virtual void append(const ChipRecord& record) = 0;

    // Oldest first.
    virtual std::vector<ChipRecord> list(const RecordFilter& filter) = 0;

    // Per job and seat, in job and seat order.
    virtual std::vector<SeatStats> stats() = 0;
};

// "postgresql://..." or "postgres://..." (a libpq connection URI) opens that server; anything
// else is the path of an SQLite file, its folder created if missing. The schema is created
// on first use. Throws RecordStoreError.
std::unique_ptr<RecordStore> openRecordStore(const std::string& location);

bool isPostgresLocation(const std::string& location);

}  // namespace velmar::records
