// velmar records list and velmar records stats: the chip records of the record database,
// as text, CSV or JSON, and the passed and failed counts per job and seat.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/RecordsAccess.h"
#include "common/Placeholders.h"
#include "records/RecordMessages.h"

namespace velmar::cli {

namespace {
using records::ChipRecord;

// A CSV field: quoted when it holds a comma, a quote or a line end, quotes doubled.
std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<std::string> recordFields(const ChipRecord& record)
{
    return {utcText(record.time),
            record.station,
            std::to_string(record.seat),
            record.reader,
            record.command,
            record.job,
            record.burnFileSha256,
            record.nc.value_or(""),
            record.lotHistoryCode.value_or(""),
            record.passed ? "passed" : "failed",
            record.reason};
}

constexpr const char* kRecordColumns[] = {"time",           "station", "seat",           "reader", "command", "job",
                                          "burnFileSha256", "nc",      "lotHistoryCode", "result", "reason"};

json::Value recordJson(const ChipRecord& record)
{
    json::Value entry = json::Value::object();
    const auto fields = recordFields(record);
    for (std::size_t i = 0; i < fields.size(); ++i)
        entry.set(kRecordColumns[i], fields[i]);
    entry.set("seat", record.seat);
    entry.set("nc", record.nc ? json::Value(*record.nc) : json::Value());
    entry.set("lotHistoryCode", record.lotHistoryCode ? json::Value(*record.lotHistoryCode) : json::Value());
    return entry;
}

std::string joined(const std::vector<std::string>& fields, const std::string& separator, bool csv)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? separator : "") + (csv ? csvField(fields[i]) : fields[i]);
    return line;
}

records::RecordFilter filterOf(const Invocation& call)
{
    records::RecordFilter filter;
    filter.job = call.value("--job");
    if (const auto since = call.value("--since")) {
        filter.since = parseUtc(*since);
        if (!filter.since)
            throw CommandError(exitcode::kUsage, msg::kRecordsBadSince.str() + *since);
    }
    return filter;
}

template <typename Action>
auto fromDatabase(Action action)
{
    try {
        return action();
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(error.what()));
    }
}
}  // namespace

int runRecordsList(CommandContext& context)
{
    const bool csv = context.call.has("--csv");
    if (csv && context.out.mode().json)
        throw CommandError(exitcode::kUsage, msg::kRecordsCsvOrJson.str());
    const records::RecordFilter filter = filterOf(context.call);
    const auto store = openRecordsFor(context.call);
    const auto found = fromDatabase([&] { return store->list(filter); });
    json::Value list = json::Value::array();
    const std::vector<std::string> header(std::begin(kRecordColumns), std::end(kRecordColumns));
    if (csv)
        context.out.line(joined(header, ",", true));
    for (const ChipRecord& record : found) {
        context.out.line(joined(recordFields(record), csv ? "," : "  ", csv));
        list.push(recordJson(record));
    }
    if (found.empty() && !csv)
        context.out.line(msg::kRecordsNone.str());
    context.out.set("records", std::move(list));
    return exitcode::kSuccess;
}

int runRecordsStats(CommandContext& context)
{
    const auto store = openRecordsFor(context.call);
    const auto stats = fromDatabase([&] { return store->stats(); });
    json::Value list = json::Value::array();
    for (const records::SeatStats& seat : stats) {
        context.out.line(fillPlaceholders(
            msg::kRecordsStatsLine.view(),
            {seat.job, std::to_string(seat.seat), std::to_string(seat.passed), std::to_string(seat.failed)}));
        json::Value entry = json::Value::object();
        entry.set("job", seat.job);
        entry.set("seat", seat.seat);
        entry.set("passed", static_cast<std::int64_t>(seat.passed));
        entry.set("failed", static_cast<std::int64_t>(seat.failed));
        list.push(std::move(entry));
    }
    if (stats.empty())
        context.out.line(msg::kRecordsNone.str());
    context.out.set("stats", std::move(list));
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
