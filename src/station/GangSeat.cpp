#include "station/GangSeat.h"

#include "station/ChipRecorder.h"
#include "cli/ExitCodes.h"
#include "cli/SecureCode.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"
#include "gang/GangBurnFields.h"
#include "production/SerialNumber.h"
#include "records/RecordMessages.h"

#include <sstream>

namespace velmar::station {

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

void checkSeatBeforeRun(ReaderDriver& driver, SeatOutcome& outcome, bool force)
{
    CheckedReader reader(driver);
    if (reader.SelectSeat(outcome.seat) != status::kOk) {
        outcome.reason = reader.lastFailure();
        return;
    }
    if (const int powered = reader.Chip_Power_On(); powered != status::kOk) {
        outcome.hasChip = powered != status::kNoChip;
        outcome.reason = reader.lastFailure();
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

GangBurnFields loadGangFields(CommandContext& context, const BurnFileInput& file)
{
    GangBurnFields fields;
    context.op.answerOpenFile(file.path);
    chooseGangBurnFilePath(fields, context.op);
    {
        HeldMessages held(context.op);
        if (!loadGangBurnFields(fields, context.op))
            held.fail(exitcode::kUsage);
    }
    if (!(fields.image == file.image) || fields.problems.size() != file.problems.size())
        throw CommandError(exitcode::kUsage, msg::kCliFileChanged + file.path);
    return fields;
}

std::string outcomeText(const SeatOutcome& outcome)
{
    return outcome.run ? outcome.reason : msg::kCliSeatLeftOut + outcome.reason;
}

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
    // A failed chip keeps a number that reached it; one that did not is spent all the same.
    if (outcome.serial && !outcome.passed())
        outcome.reason += production::serialFateText(*outcome.serial, outcome.chipId);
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
    outcome.run = true;
    outcome.result = GangSeatResult{};
    outcome.result.seat = outcome.seat;
    outcome.result.driverFailed = true;
    outcome.reason = reason;
}

void runOneSeat(ReaderDriver& driver, Operator& op, SeatOutcome& outcome, const GangBurnFields& fields,
                const GangRunRequest& request, bool force, const std::function<bool()>& stopped, ChipRecorder& recorder)
{
    checkSeatBeforeRun(driver, outcome, force);
    if (stopped())
        return;
    if (outcome.run) {
        SecureCodeWatch watch(driver);
        GangRunRequest own = request;
        own.seats = {};
        own.seats[static_cast<std::size_t>(outcome.seat - 1)] = true;
        own.imageFor = [&](int) { return recorder.imageFor(outcome); };
        own.seatEnded = [&](const GangSeatResult& result) {
            settleRunSeat(driver, watch, outcome, result);
            return true;
        };
        if (OnStartBurn(watch, op, fields, own).refused)
            throw CommandError(exitcode::kUsage, msg::kCliFileChanged);
    } else {
        settleLeftOutSeat(driver, outcome);
    }
    if (outcome.done && outcome.hasChip)
        recorder.record(outcome);
}

}  // namespace velmar::station
