/*
 * Takes one seat from its first power-up to its record. runOneSeat has checkSeatBeforeRun decide
 * whether the seat may run; if so, OnStartBurn gets a request narrowed to that seat, whose
 * callbacks reach the recorder and finally settleRunSeat, and if not, settleLeftOutSeat closes it.
 * The steps write into one SeatOutcome, whose run and done flags choose the later branches, the
 * wording of the reason and whether a record is made.
 */
#include "station/GangSeat.h"

#include "common/Messages.h"
#include "config/SecureCodeCounter.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"
#include "production/ChipReadBack.h"
#include "production/ChipRecordBuilder.h"
#include "production/ProductionJob.h"
#include "records/ReasonCodes.h"
#include "station/ChipRecorder.h"

#include <stdexcept>

namespace velmar::station {

using records::ReasonCode;
using records::reasonOf;

std::optional<records::Reason> counterGuardRefusal(const AttemptsCounter& counter)
{
    // With 0 or 1 attempts left the chip is refused, with 2 or more it is not. The last attempt is
    // guarded too, since one wrong code would use it up.
    if (counter.attemptsLeft == 0)
        return reasonOf(ReasonCode::GuardLocked, {counterText(counter.counter)});
    if (counter.attemptsLeft == 1)
        return reasonOf(ReasonCode::GuardLastAttempt, {counterText(counter.counter)});
    return std::nullopt;
}

void checkSeatBeforeRun(ReaderDriver& driver, SeatOutcome& outcome, bool force)
{
    CheckedReader reader(driver);
    if (reader.SelectSeat(outcome.seat) != status::kOk) {
        outcome.reason = records::callFailureReason(reader.failures().last());
        return;
    }
    if (const int powered = reader.Chip_Power_On(); powered != status::kOk) {
        // hasChip turns false just for kNoChip; a chip that fails to power up for another reason
        // still counts as present, so it can be recorded as left out.
        outcome.hasChip = powered != status::kNoChip;
        outcome.reason = records::callFailureReason(reader.failures().last());
        return;
    }
    ReaderFailure failure;
    const auto counter = readSecureCodeCounter(driver, failure);
    if (!counter) {
        outcome.reason = records::callFailureReason(failure);
        return;
    }
    // force drops this refusal but not the read above: a seat whose counter cannot be read stays
    // out of the run even then.
    const auto refusal = force ? std::nullopt : counterGuardRefusal(*counter);
    outcome.guarded = refusal.has_value();
    outcome.reason = refusal.value_or(records::Reason{});
    outcome.run = !refusal;
}

records::Reason outcomeReason(const SeatOutcome& outcome)
{
    return outcome.run ? outcome.reason : reasonOf(ReasonCode::SeatLeftOut) + outcome.reason;
}

std::string outcomeText(const SeatOutcome& outcome)
{
    return records::reasonText(outcomeReason(outcome));
}

void settleRunSeat(ReaderDriver& driver, const SecureCodeWatch& watch, SeatOutcome& outcome,
                   const GangSeatResult& result)
{
    outcome.result = result;
    outcome.done = true;
    // Must be set before passed() is called below, because a refused code makes passed() false
    // whatever the run's result says.
    outcome.codeRefused = watch.secureCodeStatus(outcome.seat) == status::kNotAuthorised;
    outcome.reason = gangSeatReason(outcome.result);
    // A run stopped by the refusal already says so; a refusal seen later is named once here.
    if (outcome.codeRefused && outcome.result.stoppedBecause.empty())
        outcome.reason = reasonOf(ReasonCode::SecureCodeRefused) + outcome.reason;
    if (driver.SelectSeat(outcome.seat) == status::kOk) {
        outcome.chipId = readChipId(driver);
        outcome.lotHistoryCode = readLotHistoryCode(driver);
    }
    // A failed chip keeps a number that reached it; one that did not is spent all the same.
    // One whose writes began and that cannot be read back may hold it: its row stays open.
    const production::ChipFacts facts{.nc = outcome.nc, .chipIdReadBack = outcome.chipId, .passed = outcome.passed()};
    // The serial number's fate is stated just for a row that does not stay open; while the row is
    // open, that fate is not settled.
    if (outcome.ledgerRow && production::rowStaysOpen(facts, outcome.ledgerState))
        outcome.reason += reasonOf(ReasonCode::RowLeftOpen);
    else if (outcome.serial && !outcome.passed())
        outcome.reason +=
            production::serialFateReason(*outcome.serial, production::ncOnChip(facts, outcome.ledgerState));
}

void settleLeftOutSeat(ReaderDriver& driver, SeatOutcome& outcome)
{
    outcome.done = true;
    if (outcome.hasChip && driver.SelectSeat(outcome.seat) == status::kOk) {
        outcome.chipId = readChipId(driver);
        outcome.lotHistoryCode = readLotHistoryCode(driver);
    }
}

void settleThrownSeat(SeatOutcome& outcome, const std::string& reason)
{
    outcome.done = true;
    // Set even when the throw came before the run, so that outcomeReason gives the text without
    // the left-out prefix.
    outcome.run = true;
    outcome.result = GangSeatResult{};
    outcome.result.seat = outcome.seat;
    outcome.result.driverFailed = true;
    outcome.reason = reasonOf(ReasonCode::FreeText, {reason});
}

void runOneSeat(ReaderDriver& driver, Operator& op, SeatOutcome& outcome, const SeatRun& run)
{
    checkSeatBeforeRun(driver, outcome, run.force);
    // Leaving here keeps done false, so the seat is neither settled nor recorded.
    if (run.stopped && run.stopped())
        return;
    if (outcome.run) {
        // The run below goes through the watch instead of the bare driver, so that settleRunSeat
        // can ask it how the chip answered the secure code.
        SecureCodeWatch watch(driver);
        GangRunRequest own = run.request;
        // Cleared first because the shared request may name several seats; for seat 3, just the
        // flag at seatIndex(3) is set again.
        own.seats = {};
        own.seats[chip::seatIndex(outcome.seat)] = true;
        own.imageFor = [&](int) { return run.recorder.imageFor(outcome); };
        own.beforeFirstWrite = [&](int) { return run.recorder.beforeFirstWrite(outcome); };
        own.beforeFuses = [&](int) { return run.recorder.beforeFuses(outcome); };
        own.seatEnded = [&](const GangSeatResult& result) {
            settleRunSeat(driver, watch, outcome, result);
            return true;
        };
        if (OnStartBurn(watch, op, run.fields, own).refused)
            throw std::runtime_error(msg::kCliFileChanged.str());
    } else {
        settleLeftOutSeat(driver, outcome);
    }
    // An empty seat is settled but gets no record, and its witnessed flag keeps the default true.
    if (outcome.done && outcome.hasChip)
        outcome.witnessed = run.recorder.record(outcome);
}

}  // namespace velmar::station
