// velmar records resolve: closes a chip's unfinished row from the chip itself. The seated
// chip's ID number finds its row (or --row or --serial names it); the chip is compared with the image
// that row was written from, and the row closes as passed, failed or void. --lost closes a
// row whose chip cannot be found. Nothing is written to the chip but, when asked, the fuses
// its run left unblown, and only once it compared equal.
#include "cli/ChipAccess.h"
#include "cli/ChipComparisonReport.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/FieldDifferences.h"
#include "cli/ReaderSession.h"
#include "cli/RecordsAccess.h"
#include "cli/SecureCode.h"
#include "cli/StopOnSignal.h"
#include "common/Digest.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "common/Punctuation.h"
#include "config/ChipTypeCheck.h"
#include "config/ConfigControls.h"
#include "production/ChipIdentity.h"
#include "production/ChipResolution.h"
#include "production/RowKeySet.h"
#include "production/SerialNumber.h"
#include "records/ReasonCodes.h"
#include "records/RecordMessages.h"
#include "station/ChipsAtWork.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <tuple>

namespace velmar::cli {

namespace {
using production::blowRemainingFuses;
using production::ChipComparison;
using production::compareWithImage;
using production::failureReason;
using production::FuseStage;
using production::fuseStage;
using production::readSeatedChip;
using production::Resolution;
using production::resolveAfterComparing;
using production::resolveBeforeComparing;
using production::SeatedChip;
using production::stepsTo;
using records::ChipRecord;
using records::ChipState;
using records::RecordStore;

// Runs reads or fuses of the chip; a failed call as the command's error.
template <typename Action>
auto onChip(Action action)
{
    try {
        return action();
    } catch (const ChipReadError& error) {
        throw CommandError(exitcode::kReader, error.what());
    }
}

// Runs a change of the database; its failures as the command's errors.
template <typename Action>
auto inDatabase(Action action)
{
    try {
        return action();
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(error.what()));
    } catch (const records::LedgerError& error) {
        throw CommandError(exitcode::kUsage, msg::kResolveRowRefused.str() + std::string(error.what()));
    }
}

std::optional<std::uint64_t> serialOption(const Invocation& call)
{
    const auto text = call.value("--serial");
    if (!text)
        return std::nullopt;
    const auto serial = production::parseSerial(*text);
    if (!serial)
        throw CommandError(exitcode::kUsage, msg::kResolveBadSerial.str() + *text);
    return serial;
}

std::optional<long long> rowOption(const Invocation& call)
{
    const auto text = call.value("--row");
    if (!text)
        return std::nullopt;
    long long id = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, id);
    if (error != std::errc() || at != end || id <= 0)
        throw CommandError(exitcode::kUsage, msg::kResolveBadRow.str() + *text);
    return id;
}

// The row the options name: --row by its number, --serial by its serial number (in --job);
// with neither, the one the chip's number finds.
struct RowChoice {
    std::optional<long long> id;
    std::optional<std::uint64_t> serial;
    bool named() const { return id || serial; }
};

RowChoice rowChoice(const Invocation& call)
{
    const RowChoice choice{rowOption(call), serialOption(call)};
    if (choice.id && choice.serial)
        throw CommandError(exitcode::kUsage, msg::kResolveRowOrSerial.str());
    return choice;
}

records::RecordFilter rowFilter(const Invocation& call, const RowChoice& choice)
{
    records::RecordFilter filter;
    filter.job = call.value("--job");
    filter.serial = choice.serial;
    filter.id = choice.id;
    return filter;
}

std::string noRowText(const RowChoice& choice)
{
    if (choice.id)
        return fillPlaceholders(msg::kResolveNoRowForId.view(), {std::to_string(*choice.id)});
    return fillPlaceholders(msg::kResolveNoRowForSerial.view(), {production::serialText(*choice.serial)});
}

std::string serialOrDash(const ChipRecord& row)
{
    return row.serial ? production::serialText(*row.serial) : "-";
}

// The one unfinished row the filter finds; notFound is the refusal when there is none. Rows of
// several jobs ask for --job; several rows of one job cannot be told apart by the chip.
ChipRecord theRow(CommandContext& context, RecordStore& store, const records::RecordFilter& filter,
                  const std::string& notFound)
{
    const auto rows = inDatabase([&] { return store.unfinished(filter); });
    if (rows.empty())
        throw CommandError(exitcode::kUsage, notFound);
    std::set<std::string> jobs;
    std::string ids;
    for (const ChipRecord& row : rows) {
        jobs.insert(row.job);
        ids += (ids.empty() ? "" : punct::kListSeparator.str()) + std::to_string(row.id);
    }
    if (jobs.size() > 1) {
        json::Value named = json::Value::array();
        std::string list;
        for (const std::string& job : jobs) {
            named.push(job);
            list += (list.empty() ? "" : punct::kListSeparator.str()) + job;
        }
        context.out.set("jobs", std::move(named));
        throw CommandError(exitcode::kUsage, fillPlaceholders(msg::kResolveSeveralJobs.view(), {list}));
    }
    if (rows.size() > 1)
        throw CommandError(exitcode::kUsage, fillPlaceholders(msg::kResolveSeveralRows.view(), {rows[0].job, ids}));
    const ChipRecord& row = rows.front();
    context.out.line(fillPlaceholders(msg::kResolveRow.view(),
                                      {std::to_string(row.id), row.job, serialOrDash(row),
                                       records::stateName(row.state), row.station, std::to_string(row.seat)}));
    context.out.set("row", static_cast<std::int64_t>(row.id));
    context.out.set("job", row.job);
    context.out.set("serial", row.serial ? json::Value(production::serialText(*row.serial)) : json::Value());
    context.out.set("stateBefore", std::string(records::stateName(row.state)));
    return row;
}

