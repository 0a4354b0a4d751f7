/*
 * Turns the command line into an opened production job and maps failures of the database, the
 * job's opening and the chip log to CommandErrors with an exit code. planJob comes first for a
 * gang or station run: it settles the job's name and options, from the job's definition when the
 * database holds one. prepareProduction takes that plan, opens the job with its serials and
 * refuses a filled quota; prepareRecords opens a job without plan or serials. Both go through
 * jobSettings and open, so they share warnings and exit codes. The opened job is what appendRecord
 * then writes to.
 */
#include "cli/Production.h"

#include "cli/ExitCodes.h"
#include "cli/RecordsAccess.h"
#include "common/Placeholders.h"
#include "common/UtcTime.h"
#include "production/JobOpening.h"
#include "production/SerialNumber.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"
#include "records/ShownLocation.h"

#include <filesystem>

namespace velmar::cli {

namespace {
// Without --job only the last part of the path counts, extension included: lots/a7.bin gives the
// job a7.bin. Burn files of one name in different folders therefore share a job name.
std::string jobName(const Invocation& call, const std::string& burnFilePath)
{
    return call.value("--job").value_or(std::filesystem::path(burnFilePath).filename().string());
}

// The settings both kinds of opening start from. prepareRecords uses them as they are, with no
// serials; prepareProduction turns serials on and adds the start, step and key file.
production::JobSettings jobSettings(CommandContext& context, const std::string& burnFilePath,
                                    const std::string& command)
{
    return production::JobSettings{
        .job = jobName(context.call, burnFilePath),
        .station = stationFor(context.call),
        .reader = context.readerSpec,
        .records = recordLocationFor(context.call),
        .serials = false,
        // A location the operator gave is created only in a folder that exists.
        .ifMissing = records::IfMissing::CreateFile,
        .command = command,
    };
}

// A defined job whose passed chips make its quota takes no chip; one with chips at work may
// still, should one of them fail.
void refuseFilledQuota(production::ProductionJob& job)
{
    try {
        // The question can fail as well as the answer be yes: a database error while asking
        // becomes a reader failure, while the quota refusal passes the handler below untouched and
        // keeps its own exit code.
        if (job.quotaFilled())
            throw CommandError(exitcode::kQuotaReached, job.quotaText());
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(error.what()));
    }
}

// The job in the database the run is to use; nothing found without a data folder, which the
// job's opening then names.
production::JobLookup lookUpJobFor(const Invocation& call, const std::string& job)
{
    auto location = recordLocationFor(call);
    if (!location)
        location = records::defaultRecordLocation();
    // An empty lookup is no error here: planJob finds neither a definition nor another database in
    // it and goes on with the options as given.
    if (!location)
        return {};
    try {
        return production::lookUpJob(*location, job);
    } catch (const records::RecordLocationError& error) {
        throw CommandError(exitcode::kUsage, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    }
}

// Opens the job; tells of a records file it created and warns of the job's unfinished chips.
production::OpenedJob open(CommandContext& context, const production::JobSettings& settings)
{
    try {
        production::OpenedJob opened = production::openJob(settings);
        if (opened.createdFile)
            context.out.warning(msg::kRecordsFileCreated.str() + records::shownLocation(*opened.createdFile));
        if (opened.unfinished > 0)
            context.out.warning(production::unfinishedText(opened.unfinished));
        return opened;
    } catch (const production::JobOpenError& error) {
        // One exception type covers two kinds of failure; settingsFault decides whether the caller
        // sees bad usage or a reader failure.
        throw CommandError(error.settingsFault() ? exitcode::kUsage : exitcode::kReader, error.what());
    }
}
}  // namespace

std::optional<std::uint64_t> serialStartOption(const Invocation& call)
{
    const auto text = call.value("--serial-start");
    if (!text)
        return std::nullopt;
    const auto start = production::parseSerial(*text);
    if (!start)
        throw CommandError(exitcode::kUsage, msg::kSerialBadStart.str() + *text);
    return start;
}

std::uint64_t serialStepOption(const Invocation& call, bool hasStart)
{
    const auto text = call.value("--serial-step");
    // The default comes before the check for a start, so a run with neither option gets step 1 and
    // no error; only a step that was actually given needs a start.
    if (!text)
        return 1;
    if (!hasStart)
        throw CommandError(exitcode::kUsage, msg::kSerialStepNeedsStart.str());
    // The lower bound of 1 refuses a step of zero, which would repeat the same serial number, and
    // keeps the conversion to unsigned below from changing the value.
    const auto step = parseNumber(*text, 1, production::kMaxSerialStep);
    if (!step)
        throw CommandError(exitcode::kUsage, msg::kSerialBadStep.str() + *text);
    return static_cast<std::uint64_t>(*step);
}

production::ProductionJob prepareRecords(CommandContext& context, const std::string& burnFilePath)
{
    return open(context, jobSettings(context, burnFilePath, "write")).job;
}

JobPlan planJob(CommandContext& context, const std::string& burnFilePath, const std::string& sha)
{
    const Invocation& call = context.call;
    JobPlan plan{.job = jobName(call, burnFilePath)};
    // A reference into the plan, not a copy: what is filled in here is already the plan's when a
    // job without a definition returns early.
    production::RunOptions& given = plan.options;
    given.burnFileSha256 = sha;
    given.userZones = call.has("--user-zones");
    given.blowFuses = call.has("--blow-fuses");
    given.serialStart = serialStartOption(call);
    given.serialStep = serialStepOption(call, given.serialStart.has_value());
    given.keyFile = call.value("--diversify");
    production::JobLookup found = lookUpJobFor(call, plan.job);
    // This has to stop the run: with no definition found here, the job would otherwise pass as an
    // undefined one and take the options unchecked.
    if (found.definedElsewhere)
        throw CommandError(exitcode::kUsage,
                           fillPlaceholders(msg::kJobInDifferentDatabase.view(),
                                            {plan.job, records::shownLocation(*found.definedElsewhere)}));
    if (!found.definition)
        return plan;
    try {
        // given refers to the very options assigned here, so it holds the command line's values
        // only until this assignment; afterwards it shows the definition's result.
        plan.options = production::applyDefinition(*found.definition, given);
    } catch (const production::DefinedJobRefusal& refusal) {
        throw CommandError(exitcode::kUsage, refusal.what());
    }
    plan.definition = std::move(found.definition);
    return plan;
}

production::ProductionJob prepareProduction(CommandContext& context, const JobPlan& plan, const std::string& command)
{
    production::JobSettings settings = jobSettings(context, plan.job, command);
    // jobSettings takes its second argument for a burn file path and would keep only the last part
    // of a name with a slash in it. The plan's name is set again so that the job opened is the one
    // planJob looked up.
    settings.job = plan.job;
    settings.serials = true;
    settings.serialStart = plan.options.serialStart;
    settings.serialStep = plan.options.serialStep;
    settings.keyFile = plan.options.keyFile;
    production::OpenedJob opened = open(context, settings);
    // Asked only once the job is open, since the answer comes from the opened job, and before the
    // series is announced, so a refused run names no next serial number.
    refuseFilledQuota(opened.job);
    if (const auto& series = opened.series) {
        context.out.line(msg::kSerialContinues.str() + opened.job.job + msg::kSerialNext.str() +
                         production::serialText(series->next));
        context.out.set("job", opened.job.job);
        context.out.set("nextSerial", production::serialText(series->next));
    }
    // A member of a local variable is not moved from implicitly on return, so the move is spelled
    // out.
    return std::move(opened.job);
}

void appendRecord(production::ProductionJob& job, const records::ChipRecord& record)
{
    try {
        job.append(record);
    } catch (const records::RecordStoreError& error) {
        // The database failing and the job having been closed both end as reader failures; the
        // second names the job, when it was closed and by whom.
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(error.what()));
    } catch (const records::JobClosedError& closed) {
        throw CommandError(exitcode::kReader,
                           fillPlaceholders(msg::kJobClosedRecordRefused.view(),
                                            {job.job, utcText(closed.closure().closedAt), closed.closure().closedBy}));
    }
}

void throwIfUnwitnessed(const station::ChipRecorder& records)
{
    const auto chips = records.unwitnessed();
    if (chips.empty())
        return;
    std::string text;
    // Each error that is there gets its own line ahead of the chips: with only a log error the
    // text is that error, a line break, then the unwitnessed chips.
    for (const std::string& error : {records.logError(), records.recordError()})
        text += error.empty() ? "" : error + "\n";
    throw CommandError(exitcode::kUnwitnessed, text + station::unwitnessedText(chips));
}

std::unique_ptr<station::ChipLog> openChipLogFor(const Invocation& call, Output& out)
{
    const auto path = call.value("--log");
    try {
        // Both ways of building the log sit inside the try, so a file that cannot be opened is bad
        // usage. A torn last line only warns, and the log is used all the same.
        auto log = path ? std::make_unique<station::ChipLog>(*path) : std::make_unique<station::ChipLog>();
        if (!log->tornLineWarning().empty())
            out.warning(log->tornLineWarning());
        return log;
    } catch (const station::ChipLogError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
}

}  // namespace velmar::cli
