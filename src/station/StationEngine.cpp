/*
 * Runs the station's threads, one for each chosen seat that has a driver. start fills m_setup and
 * m_records before it creates a thread, because the seat threads read both without a lock.
 * m_stateLock guards the state and the count of running seats. A stop goes to the seats through
 * m_stop, and the last thread to end sets Finished and wakes waitFinished.
 */
#include "station/StationEngine.h"

#include "driver/DriverFactory.h"
#include "driver/Status.h"
#include "station/ParallelSeats.h"
#include "station/StationSeat.h"

namespace velmar::station {

StationEngine::StationEngine(ReaderDriver& reader) : StationEngine(createSeatDrivers(reader))
{
}

StationEngine::StationEngine(std::vector<std::unique_ptr<ReaderDriver>> seatDrivers)
    : m_seatDrivers(std::move(seatDrivers))
{
}

StationEngine::~StationEngine()
{
    // The seats watch m_stop, not their jthread's own token, so it must be set before clear()
    // joins them; otherwise the join could wait for ever.
    requestStop();
    m_seats.clear();
}

bool StationEngine::portOpen()
{
    // Needs at least one driver, so seatsWorkAlone must be true first.
    ReaderDriver& first = *m_seatDrivers.front();
    // Any other status counts as open, so a power-up that fails for another reason does too.
    const bool open = first.Chip_Power_On() != status::kPortNotOpen;
    first.Chip_Power_Off();
    return open;
}

void StationEngine::start(StationSetup setup)
{
    // Held until every thread is made: a seat that ends at once blocks in seatEnded, so the count
    // cannot reach 0 while seats are still being added.
    const std::lock_guard held(m_stateLock);
    if (m_state != State::Ready || !seatsWorkAlone())
        return;
    m_setup = std::make_unique<StationSetup>(std::move(setup));
    ChipLog& log = m_setup->log ? *m_setup->log : m_noLog;
    m_records =
        std::make_unique<ChipRecorder>(log, m_setup->job, m_setup->burnFileSha256, m_setup->fields.image, "station");
    m_state = State::Running;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat) {
        const auto index = chip::seatIndex(seat);
        if (!m_setup->seats[index] || index >= m_seatDrivers.size())
            continue;
        ++m_seatsRunning;
        m_seats.emplace_back([this, seat] { runSeat(seat); });
    }
    if (m_seatsRunning == 0)
        m_state = State::Finished;
}

void StationEngine::requestStop()
{
    m_stop.request_stop();
    const std::lock_guard held(m_stateLock);
    // Only Running changes, so a late stop never turns Finished back into Stopping.
    if (m_state == State::Running)
        m_state = State::Stopping;
}

StationEngine::State StationEngine::state() const
{
    const std::lock_guard held(m_stateLock);
    return m_state;
}

bool StationEngine::waitFinished(std::chrono::milliseconds timeout)
{
    std::unique_lock held(m_stateLock);
    return m_seatsEnded.wait_for(held, timeout, [this] { return m_state == State::Finished; });
}

void StationEngine::runSeat(int seat)
{
    ReaderDriver& driver = *m_seatDrivers[chip::seatIndex(seat)];
    StationSeatOperator op(m_setup->shared, m_operatorLock, m_board, seat);
    const StationJob job{.fields = m_setup->fields,
                         .request = m_setup->request,
                         .records = *m_records,
                         .board = m_board,
                         .stop = m_stop.get_token(),
                         .programSeated = m_setup->programSeated,
                         .chipDone = m_setup->chipDone};
    // A seat whose thread fails shows why instead of waiting for ever.
    if (const std::string failure = seatWorkFailure([&] { runStationSeat(job, seat, driver, op); }); !failure.empty())
        m_board.failed(seat, failure);
    seatEnded();
}

void StationEngine::seatEnded()
{
    const std::lock_guard held(m_stateLock);
    if (--m_seatsRunning == 0) {
        m_state = State::Finished;
        m_seatsEnded.notify_all();
    }
}

}  // namespace velmar::station