// Moves the row forward one step at a time until it stands at target.
void advanceTo(RecordStore& store, const ChipRecord& row, ChipState target)
{
    for (const ChipState step : stepsTo(row.state, target))
        inDatabase([&] { store.advance(row.id, step); });
}

void closeRow(CommandContext& context, RecordStore& store, const ChipRecord& row, const records::ChipClosing& closing,
              const Text& said)
{
    inDatabase([&] { store.close(row.id, closing); });
    context.out.set("state", std::string(records::stateName(closing.state)));
    context.out.line(said.str());
}

int resolveLost(CommandContext& context)
{
    const RowChoice choice = rowChoice(context.call);
    if (!choice.named() || !context.operands.empty())
        throw CommandError(exitcode::kUsage, msg::kResolveLostUsage.str());
    const auto store = openExistingRecords(context.call);
    const ChipRecord row = theRow(context, *store, rowFilter(context.call, choice), noRowText(choice));
    records::ChipClosing closing;
    closing.state = ChipState::Lost;
    // Only a row that got as far as verified knows its number reached the chip.
    closing.ncWritten = row.state == ChipState::Verified || row.state == ChipState::Fusing;
    records::setReason(closing, records::reasonOf(records::ReasonCode::ClosedLost));
    closeRow(context, *store, row, closing, msg::kResolveClosedLost);
    return exitcode::kSuccess;
}

std::string fuseText(std::uint8_t fuses)
{
    return toHex(std::span<const std::uint8_t>(&fuses, 1));
}

SeatedChip reportSeatedChip(CommandContext& context, ReaderDriver& driver)
{
    const SeatedChip chip = onChip([&] { return readSeatedChip(driver); });
    context.out.line(
        fillPlaceholders(msg::kResolveChip.view(), {chip.nc, chip.lotHistoryCode.value_or("-"), fuseText(chip.fuses)}));
    json::Value shown = json::Value::object();
    shown.set("nc", chip.nc);
    shown.set("lotHistoryCode", chip.lotHistoryCode ? json::Value(*chip.lotHistoryCode) : json::Value());
    shown.set("fuses", fuseText(chip.fuses));
    context.out.set("chip", std::move(shown));
    return chip;
}

// The seeds are derived again only from the key set the row's run derived them from (or not
// at all when it did not).
void refuseOtherKeySet(const ChipRecord& row, const production::SeedKeySource* keys)
{
    const auto refusal = production::otherKeySet(row, keys);
    if (!refusal)
        return;
    switch (refusal->mismatch) {
    case production::KeySetMismatch::NeedsKeySet: throw CommandError(exitcode::kUsage, msg::kResolveNeedsKeySet.str());
    case production::KeySetMismatch::NoKeySet: throw CommandError(exitcode::kUsage, msg::kResolveNoKeySet.str());
    case production::KeySetMismatch::OtherKeySet:
        throw CommandError(exitcode::kUsage,
                           fillPlaceholders(msg::kResolveOtherKeySet.view(), {refusal->given, refusal->rows}));
    }
}

// What the chip's row is compared against: the burn file as its run read it, with the row's
// serial number and, with keys, the seeds derived from it.
BurnImage rowImage(const BurnFileInput& file, const ChipRecord& row, production::SeedKeySource* keys)
{
    refuseOtherKeySet(row, keys);
    const std::string sha = sha256Hex(file.bytes);
    if (sha != row.burnFileSha256)
        throw CommandError(exitcode::kUsage,
                           fillPlaceholders(msg::kResolveOtherBurnFile.view(), {row.burnFileSha256, sha}));
    auto image = production::chipImage(file.image, row.serial, keys);
    if (!image)
        throw CommandError(exitcode::kUsage, msg::kResolveNoImage.str());
    return std::move(*image);
}

