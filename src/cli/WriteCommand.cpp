// velmar write: presents the secure code, writes a burn file's configuration lines in the
// configuration dialog's order with its pauses, then verifies. Exit 0 only when the chip verifies.
#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/FieldDifferences.h"
#include "cli/Production.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "cli/StopOnSignal.h"
#include "common/Digest.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "config/ChipTypeCheck.h"
#include "config/ConfigZoneWrite.h"
#include "production/ChipRecordBuilder.h"
#include "production/SerialNumber.h"
#include "records/ReasonCodes.h"
#include "records/RecordMessages.h"
#include "station/ChipLog.h"
#include "station/ChipRecorder.h"
#include "station/ChipsAtWork.h"

namespace velmar::cli {

namespace {
using records::reasonOf;
using station::ChipLogEntry;

int exitCodeOf(const WriteOutcome& outcome)
{
    if (outcome.verified == VerifyOutcome::Verified)
        return exitcode::kSuccess;
    if (outcome.verified == VerifyOutcome::ReadFailed || !outcome.written)
        return exitcode::kReader;
    return exitcode::kMismatch;
}

// Why a chip failed: the failure and the names of the differing fields, never their values.
records::Reason failureReason(const WriteOutcome& outcome, const std::vector<FieldDifference>& differences)
{
    using records::ReasonCode;
    if (outcome.verified == VerifyOutcome::ReadFailed)
        return reasonOf(ReasonCode::VerifyReadFailed);
    records::Reason reason = reasonOf(outcome.written ? ReasonCode::VerifyError : ReasonCode::WriteZoneFailed);
    ReasonCode separator = ReasonCode::Colon;
    for (const FieldDifference& difference : differences) {
        reason += reasonOf(separator) + reasonOf(ReasonCode::FreeText, {difference.name});
        separator = ReasonCode::ListSeparator;
    }
    return reason;
}

production::ChipFacts factsOf(const ChipLogEntry& entry, const records::Reason& reason, const BurnImage& image)
{
    return {.seat = entry.seat,
            .command = "write",
            .burnFileSha256 = entry.burnFileSha256,
            .nc = image.config[ConfigFieldId::IdentificationNumber],
            .chipIdReadBack = entry.chipId,
            .lotHistoryCode = entry.lotHistoryCode,
            .passed = entry.passed,
            .reason = reason};
}

// The chip's ledger row: opened as taken before the chip is touched, moved to writing
// before its first write, closed when it ends; told to ChipsAtWork, for a second signal.
struct WriteLedger {
    production::ProductionJob& job;
    long long row = 0;
    records::ChipState reached = records::ChipState::Taken;

    ~WriteLedger() { station::ChipsAtWork::process().forget(this); }

    void open(const BurnImage& image, int seat, const std::string& sha)
    {
        std::string error;
        const auto chip = job.openChip(image, {.seat = seat, .command = "write", .burnFileSha256 = sha}, error);
        if (!chip)
            throw CommandError(exitcode::kReader, error);
        row = chip->row;
        const std::string number = chip->serial ? production::serialText(*chip->serial) : chip->nc;
        station::ChipsAtWork::process().opened(this, row, {.seat = seat, .number = number});
    }

    // Throws CommandError, with nothing written, when the step cannot be made durable.
    void beforeFirstWrite()
    {
        try {
            job.advance(row, records::ChipState::Writing);
        } catch (const std::exception& error) {
            throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + error.what());
        }
        reached = records::ChipState::Writing;
        station::ChipsAtWork::process().advanced(this, row, reached);
    }

