#include "production/JobOpening.h"

#include "records/RecordLocation.h"
#include "records/RecordMessages.h"

namespace velmar::production {

namespace {
using Cause = JobOpenError::Cause;

std::unique_ptr<records::RecordStore> openStore(const std::optional<std::string>& location)
{
    const auto chosen = location ? location : records::defaultRecordLocation();
    if (!chosen)
        throw JobOpenError(Cause::NoDataFolder, msg::kRecordsNoDataFolder.str());
    try {
        return records::openRecordStore(*chosen);
    } catch (const records::RecordStoreError& error) {
        throw JobOpenError(Cause::DatabaseUnopened, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    }
}

std::optional<records::SerialSeries> beginSeries(ProductionJob& job, const JobSettings& settings)
{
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
}  // namespace

bool JobOpenError::settingsFault() const
{
    return m_cause == Cause::KeyFile || m_cause == Cause::SeriesCollides || m_cause == Cause::KeysWithoutSerials;
}

OpenedJob openJob(const JobSettings& settings)
{
    OpenedJob opened;
    ProductionJob& job = opened.job;
    job.job = settings.job;
    job.station = records::stationName(settings.station);
    job.reader = settings.reader;
    if (settings.keyFile) {
        try {
            job.keys = MasterKeys::load(*settings.keyFile);
        } catch (const KeyFileError& error) {
            throw JobOpenError(Cause::KeyFile, error.what());
        }
    }
    job.store = openStore(settings.records);
    if (settings.serials)
        opened.series = beginSeries(job, settings);
    return opened;
}

}  // namespace velmar::production
