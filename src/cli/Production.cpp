#include "cli/Production.h"

#include "cli/ExitCodes.h"
#include "cli/RecordsAccess.h"
#include "common/Placeholders.h"
#include "common/UtcTime.h"
#include "production/JobOpening.h"
#include "production/SerialNumber.h"
#include "records/RecordMessages.h"

#include <filesystem>

namespace velmar::cli {

namespace {
std::optional<std::uint64_t> serialStart(const Invocation& call)
{
    const auto text = call.value("--serial-start");
    if (!text)
        return std::nullopt;
    const auto start = production::parseSerial(*text);
    if (!start)
        throw CommandError(exitcode::kUsage, msg::kSerialBadStart.str() + *text);
    return start;
}

std::uint64_t serialStep(const Invocation& call, bool hasStart)
{
    const auto text = call.value("--serial-step");
    if (!text)
        return 1;
    if (!hasStart)
        throw CommandError(exitcode::kUsage, msg::kSerialStepNeedsStart.str());
    const auto step = parseNumber(*text, 1, production::kMaxSerialStep);
    if (!step)
        throw CommandError(exitcode::kUsage, msg::kSerialBadStep.str() + *text);
    return static_cast<std::uint64_t>(*step);
}

production::JobSettings jobSettings(CommandContext& context, const std::string& burnFilePath,
                                    const std::string& command)
{
    return production::JobSettings{
        .job = context.call.value("--job").value_or(std::filesystem::path(burnFilePath).filename().string()),
        .station = stationFor(context.call),
        .reader = context.readerSpec,
        .records = recordLocationFor(context.call),
        .serials = false,
        // A location the operator gave is created only in a folder that exists.
        .ifMissing = records::IfMissing::CreateFile,
        .command = command,
    };
}

// Opens the job; tells of a records file it created and warns of the job's unfinished chips.
production::OpenedJob open(CommandContext& context, const production::JobSettings& settings)
{
    try {
        production::OpenedJob opened = production::openJob(settings);
        if (opened.createdFile)
            context.out.warning(msg::kRecordsFileCreated.str() + *opened.createdFile);
        if (opened.unfinished > 0)
            context.out.warning(production::unfinishedText(opened.unfinished));
        return opened;
    } catch (const production::JobOpenError& error) {
        throw CommandError(error.settingsFault() ? exitcode::kUsage : exitcode::kReader, error.what());
    }
}
}  // namespace

production::ProductionJob prepareRecords(CommandContext& context, const std::string& burnFilePath)
{
    return open(context, jobSettings(context, burnFilePath, "write")).job;
}

production::ProductionJob prepareProduction(CommandContext& context, const std::string& burnFilePath,
                                            const std::string& command)
{
    production::JobSettings settings = jobSettings(context, burnFilePath, command);
    settings.serials = true;
    settings.serialStart = serialStart(context.call);
    settings.serialStep = serialStep(context.call, settings.serialStart.has_value());
    settings.keyFile = context.call.value("--diversify");
    production::OpenedJob opened = open(context, settings);
    if (const auto& series = opened.series) {
        context.out.line(msg::kSerialContinues.str() + opened.job.job + msg::kSerialNext.str() +
                         production::serialText(series->next));
        context.out.set("job", opened.job.job);
        context.out.set("nextSerial", production::serialText(series->next));
    }
    return std::move(opened.job);
}

void appendRecord(production::ProductionJob& job, const records::ChipRecord& record)
{
    try {
        job.append(record);
    } catch (const records::RecordStoreError& error) {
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
    for (const std::string& error : {records.logError(), records.recordError()})
        text += error.empty() ? "" : error + "\n";
    throw CommandError(exitcode::kUnwitnessed, text + station::unwitnessedText(chips));
}

std::unique_ptr<station::ChipLog> openChipLogFor(const Invocation& call, Output& out)
{
    const auto path = call.value("--log");
    try {
        auto log = path ? std::make_unique<station::ChipLog>(*path) : std::make_unique<station::ChipLog>();
        if (!log->tornLineWarning().empty())
            out.warning(log->tornLineWarning());
        return log;
    } catch (const station::ChipLogError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
}

}  // namespace velmar::cli
