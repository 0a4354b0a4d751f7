// One seat of a gang run on the seat's own thread, shared by velmar gang (one seat after
// another, or all at once with --parallel) and the station: the attempts counter's guard
// before a seat is run, the run for that seat alone, and what became of the seat.
#pragma once

#include "config/SecureCodeCounter.h"
#include "gang/GangBurnFields.h"
#include "gang/GangRun.h"
#include "records/ChipState.h"
#include "records/RecordReason.h"
#include "station/SecureCodeWatch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velmar::station {

class ChipRecorder;

// What became of one chosen seat.
struct SeatOutcome {
    int seat = 0;
    bool run = false;           // handed to the gang run
    bool done = false;          // its record is settled: the run did it, or it was left out
    bool guarded = false;       // left out: the attempts counter guard refused it
    bool codeRefused = false;   // the chip refused the secure code in the run
    bool quotaRefused = false;  // not run: the job's quota is reached (the chip is untouched)
    bool hasChip = true;
    records::Reason reason;  // why it was left out or failed
    GangSeatResult result;
    std::optional<std::string> chipId;
    std::optional<std::string> lotHistoryCode;
    std::optional<std::uint64_t> serial;                         // the serial number taken for this chip
    std::string nc;                                              // the identification number it was to get
    std::optional<long long> ledgerRow;                          // the chip's ledger row, once opened
    records::ChipState ledgerState = records::ChipState::Taken;  // the row's last durable state
    bool witnessed = true;                                       // its log line and its record were both kept

    bool passed() const { return run && result.passed() && !codeRefused; }
};

// Before the run: power the seat and check its secure code's attempts counter. A seat that
// fails this is left out of the run with the reason; no code is presented to it. With
// force, a chip with one attempt left or none is run all the same.
void checkSeatBeforeRun(ReaderDriver& driver, SeatOutcome& outcome, bool force);

// Why a chip's attempts counter forbids presenting the secure code; nothing when it allows it.
std::optional<records::Reason> counterGuardRefusal(const AttemptsCounter& counter);

// What the seat's line and its record say.
records::Reason outcomeReason(const SeatOutcome& outcome);
std::string outcomeText(const SeatOutcome& outcome);

// A seat the run did: the check's verdict, whether its chip refused the secure code, the
// chip's number and lot code read back, and what became of a failed chip's serial number.
void settleRunSeat(ReaderDriver& driver, const SecureCodeWatch& watch, SeatOutcome& outcome,
                   const GangSeatResult& result);

// A seat left out of the run: settled, with its chip's number and lot code when it has one.
void settleLeftOutSeat(ReaderDriver& driver, SeatOutcome& outcome);

// A seat whose work threw: settled as a driver failure with the reason.
void settleThrownSeat(SeatOutcome& outcome, const std::string& reason);

// How one seat is run: from what, with whose records, and what may cut it short.
struct SeatRun {
    const GangBurnFields& fields;
    const GangRunRequest& request;
    ChipRecorder& recorder;
    bool force = false;               // run a chip whose attempts counter the guard refuses
    std::function<bool()> stopped{};  // asked before the chip is touched; empty: never
};

// One seat on its own thread with its own driver: the attempts counter's guard, the gang
// run for this seat alone with the chip's own image from the recorder, and its record.
// Throws std::runtime_error when the burn fields were refused (the file changed since it
// was checked).
void runOneSeat(ReaderDriver& driver, Operator& op, SeatOutcome& outcome, const SeatRun& run);

}  // namespace velmar::station
