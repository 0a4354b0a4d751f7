// Opens a production job before any chip is touched, for velmar and the window program
// alike: the master keys, the record database, and the job's serial series (begun at a
// start, or continued). Each face turns its own settings into JobSettings and a failure into
// its own way of telling the operator.
#pragma once

#include "production/ProductionJob.h"
#include "records/RecordStore.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmar::production {

struct JobSettings {
    std::string job{};                           // the job's name, already chosen
    std::optional<std::string> station{};        // nothing: the host name
    std::string reader{};                        // the reader as given, for the records
    std::optional<std::string> records{};        // the database's location; nothing: the default SQLite file
    std::optional<std::string> keyFile{};        // master keys for the seeds; nothing: the burn file's seeds
    bool serials = true;                         // false: records only, no series (velmar write)
    std::optional<std::uint64_t> serialStart{};  // a new series from here; nothing: the job's series if any
    std::uint64_t serialStep = 1;
    // A records file that does not exist yet: the default location may make its own folder,
    // a location the operator typed is created only in a folder that exists.
    records::IfMissing ifMissing = records::IfMissing::CreateFileAndFolders;
    std::string command{};  // "write", "gang", "station": what the write probe's row is like
};

// Why a job could not be opened; what() is the operator's text.
class JobOpenError : public std::runtime_error {
public:
    enum class Cause {
        KeyFile,
        NoDataFolder,
        LocationRefused,
        DatabaseUnopened,
        DatabaseFailed,
        SeriesCollides,
        KeysWithoutSerials,
        JobClosed
    };

    JobOpenError(Cause cause, const std::string& text) : std::runtime_error(text), m_cause(cause) {}
    Cause cause() const { return m_cause; }
    // The settings were at fault, not the database.
    bool settingsFault() const;

private:
    Cause m_cause;
};

struct OpenedJob {
    ProductionJob job;
    std::optional<records::SerialSeries> series;  // the series the chips draw from, if any
    std::optional<std::string> createdFile;       // the records file this opening created
    std::size_t unfinished = 0;                   // the job's chips whose rows never closed
};

// A closed job is refused before its series is touched. Also checks, with a row written in a transaction that is rolled
// back, that the database can be written, not only opened, so that a read-only database is found before any chip.
// Throws JobOpenError.
OpenedJob openJob(const JobSettings& settings);

// "批次 lot 已于 ... 由 ... 关闭，不再接收芯片": why a closed job takes no chip.
std::string closedJobText(const std::string& job, const records::JobClosure& closure);

// "这个批次有未结束的芯片记录：2 条（…），继续运行": the warning given at the start of a run.
std::string unfinishedText(std::size_t count);

}  // namespace velmar::production