    // Closes the row as the chip ended, or leaves it open; false when that failed.
    bool close(const production::ChipFacts& facts)
    {
        try {
            if (facts.passed && reached == records::ChipState::Writing)
                job.advance(row, records::ChipState::Verified);
            if (const auto closing = production::chipClosing(facts, reached)) {
                job.close(row, *closing);
                station::ChipsAtWork::process().closed(this, row);
            }
        } catch (const std::exception& error) {
            failure = msg::kRecordsFailed.str() + error.what();
            return false;
        }
        return true;
    }
    std::string failure{};
};

// Both witnesses of the chip, each written whether or not the other could be. The chip named,
// with what it lacks, when either failed; empty when both were written.
std::string recordChip(station::ChipLog& log, WriteLedger& ledger, const ChipLogEntry& entry,
                       const records::Reason& reason, const BurnImage& image)
{
    std::string logError;
    const bool logged = log.append(entry, &logError);
    const bool recorded = ledger.close(factsOf(entry, reason, image));
    if (logged && recorded)
        return {};
    const station::UnwitnessedChip chip{entry.seat, image.config[ConfigFieldId::IdentificationNumber], logged,
                                        recorded};
    std::string text;
    for (const std::string& error : {logError, ledger.failure})
        text += error.empty() ? "" : error + "\n";
    return text + station::unwitnessedText({chip});
}
}  // namespace

int runWrite(CommandContext& context)
{
    const auto code = secureCodeFor(context, true);
    const auto log = openChipLogFor(context.call, context.out);
    // A signal from here on lets the chip's writes, check and record finish first.
    const StopOnSignal stop;
    const BurnFileInput file = loadBurnFile(context.operands.at(0), context.out);
    checkFileToProgram(file, context.call, context.out, false);
    production::ProductionJob job = prepareRecords(context, file.path);

    ChipLogEntry entry{"write", context.seat, sha256Hex(file.bytes), std::nullopt, std::nullopt, false, ""};
    WriteLedger ledger{.job = job};
    ledger.open(file.image, context.seat, entry.burnFileSha256);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    ReaderDriver& driver = session.driver();
    context.out.set("seat", context.seat);
    context.out.set("burnFile", file.path);
    context.out.set("burnFileSha256", entry.burnFileSha256);
    int exitCode = exitcode::kSuccess;
    records::Reason reason;
    try {
        if (const auto refusal = chipTypeRefusal(driver, file.image.config))
            throw CommandError(exitcode::kUsage, records::reasonText(*refusal), *refusal);
        presentGuardedSecureCode(driver, context.op, *code, context.call.has("--force"));
        ledger.beforeFirstWrite();
        context.op.nameBar(config::kProgressBar, msg::kCliWritingBar);
        ConfigImage image = file.image.config;
        // The image comes back holding what the verify read from the chip.
        LastWrittenConfiguration written;
        const WriteOutcome outcome = writeConfigZone(driver, context.op, image, written, {});
        const auto differences = outcome.verified == VerifyOutcome::ReadFailed
                                     ? std::vector<FieldDifference>{}
                                     : differingFields(file.image, BurnImage{image, {}}, false);
        entry.chipId = readChipId(driver);
        entry.lotHistoryCode = readLotHistoryCode(driver);
        entry.passed = outcome.verified == VerifyOutcome::Verified;
        reason = entry.passed ? records::Reason{} : failureReason(outcome, differences);
        entry.reason = records::reasonText(reason);
        context.out.set("chipId", entry.chipId ? json::Value(*entry.chipId) : json::Value());
        context.out.set("written", outcome.written);
        context.out.set("verified", entry.passed);
        context.out.set("differences", differencesJson(differences));
        context.out.line(entry.passed ? msg::kVerifyOk : entry.reason);
        for (const FieldDifference& difference : differences)
            context.out.line("  " + differenceLine(difference));
        exitCode = exitCodeOf(outcome);
    } catch (const CommandError& error) {
        // A refused code or a failed call is logged for this chip too.
        entry.chipId = readChipId(driver);
        entry.lotHistoryCode = readLotHistoryCode(driver);
        entry.reason = error.what();
        reason = error.reason().empty() ? reasonOf(records::ReasonCode::FreeText, {error.what()}) : error.reason();
        if (const std::string missing = recordChip(*log, ledger, entry, reason, file.image); !missing.empty())
            throw CommandError(exitcode::kUnwitnessed, std::string(error.what()) + "\n" + missing);
        throw;
    }
    // The chip's record, outside the try: a record that cannot be kept fails the run once.
    if (const std::string missing = recordChip(*log, ledger, entry, reason, file.image); !missing.empty())
        throw CommandError(exitcode::kUnwitnessed, missing);
    if (stop.requested()) {
        context.out.warning(msg::kCliInterrupted);
        return stop.exitCode();
    }
    return exitCode;
}

}  // namespace velmar::cli
