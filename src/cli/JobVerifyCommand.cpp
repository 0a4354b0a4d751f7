// velmar job verify: walks the hash chain of a job's records and names each record deleted,
// changed or inserted after the fact (exit 1); the rows from before chains are counted as the
// unchained prefix, unfinished rows as not yet in the chain.
#include "cli/ClosureReportFormats.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/RecordsAccess.h"
#include "common/Placeholders.h"
#include "records/RecordMessages.h"

namespace velmar::cli {

namespace {
// With no default case, a compiler's switch warning can point to an enumerator that has no word
// here. Such a value would read "?" in the JSON.
const char* kindName(records::ChainFinding::Kind kind)
{
    switch (kind) {
    case records::ChainFinding::Kind::Changed: return "changed";
    case records::ChainFinding::Kind::Deleted: return "deleted";
    case records::ChainFinding::Kind::Inserted: return "inserted";
    }
    return "?";
}

// Serves both outcomes: an intact chain has the same members, with an empty findings array.
json::Value checkJson(const records::ChainCheck& check)
{
    json::Value json = json::Value::object();
    json.set("intact", check.intact());
    json.set("chained", static_cast<std::int64_t>(check.chained));
    json.set("unchained", static_cast<std::int64_t>(check.unchained));
    json.set("unfinished", static_cast<std::int64_t>(check.open));
    json.set("lastHash", check.lastHash);
    json::Value findings = json::Value::array();
    for (const records::ChainFinding& finding : check.findings) {
        json::Value entry = json::Value::object();
        entry.set("kind", kindName(finding.kind));
        // A finding without a row still gets the member, as null, so a reader of the JSON can rely
        // on the key.
        entry.set("row", finding.row ? json::Value(static_cast<std::int64_t>(*finding.row)) : json::Value());
        entry.set("text", finding.text);
        findings.push(std::move(entry));
    }
    json.set("findings", std::move(findings));
    return json;
}

// The store is opened outside the try, so a failure to open it keeps the exit code it was thrown
// with. Only a RecordStoreError from reading the chain becomes kReader here.
records::JobChain readChain(CommandContext& context, const std::string& job)
{
    const auto store = openRecordsToRead(context.call);
    try {
        return store->chain(job);
    } catch (const records::RecordStoreError& failure) {
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(failure.what()));
    }
}
}  // namespace

int runJobVerify(CommandContext& context)
{
    const std::string& job = context.operands.at(0);
    const records::JobChain chain = readChain(context, job);
    // A job is unknown only when it has neither rows nor a head. A head without rows goes on to
    // checkChain, so a job whose records are all gone is not taken for a mistyped name.
    if (chain.rows.empty() && !chain.head)
        throw CommandError(exitcode::kUsage, msg::kJobUnknown.str() + quotedName(job));
    const records::ChainCheck check = records::checkChain(chain);
    // Set before the throw below, because the JSON document carries the result members of a failed
    // command too.
    context.out.set("chain", checkJson(check));
    if (!check.intact()) {
        for (const records::ChainFinding& finding : check.findings)
            context.out.line(finding.text);
        throw CommandError(
            exitcode::kMismatch,
            fillPlaceholders(msg::kChainFindings.view(), {quotedName(job), std::to_string(check.findings.size())}));
    }
    context.out.line(
        fillPlaceholders(msg::kChainHolds.view(), {quotedName(job), std::to_string(check.chained), check.lastHash}));
    // Unchained and unfinished rows do not change the exit code. With 40 chained, 3 unchained and
    // 1 unfinished, three lines are printed and the command still succeeds.
    if (check.unchained > 0)
        context.out.line(fillPlaceholders(msg::kChainUnchained.view(), {std::to_string(check.unchained)}));
    if (check.open > 0)
        context.out.line(fillPlaceholders(msg::kChainOpenRows.view(), {std::to_string(check.open)}));
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
