#include "station/ParallelSeats.h"

#include <chrono>
#include <exception>
#include <thread>

namespace velmar::station {

void SeatOperator::message(std::string_view text, std::string_view details)
{
    const std::lock_guard held(m_lock);
    m_shared.message(text, details);
}

void SeatOperator::progressRange(int bar, int minimum, int maximum)
{
    const std::lock_guard held(m_lock);
    m_shared.progressRange(bar, minimum, maximum);
}

bool SeatOperator::confirm(std::string_view question, std::string_view details)
{
    const std::lock_guard held(m_lock);
    return m_shared.confirm(question, details);
}

void SeatOperator::progress(int bar, int position)
{
    const std::lock_guard held(m_lock);
    m_shared.progress(bar, position);
}

void SeatOperator::pause(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::array<std::string, 4> runSeatsInParallel(const std::array<bool, 4>& chosen,
                                              std::vector<std::unique_ptr<ReaderDriver>>& seatDrivers, Operator& shared,
                                              std::mutex& lock, const SeatWork& work)
{
    std::array<std::string, 4> thrown;
    std::vector<std::thread> threads;
    for (int seat = 1; seat <= 4; ++seat) {
        const auto index = static_cast<std::size_t>(seat - 1);
        if (!chosen[index] || index >= seatDrivers.size())
            continue;
        threads.emplace_back([&, seat, index] {
            SeatOperator op(shared, lock);
            try {
                work(seat, *seatDrivers[index], op);
            } catch (const std::exception& error) {
                thrown[index] = error.what();
            } catch (...) {
                thrown[index] = "?";
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return thrown;
}

}  // namespace velmar::station
