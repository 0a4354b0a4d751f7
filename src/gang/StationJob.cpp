#include "gang/StationJob.h"

#include "common/Messages.h"
#include "common/Placeholders.h"
#include "gang/GangProductionSettings.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"
#include "records/ShownLocation.h"

#include <filesystem>

namespace velmar {

namespace {
// Whether the database at location holds the job, defined (job create) or as a serial series
// begun by a first run; a definition fixes user zones and fuses. Throws RecordStoreError when
// the database cannot be read. A database file that does not exist holds no job, and is not
// created here.
bool databaseHoldsJob(const std::string& location, const std::string& job, StationJobOptions& options)
{
    const auto file = records::sqliteFileOf(location);
    if (file && !std::filesystem::exists(*file))
        return false;
    const auto store = records::openRecordStore(location, records::IfMissing::Refuse);
    if (const auto definition = store->jobDefinition(job)) {
        options.userZones = definition->userZones;
        options.blowFuses = definition->blowFuses;
        return true;
    }
    return store->beginSeries(job, std::nullopt, 1).has_value();
}
}  // namespace

std::optional<StationJobOptions> stationOptionsForJob(const std::string& job, std::string* error)
{
    const auto refuse = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    if (job.empty())
        return refuse(msg::kOperatorNeedsJob);
    StationJobOptions options{.production = loadGangProductionOptions()};
    options.production.enabled = true;
    options.production.job = job;
    options.production.serialStart.clear();
    options.production.serialStep = 1;
    const auto location =
        options.production.records.empty() ? records::defaultRecordLocation() : options.production.records;
    if (!location)
        return refuse(msg::kRecordsNoDataFolder);
    try {
        if (!databaseHoldsJob(*location, job, options))
            return refuse(fillPlaceholders(msg::kOperatorJobUnknown, {job, records::shownLocation(*location)}));
    } catch (const records::RecordStoreError& failure) {
        return refuse(msg::kRecordsOpenFailed + failure.what());
    }
    return options;
}

}  // namespace velmar
