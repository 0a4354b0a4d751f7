// Seats that work in parallel: each chosen seat runs on its own thread with its own host
// driver (DriverFactory's createSeatDrivers) and its own operator, which passes the
// seat's messages and bars to the shared terminal one at a time and pauses on the seat's
// own thread. A seat whose work throws is reported by its reason and never stops another.
#pragma once

#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::station {

// The operator of one seat's thread: every call but pause reaches the shared operator
// under the shared lock; pause sleeps on the calling thread with the lock free.
class SeatOperator : public Operator {
public:
    SeatOperator(Operator& shared, std::mutex& lock) : m_shared(shared), m_lock(lock) {}

    void message(std::string_view text, std::string_view details = {}) override;
    void progressRange(int bar, int minimum, int maximum) override;
    bool confirm(std::string_view question, std::string_view details = {}) override;
    void progress(int bar, int position) override;
    void setWaitCursor(bool) override {}
    void pause(int milliseconds) override;
    std::optional<std::string> chooseOpenFile(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<std::string> chooseSaveFile(const FileDialogSpec&) override { return std::nullopt; }

private:
    Operator& m_shared;
    std::mutex& m_lock;
};

// One seat's work on its thread: its driver (already holding only its seat) and operator.
using SeatWork = std::function<void(int seat, ReaderDriver& driver, Operator& op)>;

// Runs work for every chosen seat (1 to 4) at once and waits for all of them. The answer
// holds, per seat, what its work threw (empty when it returned). seatDrivers has one
// driver per seat, seat 1 first.
std::array<std::string, 4> runSeatsInParallel(const std::array<bool, 4>& chosen,
                                              std::vector<std::unique_ptr<ReaderDriver>>& seatDrivers, Operator& shared,
                                              std::mutex& lock, const SeatWork& work);

}  // namespace velmar::station
