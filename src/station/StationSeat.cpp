#include "station/StationSeat.h"

#include "driver/DriverFactory.h"
#include "driver/Status.h"
#include "gang/GangControls.h"

#include <chrono>
#include <thread>

namespace velmar::station {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Whether a chip sits in the seat, waiting a moment for it to be there (or gone, when
// wanted is false). A reader that watches its seats (PC/SC) answers as soon as the chip
// comes or goes; on any other the chip is found by powering it up, and the seat is left
// powered off.
bool chipPresent(ReaderDriver& driver, int seat, bool wanted)
{
    if (driver.SelectSeat(seat) != status::kOk)
        return false;
    if (const auto watched = waitForCard(driver, wanted, static_cast<int>(kPollInterval.count())))
        return *watched;
    const bool present = driver.Chip_Power_On() == status::kOk;
    driver.Chip_Power_Off();
    if (present != wanted)
        std::this_thread::sleep_for(kPollInterval);
    return present;
}

// One chip in the seat: programmed, checked, recorded; the board shows the result.
void programChip(StationJob& job, int seat, ReaderDriver& driver, Operator& op)
{
    job.board.working(seat);
    SeatOutcome outcome;
    outcome.seat = seat;
    try {
        // A chip already begun is finished even after a stop.
        runOneSeat(
            driver, op, outcome, job.fields, job.request, false, [] { return false; }, job.records);
    } catch (const std::exception& error) {
        settleThrownSeat(outcome, error.what());
        job.records.record(outcome);
    }
    // A chip the run never reached (its serial number could not be taken) has no result.
    if (!outcome.done) {
        job.board.failed(seat, job.records.recordError());
        return;
    }
    if (job.chipDone)
        job.chipDone(outcome);
    if (outcome.passed())
        job.board.passed(seat, outcome.chipId.value_or(""));
    else
        job.board.failed(seat, outcomeText(outcome));
}
}  // namespace

void StationSeatOperator::progress(int bar, int position)
{
    if (bar == gang::seatBar(m_seat))
        m_board.progress(m_seat, position * 100 / gang::kBarMaximum);
}

void runStationSeat(StationJob& job, int seat, ReaderDriver& driver, Operator& op)
{
    while (true) {
        job.board.waiting(seat);
        while (!job.stopping() && !chipPresent(driver, seat, true))
            continue;
        if (job.stopping())
            return;
        programChip(job, seat, driver, op);
        driver.Chip_Power_Off();
        while (chipPresent(driver, seat, false)) {
            if (job.stopping())
                return;
        }
    }
}

}  // namespace velmar::station
