// velmar records list, unfinished and stats: the chip records of the record database, the
// chips whose rows never closed (as text, CSV or JSON), and the counts per job and seat.
#include "cli/Command.h"
#include "cli/CsvField.h"
#include "cli/ExitCodes.h"
#include "cli/RecordsAccess.h"
#include "common/Placeholders.h"
#include "common/UtcTime.h"
#include "production/SerialNumber.h"
#include "records/ReasonCodes.h"
#include "records/RecordMessages.h"

namespace velmar::cli {

namespace {
using records::ChipRecord;

// The values stand in the order of kRecordColumns, which entryJson and the CSV header rely on: a
// field added here needs its column at the same place. An absent nc or lotHistoryCode becomes
// empty text, which keeps the later fields in their columns.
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
            std::string(records::stateName(record.state)),
            records::shownReason(record)};
}

const std::vector<std::string> kRecordColumns = {"time",           "station", "seat",           "reader",
                                                 "command",        "job",     "burnFileSha256", "nc",
                                                 "lotHistoryCode", "result",  "reason"};

// An unfinished chip: where it was, its serial number (empty without one), its last state,
// its row and the run that opened it.
std::vector<std::string> unfinishedFields(const ChipRecord& record)
{
    // These follow kUnfinishedColumns one for one, id and run last. A row without a serial number
    // still fills its place with empty text.
    return {utcText(record.time),
            record.station,
            std::to_string(record.seat),
            record.reader,
            record.command,
            record.job,
            record.burnFileSha256,
            record.serial ? production::serialText(*record.serial) : "",
            std::string(records::stateName(record.state)),
            std::to_string(record.id),
            record.run};
}

const std::vector<std::string> kUnfinishedColumns = {"time",           "station", "seat",  "reader", "command", "job",
                                                     "burnFileSha256", "serial",  "state", "id",     "run"};

json::Value entryJson(const std::vector<std::string>& columns, const std::vector<std::string>& fields)
{
    json::Value entry = json::Value::object();
    // The loop runs over the fields and takes the name at the same index, so columns must be at
    // least as long as fields.
    for (std::size_t i = 0; i < fields.size(); ++i)
        entry.set(columns[i], fields[i]);
    return entry;
}

json::Value optionalJson(const std::optional<std::string>& text)
{
    return text ? json::Value(*text) : json::Value();
}

json::Value recordJson(const ChipRecord& record)
{
    json::Value entry = entryJson(kRecordColumns, recordFields(record));
    // The shared text form loses the type of some entries, so they are set again: seat 3 as a
    // number and not as "3", and an absent nc or lotHistoryCode as an empty JSON value, which a
    // reader can tell from empty text.
    entry.set("seat", record.seat);
    entry.set("nc", optionalJson(record.nc));
    entry.set("lotHistoryCode", optionalJson(record.lotHistoryCode));
    return entry;
}

json::Value unfinishedJson(const ChipRecord& record)
{
    json::Value entry = entryJson(kUnfinishedColumns, unfinishedFields(record));
    entry.set("seat", record.seat);
    entry.set("id", static_cast<std::int64_t>(record.id));
    // Converted to text only when there is a serial number; without one the entry is an empty JSON
    // value, not the empty text that the plain listing shows.
    entry.set("serial",
              optionalJson(record.serial ? std::optional(production::serialText(*record.serial)) : std::nullopt));
    return entry;
}

// The separator goes before every field but the first, so no line ends in one. Only CSV fields
// pass through csvField; in plain text a field that itself holds two spaces looks like two fields.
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
        // A time that does not parse is refused instead of leaving the filter without a start,
        // which would list every record as if --since had not been given.
        filter.since = parseUtc(*since);
        if (!filter.since)
            throw CommandError(exitcode::kUsage, msg::kRecordsBadSince.str() + *since);
    }
    return filter;
}

