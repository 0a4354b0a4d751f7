// Seats that work in parallel: each chosen seat runs on its own thread with its own host
// driver (DriverFactory's createSeatDrivers) and its own operator, which passes the
// seat's messages and bars to the shared terminal one at a time and pauses on the seat's
// own thread. A seat whose work throws is reported by its reason and never stops another.
#pragma once

#include "common/Operator.h"
#include "driver/ChipFacts.h"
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
    std::mutex& m_lock;  // guards m_shared, which every seat's operator shares
};

// One seat's work on its thread: its driver (already holding only its seat) and operator.
using SeatWork = std::function<void(int seat, ReaderDriver& driver, Operator& op)>;

using SeatFlags = std::array<bool, chip::kSeatCount>;
using SeatTexts = std::array<std::string, chip::kSeatCount>;

// Runs work for every chosen seat at once and waits for all of them. The answer holds, per
// seat, what its work threw (empty when it returned). seatDrivers has one driver per seat,
// seat 1 first.
SeatTexts runSeatsInParallel(const SeatFlags& chosen, std::vector<std::unique_ptr<ReaderDriver>>& seatDrivers,
                             Operator& shared, std::mutex& lock, const SeatWork& work);

// Runs one seat's work, giving back what it threw as the operator's text (empty when it returned).
std::string seatWorkFailure(const std::function<void()>& work);

}  // namespace velmar::station
