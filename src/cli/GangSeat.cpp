#include "cli/GangSeat.h"

#include "cli/ExitCodes.h"
#include "cli/SecureCode.h"
#include "common/Messages.h"
#include "driver/Status.h"
#include "gang/GangBurnFields.h"

#include <sstream>

namespace velmar::cli {

// The seats of --seats: "all", or numbers 1 to 4 separated by commas.
std::array<bool, gang::kSeatCount> parseSeats(const Invocation& call)
{
    const auto text = call.value("--seats");
    if (!text)
        throw CommandError(exitcode::kUsage, msg::kCliOptionMissing + std::string("--seats"));
    std::array<bool, gang::kSeatCount> seats{};
    if (*text == "all") {
        seats.fill(true);
        return seats;
    }
    std::istringstream list(*text);
    for (std::string item; std::getline(list, item, ',');) {
        const auto seat = parseNumber(item, 1, gang::kSeatCount);
        if (!seat)
            throw CommandError(exitcode::kUsage, msg::kCliBadSeats + *text);
        seats[static_cast<std::size_t>(*seat - 1)] = true;
    }
    if (text->empty() || text->back() == ',')
        throw CommandError(exitcode::kUsage, msg::kCliBadSeats + *text);
    return seats;
}

// What became of one chosen seat.


// Before the run: power the seat and check its secure code's attempts counter. A seat that
// fails this is left out of the run with the reason; no code is presented to it.
void checkSeatBeforeRun(ReaderDriver& driver, SeatOutcome& outcome, bool force)
{
    if (const int selected = driver.SelectSeat(outcome.seat); selected != status::kOk) {
        outcome.reason = failureText("SelectSeat", selected);
        return;
    }
    if (const int powered = driver.Chip_Power_On(); powered != status::kOk) {
        outcome.hasChip = powered != status::kNoChip;
        outcome.reason = failureText("Chip_Power_On", powered);
        return;
    }
    try {
        guardAttemptsCounter(driver, force);
        outcome.run = true;
    } catch (const CommandError& error) {
        outcome.guarded = error.exitCode() == exitcode::kSecureCode;
        outcome.reason = error.what();
    }
}

// Loads the gang burn fields through the dialog's own loader, the command line's file
// answering its file dialog, and makes sure that they are what the file held when checked.
void loadGangFields(CommandContext& context, const BurnFileInput& file)
{
    context.op.answerOpenFile(file.path);
    chooseGangBurnFilePath(context.op);
    {
        HeldMessages held(context.op);
        if (!loadGangBurnFields(context.op))
            held.fail(exitcode::kUsage);
    }
    if (!(gangBurnFields().image == file.image) || gangBurnFields().problems.size() != file.problems.size())
        throw CommandError(exitcode::kUsage, msg::kCliFileChanged + file.path);
}

// What the seat's line and its record say.
std::string outcomeText(const SeatOutcome& outcome)
{
    return outcome.run ? outcome.reason : msg::kCliSeatLeftOut + outcome.reason;
}

// A seat the run did: its result, whether its chip refused the secure code, its chip's ids.
void settleRunSeat(ReaderDriver& driver, const SecureCodeWatch& watch, SeatOutcome& outcome,
                   const GangSeatResult& result)
{
    outcome.result = result;
    outcome.done = true;
    outcome.codeRefused = watch.secureCodeStatus(outcome.seat) == status::kNotAuthorised;
    outcome.reason = gangSeatResultText(outcome.result);
    if (outcome.codeRefused)
        outcome.reason = msg::kCliSecureCodeRefused + outcome.reason;
    if (driver.SelectSeat(outcome.seat) == status::kOk) {
        outcome.chipId = readChipId(driver);
        outcome.lotHistoryCode = readLotHistoryCode(driver);
    }
}

ChipLogEntry logEntryOf(const SeatOutcome& outcome, const std::string& sha, const char* command)
{
    return ChipLogEntry{command, outcome.seat, sha, outcome.chipId, outcome.lotHistoryCode,
                        outcome.passed(), outcome.passed() ? "" : outcomeText(outcome)};
}



// One seat of a parallel gang run, on its own thread with its own driver: the attempts
// counter's guard, the run for this seat alone, and its record.
void runOneSeat(ReaderDriver& driver, Operator& op, SeatOutcome& outcome, const GangRunRequest& request,
                bool force, const std::function<bool()>& stopped, SharedLog& log, const std::string& sha, const char* command)
{
    checkSeatBeforeRun(driver, outcome, force);
    if (outcome.run && !stopped()) {
        SecureCodeWatch watch(driver);
        GangRunRequest own = request;
        own.seats = {};
        own.seats[static_cast<std::size_t>(outcome.seat - 1)] = true;
        own.seatEnded = [&](const GangSeatResult& result) {
            settleRunSeat(driver, watch, outcome, result);
            return true;
        };
        if (OnStartBurn(watch, op, own).refused)
            throw CommandError(exitcode::kUsage, msg::kCliFileChanged);
    }
    if (!outcome.run) {
        outcome.done = true;
        if (outcome.hasChip && driver.SelectSeat(outcome.seat) == status::kOk) {
            outcome.chipId = readChipId(driver);
            outcome.lotHistoryCode = readLotHistoryCode(driver);
        }
    }
    if (outcome.done && outcome.hasChip)
        log.append(outcome, sha, command);
}

void SharedLog::append(const SeatOutcome& outcome, const std::string& sha, const char* command)
{
    const std::lock_guard held(lock);
    std::string failure;
    if (error.empty() && !log.append(logEntryOf(outcome, sha, command), &failure))
        error = failure;
}

bool SharedLog::failed()
{
    const std::lock_guard held(lock);
    return !error.empty();
}

}  // namespace velmar::cli
