// The production station: every chosen seat works on its own thread with its own driver,
// waits for a chip, programs and checks it as the gang run does (fuses only on a pass),
// writes its record and waits for the chip to be taken out, until a stop is requested.
// velmar station and the window program's station are its faces: they start it, ask it to
// stop, and show its board and totals. Its state changes here only: start, requestStop,
// and the last seat's thread as it ends.
#pragma once

#include "common/Operator.h"
#include "driver/ChipFacts.h"
#include "driver/ReaderDriver.h"
#include "gang/GangBurnFields.h"
#include "gang/GangRun.h"
#include "production/ProductionJob.h"
#include "station/ChipLog.h"
#include "station/ChipRecorder.h"
#include "station/GangSeat.h"
#include "station/StationBoard.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace velmar::station {

// What a station run programs, how, and where its chips are recorded; the face settles the
// burn file's checks and the operator's questions before it starts.
struct StationSetup {
    const GangBurnFields& fields;  // outlives the run
    GangRunRequest request{};      // the secure code and the operator's choices
    std::array<bool, chip::kSeatCount> seats{};
    production::ProductionJob job{};  // opened: database, series and keys
    std::unique_ptr<ChipLog> log{};   // nothing: no log
    std::string burnFileSha256{};
    Operator& shared;  // the seats' messages and questions, one at a time
    // Chips already seated at the start are programmed too; else each waits to be taken out.
    bool programSeated = false;
    // Each chip the run reached, told on its seat's thread; may be empty.
    std::function<void(const SeatOutcome&)> chipDone{};
};

class StationEngine {
public:
    enum class State { Ready, Running, Stopping, Finished };

    // Gives every seat of the open reader a driver of its own.
    explicit StationEngine(ReaderDriver& reader);
    // Works with these drivers, one per seat, seat 1 first.
    explicit StationEngine(std::vector<std::unique_ptr<ReaderDriver>> seatDrivers);
    // Requests a stop and waits for the chips in progress.
    ~StationEngine();
    StationEngine(const StationEngine&) = delete;
    StationEngine& operator=(const StationEngine&) = delete;

    // Whether the reader's seats can work on their own at the same time; a station needs that.
    bool seatsWorkAlone() const { return !m_seatDrivers.empty(); }
    // Whether the reader's port is open; with it closed every seat would wait for ever.
    bool portOpen();

    // Starts every chosen seat's thread; only once, and only when seatsWorkAlone.
    void start(StationSetup setup);
    // No new chips; the chips in progress are finished.
    void requestStop();

    State state() const;
    // Waits at most timeout for every seat's thread to end; true once they have.
    bool waitFinished(std::chrono::milliseconds timeout);

    StationBoard& board() { return m_board; }
    StationTotals totals() const { return m_board.totals(); }
    // Valid once started.
    const ChipRecorder& records() const { return *m_records; }
    ChipRecorder& records() { return *m_records; }
    // A face holds it while it talks to the shared operator itself.
    std::mutex& operatorLock() { return m_operatorLock; }

private:
    void runSeat(int seat);
    void seatEnded();

    std::vector<std::unique_ptr<ReaderDriver>> m_seatDrivers;
    std::unique_ptr<StationSetup> m_setup;
    ChipLog m_noLog;
    std::unique_ptr<ChipRecorder> m_records;
    StationBoard m_board;
    std::mutex m_operatorLock;  // guards m_setup->shared, which every seat's operator uses
    std::stop_source m_stop;
    mutable std::mutex m_stateLock;  // guards m_state and m_seatsRunning
    std::condition_variable m_seatsEnded;
    State m_state = State::Ready;
    int m_seatsRunning = 0;
    // Last, so that its threads are joined before anything they use goes.
    std::vector<std::jthread> m_seats;
};

}  // namespace velmar::station
