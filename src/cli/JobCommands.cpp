// velmar job create, list and show: jobs defined once in the record database, so that every
// station of a line runs them the same way. A definition holds the burn file's SHA-256 (never
// its content), the options, the key file's path (never a key), the quota, and who made it
// when. Names are data: bound as parameters, shown with control characters escaped.
#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "cli/CsvField.h"
#include "cli/ExitCodes.h"
#include "cli/Production.h"
#include "cli/RecordsAccess.h"
#include "common/Digest.h"
#include "common/Placeholders.h"
#include "common/Punctuation.h"
#include "common/UtcTime.h"
#include "production/DefinedJob.h"
#include "production/SeedKeySource.h"
#include "production/SerialNumber.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"
#include "records/ShownLocation.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

namespace velmar::cli {

namespace {
using records::JobDefinition;

// A quota above 0 that the series can serve: from its start, as many numbers as the steps
// that still fit in 7 bytes.
std::optional<long long> quotaOf(const Invocation& call, const JobDefinition& job)
{
    const auto text = call.value("--quota");
    // Without the option the job simply has no quota; the series is not consulted.
    if (!text)
        return std::nullopt;
    const auto quota = parseNumber(*text, 1, LONG_MAX);
    if (!quota)
        throw CommandError(exitcode::kUsage, msg::kJobBadQuota.str() + *text);
    if (job.serialStart) {
        // The start itself counts, hence the + 1: ten below kMaxSerial with a step of 5 gives 10 /
        // 5 + 1 = 3 numbers, so a quota of 4 is refused. Division drops an incomplete last step.
        // The unsigned arithmetic relies on a start no greater than kMaxSerial and a step above
        // zero.
        const std::uint64_t numbers = (records::kMaxSerial - *job.serialStart) / job.serialStep + 1;
        // The quota is at least 1 here, so the cast to unsigned keeps its value.
        if (static_cast<std::uint64_t>(*quota) > numbers)
            throw CommandError(exitcode::kUsage, fillPlaceholders(msg::kJobQuotaBeyondSeries.view(),
                                                                  {std::to_string(numbers), std::to_string(*quota)}));
    }
    return *quota;
}

// The key file is read once, so that a mistyped path or a file that is no key file is
// found now; only its path is kept.
std::optional<std::string> keySourceOf(const Invocation& call, const JobDefinition& job)
{
    const auto path = call.value("--diversify");
    if (!path)
        return std::nullopt;
    try {
        production::openSeedKeys(*path);
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
    // Tested after the key file was opened, so with a bad file and no serial start it is the file
    // that gets reported.
    if (!job.serialStart)
        throw CommandError(exitcode::kUsage, msg::kDiversifyNeedsSerials.str());
    return production::keySourceName(*path);
}

// Asks the passwd entry of the effective user id first, and USER only when there is none, since
// the environment can hold any text. The numeric id is the last resort, so that a definition still
// says who made it.
std::string userName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return std::to_string(::geteuid());
}

// Fills the definition in an order its checks rely on: keySourceOf looks at the serial start and
// quotaOf at both start and step, so these are set before either is called. Moving the quota up
// would test it against a series that is not there yet. A refused option leaves by CommandError,
// with nothing stored.
JobDefinition definitionOf(CommandContext& context)
{
    const Invocation& call = context.call;
    JobDefinition job{.name = context.operands.at(0), .createdBy = userName(), .createdAt = std::time(nullptr)};
    if (job.name.empty())
        throw CommandError(exitcode::kUsage, msg::kJobNameEmpty.str());
    const auto burnFile = call.value("--burn-file");
    if (!burnFile)
        throw CommandError(exitcode::kUsage, msg::kJobNeedsBurnFile.str());
    // Unlike the key file's path, the burn file's path is not kept: the job is bound to these
    // bytes, wherever the file lies.
    job.burnFileSha256 = sha256Hex(readBurnFileToProgram(*burnFile).bytes);
    job.userZones = call.has("--user-zones");
    job.blowFuses = call.has("--blow-fuses");
    job.serialStart = serialStartOption(call);
    job.serialStep = serialStepOption(call, job.serialStart.has_value());
    job.keySource = keySourceOf(call, job);
    job.quota = quotaOf(call, job);
    return job;
}

std::string serialOrNone(const std::optional<std::uint64_t>& serial)
{
    return serial ? production::serialText(*serial) : msg::kJobValueNone.str();
}

std::string yesNo(bool value)
{
    return (value ? msg::kJobValueYes : msg::kJobValueNo).str();
}

// Values the job does not have are set as an empty json::Value rather than left out, so each entry
// carries the same keys. The serial start is given as text in the form serialText makes, the step
// as a number.
json::Value jobJson(const JobDefinition& job, const records::JobProgress& progress)
{
    json::Value entry = json::Value::object();
    entry.set("name", job.name);
    entry.set("burnFileSha256", job.burnFileSha256);
    entry.set("userZones", job.userZones);
    entry.set("blowFuses", job.blowFuses);
    entry.set("serialStart", job.serialStart ? json::Value(production::serialText(*job.serialStart)) : json::Value());
    entry.set("serialStep", static_cast<std::int64_t>(job.serialStep));
    entry.set("keySource", job.keySource ? json::Value(*job.keySource) : json::Value());
    entry.set("quota", job.quota ? json::Value(static_cast<std::int64_t>(*job.quota)) : json::Value());
    entry.set("createdBy", job.createdBy);
    entry.set("createdAt", utcText(job.createdAt));
    entry.set("passed", static_cast<std::int64_t>(progress.passed));
    entry.set("inProgress", static_cast<std::int64_t>(progress.inProgress));
    return entry;
}

// One field a line: "批次：lot-7".
void showFields(Output& out, const JobDefinition& job, const records::JobProgress& progress)
{
    const auto field = [&](const Text& label, const std::string& value) {
        out.line(label.str() + punct::kColon.str() + value);
    };
    field(msg::kJobFieldName, job.name);
    field(msg::kJobFieldSha, job.burnFileSha256);
    field(msg::kJobFieldUserZones, yesNo(job.userZones));
    field(msg::kJobFieldBlowFuses, yesNo(job.blowFuses));
    field(msg::kJobFieldSerialStart, serialOrNone(job.serialStart));
    field(msg::kJobFieldSerialStep, std::to_string(job.serialStep));
    field(msg::kJobFieldKeySource, job.keySource.value_or(msg::kJobValueNone.str()));
    field(msg::kJobFieldQuota, job.quota ? std::to_string(*job.quota) : msg::kJobValueNone.str());
    // Passed comes first, then in progress: "12 / 3" means twelve passed and three at work, not
    // twelve out of three.
    field(msg::kJobFieldProgress, std::to_string(progress.passed) + " / " + std::to_string(progress.inProgress));
    field(msg::kJobFieldCreated, job.createdBy + " " + utcText(job.createdAt));
}

// The order must match listFields() field by field, because header and values are paired by
// position alone; a column added here needs its value at the same place there. The names are also
// the keys that jobJson() uses.
const std::vector<std::string> kListColumns = {"name",        "burnFileSha256", "userZones", "blowFuses",
                                               "serialStart", "serialStep",     "keySource", "quota",
                                               "passed",      "inProgress",     "createdBy", "createdAt"};

// Writes a plain "yes", "no" or empty field where showFields() takes its words from the messages,
// so the list's values do not change when a message is reworded.
std::vector<std::string> listFields(const JobDefinition& job, const records::JobProgress& progress)
{
    return {job.name,
            job.burnFileSha256,
            job.userZones ? "yes" : "no",
            job.blowFuses ? "yes" : "no",
            job.serialStart ? production::serialText(*job.serialStart) : "",
            std::to_string(job.serialStep),
            job.keySource.value_or(""),
            job.quota ? std::to_string(*job.quota) : "",
            std::to_string(progress.passed),
            std::to_string(progress.inProgress),
            job.createdBy,
            utcText(job.createdAt)};
}

// Joins "a" and "b" to "a,b" as CSV and to "a  b" otherwise. Only CSV fields go through
// csvField(); in the plain form an empty field shows as four blanks in a row.
std::string joined(const std::vector<std::string>& fields, bool csv)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? (csv ? "," : "  ") : "") + (csv ? csvField(fields[i]) : fields[i]);
    return line;
}

