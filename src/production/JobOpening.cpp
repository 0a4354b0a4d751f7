/*
 * Opens a job in a fixed order: keys, record store, closed check, quota, series, write probe. Each
 * step fills in the ProductionJob that the next ones use, and every failure handled here is turned
 * into a JobOpenError whose cause tells the caller what kind it was. Steps that change nothing in
 * the job's records come before the series is begun, so a refused key file or a closed job leaves
 * the series as it was.
 */
#include "production/JobOpening.h"

#include "common/Placeholders.h"
#include "common/UtcTime.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"

namespace velmar::production {

namespace {
using Cause = JobOpenError::Cause;

std::unique_ptr<records::RecordStore> openStore(const JobSettings& settings, OpenedJob& opened)
{
    const auto chosen = settings.records ? settings.records : records::defaultRecordLocation();
    if (!chosen)
        throw JobOpenError(Cause::NoDataFolder, msg::kRecordsNoDataFolder.str());
    // The caller's ifMissing counts only for a location the caller gave; the default location may
    // always create its file and folders.
    const auto ifMissing = settings.records ? settings.ifMissing : records::IfMissing::CreateFileAndFolders;
    try {
        bool created = false;
        auto store = records::openRecordStore(*chosen, ifMissing, &created);
        if (created)
            opened.createdFile = *chosen;
        return store;
    } catch (const records::RecordLocationError& error) {
        // A refused location counts as a settings fault in settingsFault(), while a database that
        // will not open does not, hence two causes for one message prefix.
        throw JobOpenError(Cause::LocationRefused, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    } catch (const records::RecordStoreError& error) {
        throw JobOpenError(Cause::DatabaseUnopened, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    }
}

void refuseClosed(ProductionJob& job)
{
    std::optional<records::JobClosure> closure;
    try {
        closure = job.store->closure(job.job);
    } catch (const records::RecordStoreError& error) {
        throw JobOpenError(Cause::DatabaseFailed, msg::kRecordsFailed.str() + std::string(error.what()));
    }
    // No closure on record means the job is still open and the opening goes on.
    if (closure)
        throw JobOpenError(Cause::JobClosed, closedJobText(job.job, *closure));
}

std::optional<records::SerialSeries> beginSeries(ProductionJob& job, const JobSettings& settings)
{
    // Three failures are told apart here: a start that collides with numbers already in use, a
    // failing database, and keys for a job that ends up without a series. The first and last can
    // be cured by other settings.
    try {
        return job.beginSeries(settings.serialStart, settings.serialStep);
    } catch (const records::SerialSeriesError&) {
        throw JobOpenError(Cause::SeriesCollides, msg::kSerialCollides.str() + job.job);
    } catch (const records::RecordStoreError& error) {
        throw JobOpenError(Cause::DatabaseFailed, msg::kRecordsFailed.str() + std::string(error.what()));
    } catch (const DiversifyWithoutSerials& error) {
        throw JobOpenError(Cause::KeysWithoutSerials, error.what());
    }
}

// A defined job's quota, which each chip's row is opened against.
void readQuota(ProductionJob& job)
{
    try {
        if (const auto definition = job.store->jobDefinition(job.job))
            job.quota = definition->quota;
    } catch (const records::RecordStoreError& error) {
        throw JobOpenError(Cause::DatabaseFailed, msg::kRecordsFailed.str() + std::string(error.what()));
    }
}

// A row like the chips' written and rolled back, then the job's unfinished rows counted.
void checkWritable(OpenedJob& opened, const JobSettings& settings)
{
    ProductionJob& job = opened.job;
    try {
        // The probe takes a serial number only when the job has a series, as the chips' own rows
        // will. It therefore has to run after beginSeries, which sets job.serials.
        job.store->probeWritable({.job = job.job,
                                  .station = job.station,
                                  .seat = 1,
                                  .reader = job.reader,
                                  .command = settings.command,
                                  .takeSerial = job.serials});
        opened.unfinished = job.store->unfinished({.job = job.job}).size();
    } catch (const records::RecordStoreError& error) {
        throw JobOpenError(Cause::DatabaseFailed, msg::kRecordsFailed.str() + std::string(error.what()));
    }
}
}  // namespace

bool JobOpenError::settingsFault() const
{
    return m_cause == Cause::KeyFile || m_cause == Cause::LocationRefused || m_cause == Cause::SeriesCollides ||
           m_cause == Cause::KeysWithoutSerials || m_cause == Cause::JobClosed;
}

OpenedJob openJob(const JobSettings& settings)
{
    OpenedJob opened;
    ProductionJob& job = opened.job;
    job.job = settings.job;
    job.station = records::stationName(settings.station);
    job.reader = settings.reader;
    // Keys are set before the series is begun because ProductionJob::beginSeries looks at them to
    // refuse a job without serial numbers. A bad key file also ends the opening before a records
    // file can be created.
    if (settings.keyFile) {
        try {
            job.keys = openSeedKeys(*settings.keyFile);
            // A token is checked before the first chip: its HMAC and a known answer.
            job.keys->selfTest();
        } catch (const SeedKeyError& error) {
            throw JobOpenError(Cause::KeyFile, error.what());
        }
    }
    job.store = openStore(settings, opened);
    refuseClosed(job);
    readQuota(job);
    // Without this step job.serials stays false, and chips are recorded without taking numbers.
    if (settings.serials)
        opened.series = beginSeries(job, settings);
    checkWritable(opened, settings);
    return opened;
}

std::string closedJobText(const std::string& job, const records::JobClosure& closure)
{
    return fillPlaceholders(msg::kJobClosedRefused.view(), {job, utcText(closure.closedAt), closure.closedBy});
}

std::string unfinishedText(std::size_t count)
{
    return msg::kLedgerUnfinishedAtStart + std::to_string(count) + msg::kLedgerUnfinishedTail;
}

}  // namespace velmar::production
