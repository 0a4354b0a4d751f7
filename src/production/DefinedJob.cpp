/*
 * Finds a job's definition and holds a run's options to it. lookUpJob asks the named database
 * first and turns to the default one only when the job is not defined there, to report where it
 * is. applyDefinition compares the burn file, flags, series and key file in that order and throws
 * at the first contradiction. The options it returns come wholly from the definition, so whatever
 * the run left out is filled in.
 */
#include "production/DefinedJob.h"

#include "common/Placeholders.h"
#include "production/SerialNumber.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"
#include "records/SqlJobDefinitions.h"

#include <filesystem>

namespace velmar::production {

namespace {
std::string yesNo(bool value)
{
    return (value ? msg::kJobValueYes : msg::kJobValueNo).str();
}

std::string serialOrNone(const std::optional<std::uint64_t>& serial)
{
    return serial ? serialText(*serial) : msg::kJobValueNone.str();
}

DefinedJobRefusal contradiction(const records::JobDefinition& job, std::string_view option, const std::string& defined,
                                const std::string& given)
{
    return DefinedJobRefusal(fillPlaceholders(msg::kJobOptionContradicts.view(), {option, job.name, defined, given}));
}

// The flags can only be given, never given as "no": a flag the job does not have contradicts it.
void checkFlags(const records::JobDefinition& job, const RunOptions& given)
{
    if (given.userZones && !job.userZones)
        throw contradiction(job, "--user-zones", yesNo(false), yesNo(true));
    if (given.blowFuses && !job.blowFuses)
        throw contradiction(job, "--blow-fuses", yesNo(false), yesNo(true));
}

void checkSeries(const records::JobDefinition& job, const RunOptions& given)
{
    // The step counts only together with a start. It is 1 when not given, so without this return a
    // job with step 5 would refuse a run that named no series at all.
    if (!given.serialStart)
        return;
    // A job without a series differs from any start given, and the message then shows the word for
    // none.
    if (given.serialStart != job.serialStart)
        throw contradiction(job, "--serial-start", serialOrNone(job.serialStart), serialText(*given.serialStart));
    if (given.serialStep != job.serialStep)
        throw contradiction(job, "--serial-step", std::to_string(job.serialStep), std::to_string(given.serialStep));
}

void checkKeys(const records::JobDefinition& job, const RunOptions& given)
{
    // The given path is brought to the stored form first, or a relative path to the job's own key
    // file would be refused. The message shows it as it was given.
    if (given.keyFile && keySourceName(*given.keyFile) != job.keySource)
        throw contradiction(job, "--diversify", job.keySource.value_or(msg::kJobValueNone.str()), *given.keyFile);
}

bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    // Compares the files themselves, so two spellings of a path, or a link, count as one file. An
    // error, such as a missing file, gives false instead of an exception.
    return std::filesystem::equivalent(a, b, error);
}

std::optional<records::JobDefinition> definitionIn(const std::string& location, const std::string& job)
{
    const auto file = records::sqliteFileOf(location);
    std::error_code error;
    // A missing file, or one whose presence cannot be determined, defines nothing and is not
    // opened. A location that is not an SQLite file goes straight to the store.
    if (file && !std::filesystem::exists(*file, error))
        return std::nullopt;
    return records::openRecordStore(location, records::IfMissing::Refuse)->jobDefinition(job);
}
}  // namespace

RunOptions applyDefinition(const records::JobDefinition& job, const RunOptions& given)
{
    if (given.burnFileSha256 != job.burnFileSha256)
        throw DefinedJobRefusal(
            fillPlaceholders(msg::kJobBurnFileDiffers.view(), {job.name, job.burnFileSha256, given.burnFileSha256}));
    checkFlags(job, given);
    checkSeries(job, given);
    checkKeys(job, given);
    // A run that gives only the right burn file, for a job with user zones and serials from 100 in
    // steps of 2, gets all of these here.
    return RunOptions{.burnFileSha256 = job.burnFileSha256,
                      .userZones = job.userZones,
                      .blowFuses = job.blowFuses,
                      .serialStart = job.serialStart,
                      .serialStep = job.serialStep,
                      .keyFile = job.keySource};
}

std::string keySourceName(const std::string& keyFile)
{
    // A PKCS #11 URI is not a path: absolute would put the working directory in front of it.
    if (keyFile.starts_with("pkcs11:"))
        return keyFile;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(keyFile, error);
    // Normalised as text, so /a/b/../k becomes /a/k without the file having to exist. If no
    // absolute path can be formed, the name stays as given.
    return error ? keyFile : absolute.lexically_normal().string();
}

JobLookup lookUpJob(const std::string& location, const std::string& job)
{
    JobLookup found{.definition = definitionIn(location, job)};
    if (found.definition)
        return found;
    // The usual slip: the job defined in this machine's own file, the run pointed at the line's server.
    const auto local = records::defaultRecordLocation();
    // Looking again is pointless without a default location or when it is the same database, by
    // text or by file. The Postgres test comes before sameFile because such a location is no file
    // path.
    if (!local || *local == location || (!records::isPostgresLocation(location) && sameFile(*local, location)))
        return found;
    const auto localFile = records::sqliteFileOf(*local);
    if (localFile && records::peekJobDefinition(*localFile, job))
        found.definedElsewhere = *local;
    return found;
}

}  // namespace velmar::production