// Not defined here: said so, and where it is defined when that is this machine's own file.
CommandError notDefined(const Invocation& call, const std::string& name)
{
    // The error is returned, not thrown, so that the caller's own throw shows that control ends
    // there. Without a location, or when the lookup finds no other database, the plain message is
    // used.
    const auto location = recordLocationFor(call);
    if (location) {
        const auto found = fromDatabase([&] { return production::lookUpJob(*location, name); });
        if (found.definedElsewhere)
            return CommandError(exitcode::kUsage,
                                fillPlaceholders(msg::kJobInDifferentDatabase.view(),
                                                 {name, records::shownLocation(*found.definedElsewhere)}));
    }
    return CommandError(exitcode::kUsage, msg::kJobNotDefined.str() + name);
}
}  // namespace

int runJobCreate(CommandContext& context)
{
    // The whole definition is checked before the database is opened, so a mistyped option never
    // reaches it.
    const JobDefinition job = definitionOf(context);
    const auto store = openRecordsFor(context.call, &context.out);
    try {
        // No lookup is made beforehand. The store itself refuses a name that is taken, which
        // leaves no gap here between check and insert for another station to use.
        fromDatabase([&] { store->defineJob(job); });
    } catch (const records::JobAlreadyDefined&) {
        throw CommandError(exitcode::kUsage, msg::kJobAlreadyDefined.str() + job.name);
    }
    context.out.line(msg::kJobCreated.str() + job.name);
    // A job just defined has no chips yet, so an empty progress stands in for a query.
    showFields(context.out, job, {});
    context.out.set("job", jobJson(job, {}));
    return exitcode::kSuccess;
}

