#include "cli/Production.h"

#include "cli/ExitCodes.h"
#include "cli/RecordsAccess.h"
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
}  // namespace

void Production::record(records::ChipRecord entry)
{
    try {
        append(std::move(entry));
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(error.what()));
    }
}

Production prepareRecords(CommandContext& context, const std::string& burnFilePath)
{
    Production production;
    production.job = context.call.value("--job").value_or(std::filesystem::path(burnFilePath).filename().string());
    production.station = stationFor(context.call);
    production.reader = context.readerSpec;
    production.store = openRecordsFor(context.call);
    return production;
}

Production prepareProduction(CommandContext& context, const std::string& burnFilePath)
{
    const auto start = serialStart(context.call);
    const std::uint64_t step = serialStep(context.call, start.has_value());
    std::unique_ptr<production::MasterKeys> keys;
    if (const auto keyFile = context.call.value("--diversify")) {
        try {
            keys = production::MasterKeys::load(*keyFile);
        } catch (const production::KeyFileError& error) {
            throw CommandError(exitcode::kUsage, error.what());
        }
    }
    Production production = prepareRecords(context, burnFilePath);
    production.keys = std::move(keys);
    std::optional<records::SerialSeries> series;
    try {
        series = production.beginSeries(start, step);
    } catch (const records::SerialSeriesError&) {
        throw CommandError(exitcode::kUsage, msg::kSerialCollides.str() + production.job);
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(error.what()));
    } catch (const production::DiversifyWithoutSerials& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
    if (series) {
        context.out.line(msg::kSerialContinues.str() + production.job + msg::kSerialNext.str() +
                         production::serialText(series->next));
        context.out.set("job", production.job);
        context.out.set("nextSerial", production::serialText(series->next));
    }
    return production;
}

}  // namespace velmar::cli
