// One seat of a gang run as the command line does it, shared by velmar gang (one seat after
// another, or all at once with --parallel) and velmar station: which seats were chosen,
// the attempts counter's guard before a seat is run, what became of the seat.
#pragma once

#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "station/SecureCodeWatch.h"
#include "gang/GangBurnFields.h"
#include "gang/GangControls.h"
#include "gang/GangRun.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velmar::station {

class ChipRecorder;

// The seats of --seats: "all", or numbers 1 to 4 separated by commas.
std::array<bool, gang::kSeatCount> parseSeats(const Invocation& call);

// What became of one chosen seat.
struct SeatOutcome {
    int seat = 0;
    bool run = false;          // handed to the gang run
    bool done = false;         // its record is settled: the run did it, or it was left out
    bool guarded = false;      // left out: the attempts counter guard refused it
    bool codeRefused = false;  // the chip refused the secure code in the run
    bool hasChip = true;
    std::string reason;  // why it was left out or failed
    GangSeatResult result;
    std::optional<std::string> chipId;
    std::optional<std::string> lotHistoryCode;
    std::optional<std::uint64_t> serial;  // the serial number taken for this chip
    std::string nc;                       // the identification number it was to get

    bool passed() const { return run && result.passed() && !codeRefused; }
};

// Before the run: power the seat and check its secure code's attempts counter. A seat that
// fails this is left out of the run with the reason; no code is presented to it.
void checkSeatBeforeRun(ReaderDriver& driver, SeatOutcome& outcome, bool force);

// Loads the gang burn fields through the dialog's own loader, the command line's file
// answering its file dialog, and makes sure that they are what the file held when checked.
GangBurnFields loadGangFields(CommandContext& context, const BurnFileInput& file);

// What the seat's line and its record say.
std::string outcomeText(const SeatOutcome& outcome);

// A seat the run did: the check's verdict, whether its chip refused the secure code, the
// chip's number and lot code read back, and what became of a failed chip's serial number.
void settleRunSeat(ReaderDriver& driver, const SecureCodeWatch& watch, SeatOutcome& outcome,
                   const GangSeatResult& result);

// A seat left out of the run: settled, with its chip's number and lot code when it has one.
void settleLeftOutSeat(ReaderDriver& driver, SeatOutcome& outcome);

// A seat whose work threw: settled as a driver failure with the reason.
void settleThrownSeat(SeatOutcome& outcome, const std::string& reason);

// One seat on its own thread with its own driver: the attempts counter's guard, the gang
// run for this seat alone with the chip's own image from the recorder, and its record.
// stopped is asked before the chip is touched. Throws CommandError when the burn fields
// were refused (the file changed since it was checked).
void runOneSeat(ReaderDriver& driver, Operator& op, SeatOutcome& outcome, const GangBurnFields& fields,
                const GangRunRequest& request, bool force, const std::function<bool()>& stopped,
                ChipRecorder& recorder);

}  // namespace velmar::station
