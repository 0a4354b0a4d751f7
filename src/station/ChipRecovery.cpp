#include "station/ChipRecovery.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "common/Punctuation.h"
#include "config/SecureCodeCounter.h"
#include "driver/CheckedReader.h"
#include "driver/ChipFacts.h"
#include "driver/Status.h"
#include "production/ChipResolution.h"
#include "production/RowKeySet.h"
#include "records/ReasonCodes.h"
#include "records/RecordMessages.h"

namespace velmar::station {

namespace {
using production::FuseStage;
using production::Resolution;
using production::SeatedChip;
using records::ChipClosing;
using records::ChipRecord;
using records::ChipState;

// What one seated chip of an unfinished row has to go on.
struct Recovery {
    const StationJob& job;
    int seat;
    ReaderDriver& driver;
    Operator& op;
    const SeatedChip& chip;
    const ChipRecord& row;
};

std::string fuseText(std::uint8_t fuses)
{
    return toHex(std::span<const std::uint8_t>(&fuses, 1));
}

// The seat's line for a closed row; a row or log line that could not be written says why
// instead.
void showClosed(const Recovery& r, const ChipClosing& closing, bool written)
{
    if (!written) {
        const std::string recordError = r.job.records.recordError();
        r.job.board.failed(r.seat, recordError.empty() ? r.job.records.logError() : recordError);
    } else if (closing.state == ChipState::Passed) {
        r.job.board.passed(r.seat, r.chip.nc + msg::kStationRecovered);
    } else {
        r.job.board.failed(r.seat, closing.reason + msg::kStationRecovered);
    }
}

void close(const Recovery& r, const ChipClosing& closing)
{
    showClosed(r, closing, r.job.records.closeRow(r.seat, r.row, r.chip.nc, closing));
}

bool advanceTo(const Recovery& r, ChipState target)
{
    for (const ChipState step : production::stepsTo(r.row.state, target))
        if (!r.job.records.advanceRow(r.row.id, step))
            return false;
    return true;
}

// The secure code opens the chip for the comparison (a fused chip shows nothing more for it),
// presented quietly as the gang run presents it, after the attempts counter's guard. The
// refusal's text, else empty.
std::string openChip(const Recovery& r, FuseStage stage)
{
    if (stage == FuseStage::Fused)
        return {};
    std::string failure;
    const auto counter = readSecureCodeCounter(r.driver, failure);
    if (!counter)
        return failure;
    if (const auto refusal = counterGuardRefusal(*counter))
        return records::reasonText(*refusal);
    const auto code = hexToBytes(r.job.request.adminPassword);
    if (!code || code->size() != 3)
        return msg::kSecureCodeIncomplete.str();
    CheckedReader reader(r.driver);
    std::uint8_t left = 0;
    const int presented = reader.Verify_Password(chip::kSecureCodeIndex, 0, code->data(), &left);
    if (presented == status::kOk)
        return {};
    if (presented == status::kNotAuthorised)
        return msg::kCliSecureCodeRefused + counterText(left);
    return reader.lastFailure();
}

// The chip verified and its run was blowing fuses: the row says fusing before the first
// fuse, and passes once the chip reads back fully fused.
void fuseAndPass(const Recovery& r)
{
    if (!advanceTo(r, ChipState::Fusing)) {
        r.job.board.failed(r.seat, msg::kLedgerFusesHeld.str());
        return;
    }
    const std::uint8_t after = production::blowRemainingFuses(r.driver, r.op, r.chip.fuses);
    if (production::fuseStage(after) != FuseStage::Fused) {
        r.job.board.failed(r.seat, msg::kResolveFusesUnfinished + fuseText(after));
        return;
    }
    close(r, {ChipState::Passed, true, r.chip.lotHistoryCode, ""});
}

void closeAfterComparing(const Recovery& r, const production::ChipComparison& comparison, FuseStage stage,
                         bool carriesNc)
{
    const bool matches = comparison.differences.empty();
    switch (production::resolveAfterComparing(r.row.state, stage, matches, r.job.request.blowFuses)) {
    case Resolution::NeedsFuses: r.job.board.failed(r.seat, msg::kStationRecoveryNeedsFuses.str()); return;
    case Resolution::Failed:
        close(r, records::closingWith(ChipState::Failed, carriesNc, r.chip.lotHistoryCode,
                                      production::failureReason(comparison)));
        return;
    case Resolution::FuseThenPass: fuseAndPass(r); return;
    case Resolution::Passed: break;
    // Verdicts given before comparing only: the row is left as it stands.
    case Resolution::Compare:
    case Resolution::Void:
    case Resolution::NotTheChip: r.job.board.failed(r.seat, msg::kSeatWorkFailed.str()); return;
    }
    if (advanceTo(r, ChipState::Verified))
        close(r, {ChipState::Passed, true, r.chip.lotHistoryCode, ""});
    else
        r.job.board.failed(r.seat, r.job.records.recordError());
}

// Why the row's image cannot be made with the station's burn file and keys; empty when it can.
std::string otherImageRefusal(const Recovery& r)
{
    if (r.row.burnFileSha256 != r.job.records.sha())
        return fillPlaceholders(msg::kResolveOtherBurnFile.view(), {r.row.burnFileSha256, r.job.records.sha()});
    const auto keySet = r.job.records.otherKeySet(r.row);
    if (!keySet)
        return {};
    switch (keySet->mismatch) {
    case production::KeySetMismatch::NeedsKeySet: return msg::kStationRecoveryNeedsKeySet.str();
    case production::KeySetMismatch::NoKeySet: return msg::kStationRecoveryNoKeySet.str();
    case production::KeySetMismatch::OtherKeySet:
        return fillPlaceholders(msg::kStationRecoveryOtherKeySet.view(), {keySet->given, keySet->rows});
    }
    return {};
}

// Closes the row from the chip, as velmar records resolve does with the station's burn file,
// keys, secure code and fuse choice.
void resolveRow(const Recovery& r)
{
    if (const std::string refusal = otherImageRefusal(r); !refusal.empty()) {
        r.job.board.failed(r.seat, refusal);
        return;
    }
    const auto image = r.job.records.imageOfRow(r.row);
    if (!image) {
        r.job.board.failed(r.seat, msg::kResolveNoImage.str());
        return;
    }
    const std::string& rowNc = image->config[ConfigFieldId::IdentificationNumber];
    const bool carriesNc = hexTextEquals(r.chip.nc, rowNc);
    const FuseStage stage = production::fuseStage(r.chip.fuses);
    switch (production::resolveBeforeComparing(r.row.state, carriesNc, stage)) {
    case Resolution::Void:
        close(r, records::closingWith(ChipState::Void, false, std::nullopt,
                                      records::reasonOf(records::ReasonCode::NumberNeverReached)));
        return;
    case Resolution::NotTheChip:
        r.job.board.failed(r.seat, fillPlaceholders(msg::kResolveNotTheChip.view(), {r.chip.nc, rowNc}));
        return;
    default: break;
    }
    if (const std::string refusal = openChip(r, stage); !refusal.empty()) {
        r.job.board.failed(r.seat, refusal);
        return;
    }
    // A read or fuse that fails leaves the row as it stands, listed as unfinished.
    try {
        const auto comparison =
            production::compareWithImage(r.driver, r.op, *image, r.chip.fuses, r.job.request.userZoneToo);
        closeAfterComparing(r, comparison, stage, carriesNc);
    } catch (const ChipReadError& error) {
        r.job.board.failed(r.seat, error.what());
    }
}

std::string rowIds(const std::vector<ChipRecord>& rows)
{
    std::string ids;
    for (const ChipRecord& row : rows)
        ids += (ids.empty() ? "" : punct::kListSeparator.str()) + std::to_string(row.id);
    return ids;
}
}  // namespace

bool settleKnownChip(const StationJob& job, int seat, ReaderDriver& driver, Operator& op)
{
    // Without a serial series every chip carries the file's number: it names no chip.
    if (!job.records.chipsOwnNumbers())
        return false;
    // A seat that cannot be powered is left to the run, which reports it.
    if (driver.SelectSeat(seat) != status::kOk || driver.Chip_Power_On() != status::kOk)
        return false;
    SeatedChip chip;
    try {
        chip = production::readSeatedChip(driver);
    } catch (const ChipReadError& error) {
        // A chip that cannot show its number may be one of an unfinished row: not written on a guess.
        job.board.failed(seat, msg::kStationChipIdUnreadable + std::string(error.what()));
        return true;
    }
    const auto known = job.records.known(chip.nc);
    if (!known) {
        job.board.failed(seat, job.records.recordError());
        return true;
    }
    if (known->unfinished.empty()) {
        if (!known->passed) {
            driver.Chip_Power_Off();
            return false;
        }
        job.board.alreadyPassed(seat, chip.nc);
        return true;
    }
    if (known->unfinished.size() > 1) {
        job.board.failed(seat, fillPlaceholders(msg::kResolveSeveralRows.view(),
                                                {known->unfinished.front().job, rowIds(known->unfinished)}));
        return true;
    }
    resolveRow({job, seat, driver, op, chip, known->unfinished.front()});
    return true;
}

}  // namespace velmar::station
