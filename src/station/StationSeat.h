// One seat of the production station: wait for a chip, program and check it as the gang run
// does (fuses only on a pass), write its record, show the result on the board, and wait for
// the chip to be taken out before starting again. Runs on the seat's own thread; the
// station engine (StationEngine.h) starts and stops it.
#pragma once

#include "gang/GangBurnFields.h"
#include "gang/GangRun.h"
#include "station/ChipRecorder.h"
#include "station/GangSeat.h"
#include "station/ParallelSeats.h"
#include "station/StationBoard.h"

#include <functional>
#include <mutex>
#include <stop_token>

namespace velmar::station {

// A seat's operator in the station: every step of its chip (the user zones' and the seat
// bar's) moves the seat's progress on the board evenly, its messages go to the shared
// operator one at a time, its pauses happen on its own thread.
class StationSeatOperator : public SeatOperator {
public:
    StationSeatOperator(Operator& shared, std::mutex& lock, StationBoard& board, int seat)
        : SeatOperator(shared, lock), m_board(board), m_seat(seat)
    {
    }

    void progress(int bar, int position) override;
    void progressRange(int, int, int) override {}

private:
    StationBoard& m_board;
    int m_seat;
    bool m_userZones = false;  // the run writes the user zones: its chips take those steps too
};

// The steps a chip takes in a station run: the seat bar's, and the user zones' when written.
int chipSteps(bool userZones);

// Everything a seat's thread needs; the shared parts are safe to use from every seat.
struct StationJob {
    const GangBurnFields& fields;
    const GangRunRequest& request;
    ChipRecorder& records;
    StationBoard& board;
    std::stop_token stop{};                              // no new chips once a stop is requested
    bool programSeated = false;                          // the chips seated at the start too
    std::function<void(const SeatOutcome&)> chipDone{};  // every chip the run reached; may be empty

    // A stop requested, a record not kept, or the job's quota filled.
    bool stopping() const { return stop.stop_requested() || records.failed() || records.quotaFilled(); }
};

// A seat's life: wait for a chip, program it, wait for it to be taken out; again until the
// station stops. A chip seated before the start is not programmed (unless programSeated): a
// chip the job knows is settled from its record, any other waits to be taken out. A chip
// that failed keeps its seat failed until it is taken out; a chip already begun is finished
// even when the station stops.
void runStationSeat(const StationJob& job, int seat, ReaderDriver& driver, Operator& op);

}  // namespace velmar::station
