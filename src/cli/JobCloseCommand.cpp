// velmar job close: refuses while the job has unfinished chips (naming them); otherwise marks
// it closed, so that it takes no more chips, and writes its closure report as text, JSON and
// CSV into --report-dir (the working folder by default), the text also on standard output.
#include "cli/ClosureReportFormats.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/RecordsAccess.h"
#include "common/Placeholders.h"
#include "common/UtcTime.h"
#include "production/SerialNumber.h"
#include "records/RecordMessages.h"

#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace velmar::cli {

namespace {
namespace fs = std::filesystem;

// "ann@line-3": the user running velmar, at the station.
std::string closedBy(const Invocation& call)
{
    // Goes by the effective user id. An id without a passwd entry is recorded as its number, for
    // example "1001@line-3".
    const passwd* user = ::getpwuid(::geteuid());
    const std::string name = user && user->pw_name ? user->pw_name : std::to_string(::geteuid());
    return name + "@" + stationFor(call);
}

std::string unfinishedChipsText(const std::vector<records::ChipRecord>& chips)
{
    std::string text = msg::kJobUnfinished.str();
    // One indented line for each chip, below the heading; a chip that has no serial number shows
    // "-" in its place.
    for (const records::ChipRecord& chip : chips)
        text += "\n  " +
                fillPlaceholders(msg::kJobUnfinishedChip.view(),
                                 {std::to_string(chip.seat), chip.serial ? production::serialText(*chip.serial) : "-",
                                  records::stateName(chip.state), chip.station, std::to_string(chip.id)});
    return text;
}

// Turns the store's refusal into a usage error: an unknown job is named, and any other reason is
// reported as the list of unfinished chips. closedNow tells the caller whether this call closed
// the job or found it closed already.
records::JobClosure closeInStore(records::RecordStore& store, const std::string& job, const std::string& by,
                                 bool& closedNow)
{
    try {
        return store.closeJob(job, by, &closedNow);
    } catch (const records::JobCloseRefused& refused) {
        if (refused.reason() == records::JobCloseRefused::Reason::NoSuchJob)
            throw CommandError(exitcode::kUsage, msg::kJobUnknown.str() + quotedName(job));
        throw CommandError(exitcode::kUsage, unfinishedChipsText(refused.unfinished()));
    }
}

production::ClosureReport gatherReport(records::RecordStore& store, const std::string& job,
                                       const records::JobClosure& closure)
{
    // When the store returns no series for the job, the report is made with a step of 1.
    const auto series = store.beginSeries(job, std::nullopt, 1);
    return production::closureReport(job, closure, store.chain(job), store.serialsGivenOut(job),
                                     series ? series->step : 1);
}

// Written beside the file and renamed over it, so that a report is never seen half written.
void writeReportFile(const fs::path& path, const std::string& content)
{
    // The suffix goes after the whole name, as in "lot-7.closure.csv.partial", which keeps the
    // partial file in the report's own folder, so the rename need not cross file systems.
    const fs::path partial = path.string() + ".partial";
    {
        // The inner block ends the stream's life, and so closes the file, before the rename.
        // Truncating clears whatever an earlier interrupted attempt left under this name.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << content;
        // Flushing before the test brings a failed write, such as one on a full disk, to light
        // here; the destructor would close the file without reporting it.
        out.flush();
        if (!out)
            throw CommandError(exitcode::kUsage, msg::kJobReportFailed.str() + partial.string());
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error)
        throw CommandError(exitcode::kUsage, msg::kJobReportFailed.str() + path.string() + ": " + error.message());
}

// Returns the paths in the order of writing: text, JSON, CSV. The three share one stem, so a stem
// of "lot-7" gives "lot-7.closure.txt" and its two siblings.
json::Value writeReportFiles(const fs::path& folder, const production::ClosureReport& report)
{
    const std::string stem = reportFileStem(report.job);
    std::string text;
    for (const std::string& line : closureReportLines(report))
        text += line + "\n";
    json::Value files = json::Value::array();
    for (const auto& [extension, content] : {std::pair<std::string, std::string>{".txt", text},
                                             {".json", closureReportJson(report).dump() + "\n"},
                                             {".csv", closureReportCsv(report)}}) {
        const fs::path path = folder / (stem + ".closure" + extension);
        writeReportFile(path, content);
        files.push(path.string());
    }
    return files;
}
}  // namespace

int runJobClose(CommandContext& context)
{
    const std::string& job = context.operands.at(0);
    const fs::path folder = context.call.value("--report-dir").value_or(".");
    // The folder is checked before the job is closed, so a mistyped path ends the command while
    // the job is still as it was. Given an error code, is_directory answers false for a path it
    // cannot examine instead of throwing.
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw CommandError(exitcode::kUsage, msg::kJobReportFailed.str() + folder.string());
    const auto store = openExistingRecords(context.call);
    try {
        bool closedNow = false;
        const records::JobClosure closure = closeInStore(*store, job, closedBy(context.call), closedNow);
        // Closing a job again is not an error: the warning names the time and user of the closure
        // the store returned, and the reports are written once more.
        if (closedNow)
            context.out.line(msg::kJobClosedNow.str() + quotedName(job));
        else
            context.out.warning(
                fillPlaceholders(msg::kJobClosedBefore.view(), {utcText(closure.closedAt), closure.closedBy}));
        const production::ClosureReport report = gatherReport(*store, job, closure);
        json::Value files = writeReportFiles(folder, report);
        for (const std::string& line : closureReportLines(report))
            context.out.line(line);
        for (const json::Value& file : files.asArray())
            context.out.line(msg::kJobReportWritten.str() + file.asString());
        context.out.set("report", closureReportJson(report));
        context.out.set("files", std::move(files));
        // Tested last, once the files are written and the output is filled, so that a broken chain
        // still leaves its complete report behind and shows in the exit code as well.
        if (!report.chain.intact())
            throw CommandError(exitcode::kMismatch, msg::kJobChainBrokenAtClose.str());
        return exitcode::kSuccess;
    } catch (const records::RecordStoreError& failure) {
        // Covers store failures from the closing to the report. Opening the store stands outside
        // the try, so its errors are not translated here.
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(failure.what()));
    }
}

}  // namespace velmar::cli
