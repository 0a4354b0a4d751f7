// One seat of a production station, shared by velmar station and the window program's
// station: wait for a chip, program and check it as the gang run does (fuses only on a
// pass), write its record, show the result on the board, and wait for the chip to be taken
// out before starting again. Widget-free; runs on the seat's own thread.
#pragma once

#include "station/ChipRecorder.h"
#include "station/GangSeat.h"
#include "station/ParallelSeats.h"
#include "station/StationBoard.h"
#include "gang/GangBurnFields.h"
#include "gang/GangRun.h"

#include <functional>
#include <mutex>

namespace velmar::station {

// A seat's operator in the station: its bar becomes the seat's progress on the board, its
// messages go to the shared operator one at a time, its pauses happen on its own thread.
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
};

// Everything a seat's thread needs; the shared parts are safe to use from every seat.
struct StationJob {
    const GangBurnFields& fields;
    GangRunRequest request;
    ChipRecorder& records;
    StationBoard& board;
    std::function<bool()> stopRequested;               // no new chips once it answers true
    std::function<void(const SeatOutcome&)> chipDone;  // every chip the run reached; may be empty

    bool stopping() const { return stopRequested() || records.failed(); }
};

// A seat's life: wait for a chip, program it, wait for it to be taken out; again until the
// station stops. A chip that failed keeps its seat failed until it is taken out; a chip
// already begun is finished even when the station stops.
void runStationSeat(StationJob& job, int seat, ReaderDriver& driver, Operator& op);

}  // namespace velmar::station
