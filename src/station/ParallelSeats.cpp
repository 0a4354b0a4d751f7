/*
 * Runs the work of the chosen seats at the same time and gathers what each threw.
 * runSeatsInParallel starts a thread per seat with its own SeatOperator, all of them sharing one
 * operator and one mutex, and seatWorkFailure turns an exception into text stored under that
 * seat's index.
 */
#include "station/ParallelSeats.h"

#include "common/Messages.h"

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
    // The lock is held until the answer comes, so another seat's message cannot slip in between
    // question and answer.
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

std::string seatWorkFailure(const std::function<void()>& work)
{
    // An exception that left a thread's function would end the whole process through
    // std::terminate.
    try {
        work();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return msg::kSeatWorkFailed.str();
    }
    return {};
}

SeatTexts runSeatsInParallel(const SeatFlags& chosen, std::vector<std::unique_ptr<ReaderDriver>>& seatDrivers,
                             Operator& shared, std::mutex& lock, const SeatWork& work)
{
    SeatTexts thrown;
    {
        std::vector<std::jthread> threads;
        for (int seat = 1; seat <= chip::kSeatCount; ++seat) {
            const auto index = chip::seatIndex(seat);
            if (!chosen[index] || index >= seatDrivers.size())
                continue;
            // seat and index are copied because the loop moves on while the thread runs. Each
            // thread writes its own element of thrown, so the array needs no lock.
            threads.emplace_back([&, seat, index] {
                SeatOperator op(shared, lock);
                thrown[index] = seatWorkFailure([&] { work(seat, *seatDrivers[index], op); });
            });
        }
    }  // every seat's thread is joined here
    return thrown;
}

}  // namespace velmar::station
