// One seat of a gang run as the command line does it, shared by velmar gang (one seat after
// another, or all at once with --parallel) and velmar station: which seats were chosen,
// the attempts counter's guard before a seat is run, what became of the seat, its record.
#pragma once

#include "cli/ChipAccess.h"
#include "cli/ChipLog.h"
#include "cli/Command.h"
#include "cli/SecureCodeWatch.h"
#include "cli/StopOnSignal.h"
#include "gang/GangControls.h"
#include "gang/GangRun.h"

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace velmar::cli {

// The seats of --seats: "all", or numbers 1 to 4 separated by commas.
std::array<bool, gang::kSeatCount> parseSeats(const Invocation& call);

// What became of one chosen seat.
struct SeatOutcome {
    int seat = 0;
    bool run = false;            // handed to the gang run
    bool done = false;           // its record is settled: the run did it, or it was left out
    bool guarded = false;        // left out: the attempts counter guard refused it
    bool codeRefused = false;    // the chip refused the secure code in the run
    bool hasChip = true;
    std::string reason;          // why it was left out or failed
    GangSeatResult result;
    std::optional<std::string> chipId;
    std::optional<std::string> lotHistoryCode;

    bool passed() const { return run && result.passed() && !codeRefused; }
};

// Before the run: power the seat and check its secure code's attempts counter. A seat that
// fails this is left out of the run with the reason; no code is presented to it.
void checkSeatBeforeRun(ReaderDriver& driver, SeatOutcome& outcome, bool force);

// Loads the gang burn fields through the dialog's own loader, the command line's file
// answering its file dialog, and makes sure that they are what the file held when checked.
void loadGangFields(CommandContext& context, const BurnFileInput& file);

// What the seat's line and its record say.
std::string outcomeText(const SeatOutcome& outcome);

// A seat the run did: its result, whether its chip refused the secure code, its chip's ids.
void settleRunSeat(ReaderDriver& driver, const SecureCodeWatch& watch, SeatOutcome& outcome,
                   const GangSeatResult& result);

// The seat's record in the chip log; command names the command that wrote it.
ChipLogEntry logEntryOf(const SeatOutcome& outcome, const std::string& sha, const char* command = "gang");

// What the seats' threads share: the chip log, written a whole record at a time, and its
// first failure.
struct SharedLog {
    ChipLog& log;
    std::mutex lock;
    std::string error;

    // The seat's record; after the first failure nothing more is written.
    void append(const SeatOutcome& outcome, const std::string& sha, const char* command = "gang");
    // Whether a record could not be written.
    bool failed();
};

// One seat on its own thread with its own driver: the attempts counter's guard, the gang
// run for this seat alone, and its record. Throws CommandError when the burn fields were
// refused (the file changed since it was checked).
void runOneSeat(ReaderDriver& driver, Operator& op, SeatOutcome& outcome, const GangRunRequest& request,
                bool force, const std::function<bool()>& stopped, SharedLog& log, const std::string& sha,
                const char* command = "gang");

}  // namespace velmar::cli