int runJobShow(CommandContext& context)
{
    const std::string& name = context.operands.at(0);
    const auto store = openRecordsToRead(context.call);
    const auto job = fromDatabase([&] { return store->jobDefinition(name); });
    // Progress is asked for only once the definition is found, so an unknown name is reported as
    // such and not as a job with nothing done.
    if (!job)
        throw notDefined(context.call, name);
    const auto progress = fromDatabase([&] { return store->jobProgress(name); });
    showFields(context.out, *job, progress);
    context.out.set("job", jobJson(*job, progress));
    return exitcode::kSuccess;
}

int runJobList(CommandContext& context)
{
    const bool csv = context.call.has("--csv");
    // Both forms would claim standard output, so the pair is refused before the database is
    // opened.
    if (csv && context.out.mode().json)
        throw CommandError(exitcode::kUsage, msg::kRecordsCsvOrJson.str());
    const auto store = openRecordsToRead(context.call);
    const auto jobs = fromDatabase([&] { return store->jobDefinitions(); });
    json::Value list = json::Value::array();
    // The header is printed even when no job is defined, so an empty list still gives a CSV reader
    // its columns.
    if (csv)
        context.out.line(joined(kListColumns, true));
    for (const JobDefinition& job : jobs) {
        // One query for each job, so the time the list takes grows with the number of jobs.
        const auto progress = fromDatabase([&] { return store->jobProgress(job.name); });
        context.out.line(joined(listFields(job, progress), csv));
        list.push(jobJson(job, progress));
    }
    // Left out of CSV, where the sentence would be read as a record.
    if (jobs.empty() && !csv)
        context.out.line(msg::kJobNoneDefined.str());
    context.out.set("jobs", std::move(list));
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