std::unique_ptr<production::SeedKeySource> keysOption(const Invocation& call)
{
    const auto keyFile = call.value("--diversify");
    if (!keyFile)
        return nullptr;
    try {
        return production::openSeedKeys(*keyFile);
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
}

// The row's fuses finished: the row says so before the first fuse, and closes passed only when
// the chip reads back fully fused.
void blowAndPass(CommandContext& context, RecordStore& store, const ChipRecord& row, ReaderDriver& driver,
                 const SeatedChip& chip)
{
    const station::FuseStepHold fuseStep;  // a second signal waits until the fuses are done and recorded
    if (!fuseStep.entered())
        throw CommandError(exitcode::kSecondSignal, msg::kSecondSignalEnding.str());
    advanceTo(store, row, ChipState::Fusing);
    const std::uint8_t after = onChip([&] { return blowRemainingFuses(driver, context.op, chip.fuses); });
    context.out.set("fusesAfter", fuseText(after));
    if (fuseStage(after) != FuseStage::Fused)
        throw CommandError(exitcode::kReader, msg::kResolveFusesUnfinished + fuseText(after));
    context.out.line(msg::kResolveFuseBlown + fuseText(after));
    closeRow(context, store, row, {ChipState::Passed, true, chip.lotHistoryCode, ""}, msg::kResolveClosedPassed);
}

// The unfinished row --row or --serial names, else the one whose number the chip carries.
ChipRecord rowOfChip(CommandContext& context, RecordStore& store, const SeatedChip& chip, const RowChoice& choice)
{
    records::RecordFilter filter = rowFilter(context.call, choice);
    if (choice.named())
        return theRow(context, store, filter, noRowText(choice));
    filter.nc = chip.nc;
    return theRow(context, store, filter, fillPlaceholders(msg::kResolveNoRowForChip.view(), {chip.nc}));
}

// Closes the row as the comparison decided; the exit code.
int closeAfterComparing(CommandContext& context, RecordStore& store, const ChipRecord& row, ReaderDriver& driver,
                        const SeatedChip& chip, const ChipComparison& comparison, Resolution resolution, bool carriesNc)
{
    switch (resolution) {
    case Resolution::NeedsFuses: throw CommandError(exitcode::kUsage, msg::kResolveNeedsFuses.str());
    case Resolution::Failed:
        closeRow(context, store, row,
                 records::closingWith(ChipState::Failed, carriesNc, chip.lotHistoryCode, failureReason(comparison)),
                 msg::kResolveClosedFailed);
        return exitcode::kMismatch;
    case Resolution::FuseThenPass: blowAndPass(context, store, row, driver, chip); return exitcode::kSuccess;
    default:
        advanceTo(store, row, ChipState::Verified);
        closeRow(context, store, row, {ChipState::Passed, true, chip.lotHistoryCode, ""}, msg::kResolveClosedPassed);
        return exitcode::kSuccess;
    }
}

int resolveFromChip(CommandContext& context)
{
    if (context.operands.empty())
        throw CommandError(exitcode::kUsage, msg::kResolveNeedsFile.str());
    const bool blowFuses = context.call.has("--blow-fuses");
    if (blowFuses && !context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const auto code = secureCodeFor(context, true);
    const RowChoice choice = rowChoice(context.call);
    const auto keys = keysOption(context.call);
    const BurnFileInput file = loadBurnFile(context.operands.at(0), context.out);
    const auto store = openExistingRecords(context.call);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    ReaderDriver& driver = session.driver();
    const SeatedChip chip = reportSeatedChip(context, driver);
    const ChipRecord row = rowOfChip(context, *store, chip, choice);
    const BurnImage image = rowImage(file, row, keys.get());
    const std::string& rowNc = image.config[ConfigFieldId::IdentificationNumber];
    const bool carriesNc = hexTextEquals(chip.nc, rowNc);
    const FuseStage stage = fuseStage(chip.fuses);

    // From here a signal lets the resolution, fuses included, finish before the command ends.
    const StopOnSignal stop;
    switch (resolveBeforeComparing(row.state, carriesNc, stage)) {
    case Resolution::Void:
        closeRow(context, *store, row,
                 records::closingWith(ChipState::Void, false, std::nullopt,
                                      records::reasonOf(records::ReasonCode::NumberNeverReached)),
                 msg::kResolveClosedVoid);
        return exitcode::kSuccess;
    case Resolution::NotTheChip:
        throw CommandError(exitcode::kUsage, fillPlaceholders(msg::kResolveNotTheChip.view(), {chip.nc, rowNc}));
    default: break;
    }
    // A fully fused chip shows nothing more for its secure code: it is not presented.
    if (const auto refusal = chipTypeRefusal(driver, image.config))
        throw CommandError(exitcode::kUsage, records::reasonText(*refusal));
    if (stage != FuseStage::Fused)
        presentGuardedSecureCode(driver, context.op, *code, false);
    context.op.nameBar(config::kProgressBar, msg::kCliVerifyingBar);
    const ChipComparison comparison = onChip(
        [&] { return compareWithImage(driver, context.op, image, chip.fuses, context.call.has("--user-zones")); });
    reportComparison(context, comparison);

    const int exitCode = closeAfterComparing(
        context, *store, row, driver, chip, comparison,
        resolveAfterComparing(row.state, stage, comparison.differences.empty(), blowFuses), carriesNc);
    if (stop.requested()) {
        context.out.warning(msg::kCliInterrupted);
        return stop.exitCode();
    }
    return exitCode;
}
}  // namespace

int runRecordsResolve(CommandContext& context)
{
    return context.call.has("--lost") ? resolveLost(context) : resolveFromChip(context);
}

}  // namespace velmar::cli
