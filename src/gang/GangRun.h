// The gang run: every chosen seat in order 1 to 4 is selected, its user zones optionally
// written and checked, its secure code presented, its configuration zone written and
// checked, and its fuses optionally blown, from the gang burn fields.
#pragma once

#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace velmar {

struct GangSeatResult;

// What the operator chose in the dialog.
struct GangRunRequest {
    std::string adminPassword;           // the secure code as hex text
    std::array<bool, 4> seats{};         // seats 1 to 4
    bool allSeats = false;               // choose all four seats
    bool userZoneToo = false;            // also program the user zones
    bool blowFuses = false;              // blow the fuses of each seat that passed
    // Told each seat's result as soon as the seat is done; answering false stops the run
    // before the next seat (its record could not be kept, or the operator asked to stop).
    std::function<bool(const GangSeatResult&)> seatEnded;
};

// How one processed seat came out.
struct GangSeatResult {
    int seat = 0;
    bool userZonesChecked = false;
    bool userZonesMatch = false;
    bool configMatch = false;
    bool driverFailed = false;  // some driver call of the seat's steps failed
    bool fusesChosen = false;
    bool fusesBlown = false;    // blown, every Write_Fuse answered success
    bool fuseFailed = false;    // blowing was tried and a Write_Fuse failed

    // Every check matched and every driver call of the seat succeeded.
    bool passed() const { return (!userZonesChecked || userZonesMatch) && configMatch && !driverFailed; }
};

struct GangRunReport {
    bool refused = false;  // nothing was run: the secure code was not six hex digits
    bool stopped = false;  // seatEnded stopped the run before every chosen seat was done
    std::vector<GangSeatResult> seats;
};

// The run. With allSeats set, the four seat flags of request are set, as the dialog then
// shows them. A secure code other than six hex digits is refused before any seat is
// touched, when any seat is chosen.
GangRunReport OnStartBurn(ReaderDriver& driver, Operator& op, GangRunRequest& request);

// The line shown beside a seat's bar after the run: "校验正确", or which check failed.
std::string gangSeatResultText(const GangSeatResult& result);

}  // namespace velmar
