#include "station/StationSeat.h"

#include "common/Punctuation.h"
#include "config/ChipVerify.h"
#include "config/ConfigZoneWrite.h"
#include "driver/DriverFactory.h"
#include "driver/Status.h"
#include "gang/GangControls.h"
#include "gang/GangSequences.h"
#include "station/ChipRecovery.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <optional>

namespace velmar::station {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Waits a poll interval, or less when a stop is requested meanwhile.
void waitUnlessStopped(const std::stop_token& stop)
{
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock held(lock);
    wake.wait_for(held, stop, kPollInterval, [] { return false; });
}

constexpr int kPollMs = static_cast<int>(kPollInterval.count());

// The seat's count of chips put in and taken out, now; nothing when its reader does not count.
std::optional<std::uint32_t> seatEventsNow(ReaderDriver& driver)
{
    return seatEvents(driver, 0, 0);
}

// Waits a poll interval, or less when the seat's count moves on from seen (a reader that
// counts, whose seat changes wake the seat at once) or a stop is requested.
void waitForSeatChange(const StationJob& job, ReaderDriver& driver, std::optional<std::uint32_t> seen)
{
    if (!seen || !seatEvents(driver, *seen, kPollMs))
        waitUnlessStopped(job.stop);
}

// Whether a chip sits in the seat, waiting a moment for it to be there (or gone, when
// wanted is false); nothing when the seat cannot be selected, after a wait, so that a seat
// that keeps failing does not spin. A reader that watches its seats (PC/SC) answers as soon
// as the chip comes or goes; on any other the chip is found by powering it up, and the seat
// is left powered off.
std::optional<bool> chipPresent(const StationJob& job, ReaderDriver& driver, int seat, bool wanted)
{
    if (driver.SelectSeat(seat) != status::kOk) {
        waitUnlessStopped(job.stop);
        return std::nullopt;
    }
    if (const auto watched = waitForCard(driver, wanted, kPollMs))
        return *watched;
    const auto before = seatEventsNow(driver);
    const bool present = driver.Chip_Power_On() == status::kOk;
    driver.Chip_Power_Off();
    if (present != wanted)
        waitForSeatChange(job, driver, before);
    return present;
}

// The seat's line for a chip the run reached. Only a chip fused as asked and with both its
// records kept shows as passed: one whose fuses were held, or that has no record or no log
// line, is set aside as failed with the reason; as pulled when it is gone already (taken out
// while it was worked on).
void showOutcome(const StationJob& job, ReaderDriver& driver, const SeatOutcome& outcome)
{
    const bool passed = outcome.passed() && !outcome.result.fusesHeld;
    if (passed && outcome.witnessed) {
        job.board.passed(outcome.seat, outcome.chipId.value_or(""));
        return;
    }
    std::string reason = passed ? std::string() : outcomeText(outcome);
    if (!outcome.witnessed) {
        const std::string recordError = job.records.recordError();
        reason +=
            (reason.empty() ? "" : punct::kComma.str()) + (recordError.empty() ? job.records.logError() : recordError);
    }
    if (chipPresent(job, driver, outcome.seat, false).value_or(true))
        job.board.failed(outcome.seat, reason);
    else
        job.board.pulled(outcome.seat, reason);
}

// One chip in the seat: programmed, checked, recorded; the board shows the result.
void programChip(const StationJob& job, int seat, ReaderDriver& driver, Operator& op)
{
    job.board.working(seat);
    // A chip the job has met before is settled from its record, never given a new number.
    if (settleKnownChip(job, seat, driver, op))
        return;
    SeatOutcome outcome;
    outcome.seat = seat;
    // A chip already begun is finished even after a stop: no stop check is given.
    const SeatRun run{.fields = job.fields, .request = job.request, .recorder = job.records};
    if (const std::string thrown = seatWorkFailure([&] { runOneSeat(driver, op, outcome, run); }); !thrown.empty()) {
        settleThrownSeat(outcome, thrown);
        outcome.witnessed = job.records.record(outcome);
    }
    // A chip the run never reached (its serial number could not be taken) has no result.
    if (!outcome.done) {
        job.board.failed(seat, job.records.recordError());
        return;
    }
    if (job.chipDone)
        job.chipDone(outcome);
    showOutcome(job, driver, outcome);
}
// Waits until the chip just dealt with is taken out; false when the station stops first. A
// reader that counts the seat's changes tells a removal by its count having moved on since
// the chip was found (seated), however soon the next chip went in; on any other, or once the
// reader can no longer count (a PC/SC reader unplugged), the seat is looked at until it is
// empty. A seat that cannot be selected may still hold its chip, which is never programmed twice.
bool waitTakenOut(const StationJob& job, ReaderDriver& driver, int seat, std::optional<std::uint32_t> seated)
{
    while (seated) {
        const auto count = seatEvents(driver, *seated, kPollMs);
        if (count && *count != *seated)
            return true;
        if (job.stopping())
            return false;
        seated = count;
    }
    while (chipPresent(job, driver, seat, false).value_or(true)) {
        if (job.stopping())
            return false;
    }
    return true;
}

// A chip in the seat when the station starts was put there before anyone asked for it, or
// was done by an earlier run: a chip the job knows is settled from its record, any other is
// shown as waiting to be taken out. True when the seat holds such a chip (or cannot say);
// seated is then the seat's count of changes when it was found.
bool tookSeatedChip(const StationJob& job, int seat, ReaderDriver& driver, Operator& op,
                    std::optional<std::uint32_t>& seated)
{
    if (job.programSeated || !chipPresent(job, driver, seat, true).value_or(true))
        return false;
    seated = seatEventsNow(driver);
    job.board.working(seat);
    if (!settleKnownChip(job, seat, driver, op))
        job.board.seatedBefore(seat);
    driver.Chip_Power_Off();
    return true;
}
}  // namespace

int chipSteps(bool userZones)
{
    const auto moves = [](const auto& rows) {
        return static_cast<int>(std::ranges::count_if(rows, [](const auto& row) { return row.seatBarAfter != 0; }));
    };
    // The writes, the start of the check, the check's reads.
    const int seatSteps = moves(configZoneWrites()) + 1 + moves(chipVerifyReads());
    return seatSteps + (userZones ? 2 * gang::kUserZoneCount : 0);
}

// The bars go back to 0 between phases and the user zones have a bar of their own: each
// move forward is one step of the chip's, so the seat's progress never stands still for a
// phase nor jumps at its end.
void StationSeatOperator::progress(int bar, int position)
{
    if (position == 0)
        return;
    if (bar == gang::kUserZoneBar)
        m_userZones = true;
    else if (bar != gang::seatBar(m_seat))
        return;
    m_board.step(m_seat, chipSteps(m_userZones));
}

void runStationSeat(const StationJob& job, int seat, ReaderDriver& driver, Operator& op)
{
    std::optional<std::uint32_t> seated;
    if (tookSeatedChip(job, seat, driver, op, seated) && !waitTakenOut(job, driver, seat, seated))
        return;
    while (true) {
        job.board.waiting(seat);
        // A seat that cannot be selected holds no chip to program yet.
        while (!job.stopping() && !chipPresent(job, driver, seat, true).value_or(false))
            continue;
        if (job.stopping())
            return;
        seated = seatEventsNow(driver);
        programChip(job, seat, driver, op);
        driver.Chip_Power_Off();
        if (!waitTakenOut(job, driver, seat, seated))
            return;
    }
}

}  // namespace velmar::station
