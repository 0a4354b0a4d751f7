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
#include "config/ConfigZoneWrite.h"
#include "production/ChipRecordBuilder.h"
#include "station/ChipLog.h"

namespace velmar::cli {

namespace {
using station::ChipLogEntry;

int exitCodeOf(const WriteOutcome& outcome)
{
    if (outcome.verified == VerifyOutcome::Verified)
        return exitcode::kSuccess;
    if (outcome.verified == VerifyOutcome::ReadFailed || !outcome.written)
        return exitcode::kReader;
    return exitcode::kMismatch;
}

// Why a chip failed, for the log: the failure and the names of the differing fields, never their values.
std::string failureReason(const WriteOutcome& outcome, const std::vector<FieldDifference>& differences)
{
    if (outcome.verified == VerifyOutcome::ReadFailed)
        return msg::kVerifyReadFailed;
    std::string reason = outcome.written ? msg::kVerifyError : msg::kWriteZoneFailed;
    Text separator = punct::kColon;
    for (const FieldDifference& difference : differences) {
        reason += separator + difference.name;
        separator = punct::kListSeparator;
    }
    return reason;
}

records::ChipRecord recordOf(const ChipLogEntry& entry, const BurnImage& image)
{
    return production::chipRecord({.seat = entry.seat,
                                   .command = "write",
                                   .burnFileSha256 = entry.burnFileSha256,
                                   .nc = image.config[ConfigFieldId::IdentificationNumber],
                                   .chipIdReadBack = entry.chipId,
                                   .lotHistoryCode = entry.lotHistoryCode,
                                   .passed = entry.passed,
                                   .reason = entry.reason});
}
}  // namespace

int runWrite(CommandContext& context)
{
    const auto code = secureCodeFor(context.call, true);
    const auto log = openChipLogFor(context.call, context.out);
    // A signal from here on lets the chip's writes, check and record finish first.
    const StopOnSignal stop;
    const BurnFileInput file = loadBurnFile(context.operands.at(0), context.out);
    checkFileToProgram(file, context.call, context.out, false);
    production::ProductionJob job = prepareRecords(context, file.path);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    ReaderDriver& driver = session.driver();
    ChipLogEntry entry{"write", context.seat, sha256Hex(file.bytes), std::nullopt, std::nullopt, false, ""};
    context.out.set("seat", context.seat);
    context.out.set("burnFile", file.path);
    context.out.set("burnFileSha256", entry.burnFileSha256);
    int exitCode = exitcode::kSuccess;
    try {
        presentGuardedSecureCode(driver, context.op, *code, context.call.has("--force"));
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
        entry.reason = entry.passed ? "" : failureReason(outcome, differences);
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
        if (std::string logError; !log->append(entry, &logError))
            context.out.warning(logError);
        appendRecord(job, recordOf(entry, file.image));
        throw;
    }
    // The chip's record, outside the try: a record that cannot be kept fails the run once.
    std::string logError;
    if (!log->append(entry, &logError))
        throw CommandError(exitcode::kUsage, logError);
    appendRecord(job, recordOf(entry, file.image));
    if (stop.requested()) {
        context.out.warning(msg::kCliInterrupted);
        return stop.exitCode();
    }
    return exitCode;
}

}  // namespace velmar::cli