// How a listing shows its rows: its columns, each row's fields and JSON entry, and what it
// says when there are none.
struct Listing {
    // Only references and pointers are held. They stay valid because the column lists and messages
    // they name live as long as the program, while the Listing itself lasts for one call.
    const std::vector<std::string>& columns;
    std::vector<std::string> (*fields)(const ChipRecord&);
    json::Value (*entry)(const ChipRecord&);
    const char* key;
    const Text& none;
};

// The rows as text lines (two spaces between fields), CSV with a header, or JSON, each shown as
// it is read.
int showListing(CommandContext& context, const Listing& listing,
                void (records::RecordStore::*each)(const records::RecordFilter&,
                                                   const std::function<void(const ChipRecord&)>&))
{
    const bool csv = context.call.has("--csv");
    const bool json = context.out.mode().json;
    // The options and the filter are both checked before the database is opened, so a usage error
    // does not depend on whether the records can be read.
    if (csv && json)
        throw CommandError(exitcode::kUsage, msg::kRecordsCsvOrJson.str());
    const records::RecordFilter filter = filterOf(context.call);
    const auto store = openRecordsToRead(context.call);
    // Written before any row is known, so a CSV listing without rows is still a header with its
    // columns.
    if (csv)
        context.out.line(joined(listing.columns, ",", true));
    context.out.beginStreamedList(listing.key);
    bool any = false;
    // Rows go out while the database is still being read. A failure partway is reported as a
    // reader failure, but the rows already shown stay on the output.
    fromDatabase([&] {
        ((*store).*each)(filter, [&](const ChipRecord& record) {
            // The rows are not kept, so this flag is the only trace that there were any.
            any = true;
            if (json)
                context.out.streamItem(listing.entry(record));
            else
                context.out.line(joined(listing.fields(record), csv ? "," : "  ", csv));
        });
    });
    // CSV output gets no such sentence, since a program reading it would take the line for a row.
    if (!any && !csv)
        context.out.line(listing.none.str());
    return exitcode::kSuccess;
}

std::string count(long long value)
{
    return std::to_string(value);
}
}  // namespace

int runRecordsList(CommandContext& context)
{
    return showListing(context, {kRecordColumns, &recordFields, &recordJson, "records", msg::kRecordsNone},
                       &records::RecordStore::eachRecord);
}

int runRecordsUnfinished(CommandContext& context)
{
    return showListing(
        context, {kUnfinishedColumns, &unfinishedFields, &unfinishedJson, "unfinished", msg::kRecordsNoneUnfinished},
        &records::RecordStore::eachUnfinished);
}

int runRecordsStats(CommandContext& context)
{
    const auto store = openRecordsToRead(context.call);
    // Unlike the listings, the counts are fetched completely before the first line is shown, so a
    // database failure leaves no partial table.
    const auto stats = fromDatabase([&] { return store->stats(); });
    json::Value list = json::Value::array();
    for (const records::SeatStats& seat : stats) {
        context.out.line(fillPlaceholders(msg::kRecordsStatsLine.view(),
                                          {seat.job, std::to_string(seat.seat), count(seat.passed), count(seat.failed),
                                           count(seat.unfinished), count(seat.voided), count(seat.lost)}));
        json::Value entry = json::Value::object();
        entry.set("job", seat.job);
        entry.set("seat", seat.seat);
        // The counts go into the JSON as numbers, while the text line above shows the same ones
        // through count.
        entry.set("passed", static_cast<std::int64_t>(seat.passed));
        entry.set("failed", static_cast<std::int64_t>(seat.failed));
        entry.set("unfinished", static_cast<std::int64_t>(seat.unfinished));
        entry.set("void", static_cast<std::int64_t>(seat.voided));
        entry.set("lost", static_cast<std::int64_t>(seat.lost));
        list.push(std::move(entry));
    }
    if (stats.empty())
        context.out.line(msg::kRecordsNone.str());
    // Set even when there are no counts, so a JSON reader finds an empty array and not a missing
    // key.
    context.out.set("stats", std::move(list));
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
