/*
 * Takes each seat's chip through its ledger row: imageFor opens the row, beforeFirstWrite and
 * beforeFuses move it on through advance, and record writes the log line and closes it. Chips of
 * rows left unfinished go another way, through known, advanceRow and closeRow. The two error
 * strings double as the failure flag: once either is filled, imageFor and beforeFirstWrite refuse,
 * while record still writes what it can. m_lock is not recursive, so keepRecord, leaveFuseStep and
 * noteRecordError rely on their caller holding it, whereas advance takes it itself.
 */
#include "station/ChipRecorder.h"

#include "common/Messages.h"
#include "production/ChipIdentity.h"
#include "production/ChipRecordBuilder.h"
#include "production/SerialNumber.h"
#include "records/ReasonCodes.h"
#include "records/RecordMessages.h"
#include "station/ChipsAtWork.h"

namespace velmar::station {

using records::ChipState;

// The log and the job are held by reference and must outlive the recorder; the hash, base image
// and command are its own.
ChipRecorder::ChipRecorder(ChipLog& log, production::ProductionJob& job, std::string sha, BurnImage base,
                           std::string command)
    : m_log(log), m_job(job), m_sha(std::move(sha)), m_base(std::move(base)), m_command(std::move(command))
{
}

// Takes no lock, so every seat's thread must be done with the recorder by now.
ChipRecorder::~ChipRecorder()
{
    // One leave for each seat still in the set, as each stands for one successful enterFuseStep.
    for (std::size_t held = m_seatsInFuseStep.size(); held > 0; --held)
        ChipsAtWork::process().leaveFuseStep();
    // ChipsAtWork was given this pointer with every opened row, and the pointer is about to
    // dangle.
    ChipsAtWork::process().forget(this);
}

std::optional<BurnImage> ChipRecorder::imageFor(SeatOutcome& outcome)
{
    // Held from the check to the end of openChip, so no other seat's failure can slip in between
    // them.
    const std::lock_guard held(m_lock);
    if (!m_logError.empty() || !m_recordError.empty())
        return std::nullopt;
    const production::ChipSigning signing{.seat = outcome.seat, .command = m_command, .burnFileSha256 = m_sha};
    std::string error;
    auto chip = m_job.openChip(m_base, signing, error);
    // quotaRefused is read under the same lock as the openChip call, so it speaks of this chip and
    // not of another seat's.
    if (!chip) {
        // A chip refused by the quota is left untouched; the recorder goes on for the others.
        outcome.quotaRefused = m_job.quotaRefused;
        if (!outcome.quotaRefused)
            m_recordError = error;
        return std::nullopt;
    }
    // From here on ledgerRow decides the chip's path: with it, advance moves the row and
    // keepRecord closes it; without it, advance does nothing and keepRecord appends a finished
    // record.
    outcome.serial = chip->serial;
    outcome.nc = chip->nc;
    outcome.ledgerRow = chip->row;
    outcome.ledgerState = ChipState::Taken;
    const std::string number = chip->serial ? production::serialText(*chip->serial) : chip->nc;
    ChipsAtWork::process().opened(this, chip->row, {.seat = outcome.seat, .number = number});
    return std::move(chip->image);
}

bool ChipRecorder::beforeFirstWrite(SeatOutcome& outcome)
{
    {
        // Released at the end of this block, because advance locks the same mutex and would
        // deadlock otherwise.
        const std::lock_guard held(m_lock);
        if (!m_logError.empty() || !m_recordError.empty())
            return false;
    }
    return advance(outcome, ChipState::Writing);
}

bool ChipRecorder::beforeFuses(SeatOutcome& outcome)
{
    // Entered before fusing is durable, so that no moment has the row fusing and the seat
    // outside the count; a process that is ending blows no fuse it has not begun.
    if (!ChipsAtWork::process().enterFuseStep())
        return false;
    // Two separate moves: if the second fails, the row and ledgerState stay at verified. The seat
    // is not in m_seatsInFuseStep yet, so the count is given back directly.
    if (!advance(outcome, ChipState::Verified) || !advance(outcome, ChipState::Fusing)) {
        ChipsAtWork::process().leaveFuseStep();
        return false;
    }
    const std::lock_guard held(m_lock);
    m_seatsInFuseStep.insert(outcome.seat);
    return true;
}

void ChipRecorder::leaveFuseStep(int seat)
{
    // The set keeps enter and leave paired: a seat that never entered erases nothing, so record
    // can call this for every seat without lowering another's count.
    if (m_seatsInFuseStep.erase(seat) > 0)
        ChipsAtWork::process().leaveFuseStep();
}

bool ChipRecorder::advance(SeatOutcome& outcome, ChipState state)
{
    const std::lock_guard held(m_lock);
    // A chip without a row has no state to make durable, so its step may go ahead.
    if (!outcome.ledgerRow)
        return true;
    try {
        m_job.advance(*outcome.ledgerRow, state);
    } catch (const std::exception& error) {
        noteRecordError(error.what());
        return false;
    }
    // Set only once the job has taken the new state, so that after a failure it still names the
    // last state reached.
    outcome.ledgerState = state;
    ChipsAtWork::process().advanced(this, *outcome.ledgerRow, state);
    return true;
}

bool ChipRecorder::record(const SeatOutcome& outcome)
{
    const std::lock_guard held(m_lock);
    const records::Reason reason = outcome.passed() ? records::Reason{} : outcomeReason(outcome);
    const ChipLogEntry entry{m_command,
                             outcome.seat,
                             m_sha,
                             outcome.chipId,
                             outcome.lotHistoryCode,
                             outcome.passed(),
                             records::reasonText(reason)};
    // Two witnesses: the record is kept whether or not the log line was.
    std::string logError;
    const bool logged = m_log.append(entry, &logError);
    // Only the first log error is kept, but each chip that missed its line is still listed in
    // m_unwitnessed.
    if (!logged && m_logError.empty())
        m_logError = logError;
    const bool recorded = keepRecord(outcome, reason);
    // Comes after keepRecord, so the seat counts as fusing until its row has been dealt with, even
    // when that failed.
    leaveFuseStep(outcome.seat);
    if (logged && recorded)
        return true;
    const std::string number = outcome.serial ? production::serialText(*outcome.serial) : outcome.nc;
    m_unwitnessed.push_back({outcome.seat, number, logged, recorded});
    return false;
}

// A chip with a row closes it (or leaves it open); a seat left out before the run has no
// row and gets a closed one.
bool ChipRecorder::keepRecord(const SeatOutcome& outcome, const records::Reason& reason)
{
    const production::ChipFacts facts{.seat = outcome.seat,
                                      .command = m_command,
                                      .burnFileSha256 = m_sha,
                                      .nc = outcome.nc,
                                      .chipIdReadBack = outcome.chipId,
                                      .lotHistoryCode = outcome.lotHistoryCode,
                                      .passed = outcome.passed(),
                                      .fusesHeld = outcome.result.fusesHeld,
                                      .reason = reason};
    try {
        if (!outcome.ledgerRow) {
            m_job.append(production::chipRecord(facts));
            return true;
        }
        // A chip that passed without fuses was read back equal: verified comes first.
        if (facts.passed && outcome.ledgerState == ChipState::Writing) {
            // A chip with fuses is at fusing by now and skips this. The outcome is const, so
            // chipClosing below is still given writing.
            m_job.advance(*outcome.ledgerRow, ChipState::Verified);
            ChipsAtWork::process().advanced(this, *outcome.ledgerRow, ChipState::Verified);
        }
        // No closing means the row is meant to stay open: that counts as recorded, and ChipsAtWork
        // keeps the row.
        if (const auto closing = production::chipClosing(facts, outcome.ledgerState)) {
            m_job.close(*outcome.ledgerRow, *closing);
            ChipsAtWork::process().closed(this, *outcome.ledgerRow);
        }
    } catch (const std::exception& error) {
        noteRecordError(error.what());
        return false;
    }
    return true;
}

std::optional<KnownChip> ChipRecorder::known(const std::string& nc)
{
    const std::lock_guard held(m_lock);
    const records::RecordFilter filter{.job = m_job.job, .nc = nc};
    try {
        // One passed row among several is enough to set the flag; unfinished rows are fetched
        // separately.
        KnownChip chip{.unfinished = m_job.store->unfinished(filter)};
        for (const records::ChipRecord& row : m_job.store->list(filter))
            chip.passed = chip.passed || row.passed;
        return chip;
    } catch (const std::exception& error) {
        noteRecordError(error.what());
        return std::nullopt;
    }
}

std::optional<BurnImage> ChipRecorder::imageOfRow(const records::ChipRecord& row) const
{
    return production::chipImage(m_base, row.serial, m_job.keys.get());
}

std::optional<production::KeySetRefusal> ChipRecorder::otherKeySet(const records::ChipRecord& row) const
{
    return production::otherKeySet(row, m_job.keys.get());
}

// Works on a row found by known, so there is no SeatOutcome to update, and ChipsAtWork is not
// told.
bool ChipRecorder::advanceRow(long long row, ChipState state)
{
    const std::lock_guard held(m_lock);
    try {
        m_job.advance(row, state);
    } catch (const std::exception& error) {
        noteRecordError(error.what());
        return false;
    }
    return true;
}

bool ChipRecorder::closeRow(int seat, const records::ChipRecord& row, const std::string& chipId,
                            const records::ChipClosing& closing)
{
    const std::lock_guard held(m_lock);
    const bool passed = closing.state == ChipState::Passed;
    // The log line carries the chip's number only when the closing says it was written; otherwise
    // chipId is null there.
    const std::optional<std::string> nc = closing.ncWritten ? std::optional(chipId) : std::nullopt;
    const ChipLogEntry entry{m_command, seat, m_sha, nc, closing.lotHistoryCode, passed, closing.reason};
    std::string logError;
    const bool logged = m_log.append(entry, &logError);
    if (!logged && m_logError.empty())
        m_logError = logError;
    // The row is closed even when the log line failed, and the reverse holds too.
    bool recorded = true;
    try {
        m_job.close(row.id, closing);
    } catch (const std::exception& error) {
        noteRecordError(error.what());
        recorded = false;
    }
    if (!logged || !recorded)
        m_unwitnessed.push_back({seat, row.serial ? production::serialText(*row.serial) : chipId, logged, recorded});
    return logged && recorded;
}

void ChipRecorder::noteRecordError(const std::string& what)
{
    // The first error stays, as the cause that stopped the run. openChip's own error text is
    // stored by imageFor without this prefix.
    if (m_recordError.empty())
        m_recordError = msg::kRecordsFailed.str() + what;
}

bool ChipRecorder::quotaFilled()
{
    const std::lock_guard held(m_lock);
    // Once filled, the answer stays true and the database is not asked again.
    if (!m_job.quota || m_quotaFilled)
        return m_quotaFilled;
    const auto now = std::chrono::steady_clock::now();
    // With a read at 0 ms, a call at 200 ms gets false unread and one at 500 ms reads again.
    if (m_quotaReadAt && now - *m_quotaReadAt < kQuotaReadInterval)
        return false;
    // Stamped before the read, so a failing database is also asked only once per interval.
    m_quotaReadAt = now;
    try {
        m_quotaFilled = m_job.quotaFilled();
    } catch (const records::RecordStoreError&) {
        // Read again later; the next chip's row finds the quota in its own transaction.
    }
    return m_quotaFilled;
}

// Reads afresh on each call, past the interval of quotaFilled. A store error yields the general
// quota text and does not fail the recorder.
std::string ChipRecorder::quotaText()
{
    const std::lock_guard held(m_lock);
    try {
        return m_job.quotaText();
    } catch (const records::RecordStoreError&) {
        return msg::kQuotaReached.str();
    }
}

bool ChipRecorder::failed() const
{
    const std::lock_guard held(m_lock);
    return !m_logError.empty() || !m_recordError.empty();
}

std::string ChipRecorder::logError() const
{
    // Returned as a copy made under the lock, since another seat may fill the string at any time.
    const std::lock_guard held(m_lock);
    return m_logError;
}

std::string ChipRecorder::recordError() const
{
    const std::lock_guard held(m_lock);
    return m_recordError;
}

std::vector<UnwitnessedChip> ChipRecorder::unwitnessed() const
{
    const std::lock_guard held(m_lock);
    return m_unwitnessed;
}

std::string unwitnessedText(const std::vector<UnwitnessedChip>& chips)
{
    std::string text;
    for (const UnwitnessedChip& chip : chips) {
        // The line break goes before every chip but the first, so the text has no trailing one and
        // is empty for no chips.
        text += (text.empty() ? "" : "\n") + msg::kUnwitnessedSeat + std::to_string(chip.seat);
        if (!chip.number.empty())
            text += msg::kUnwitnessedNumber + chip.number;
        if (!chip.logged)
            text += msg::kUnwitnessedNoLog;
        // The wording depends on what precedes it: a chip missing both gets the no-log text and
        // then the "too" form.
        if (!chip.recorded)
            text += (chip.logged ? msg::kUnwitnessedNoRecord : msg::kUnwitnessedNoRecordToo).str();
    }
    return text;
}

}  // namespace velmar::station
