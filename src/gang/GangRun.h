// The gang run: every chosen seat in order 1 to 4 is selected, its user zones optionally
// written and checked, its secure code presented, its configuration zone written and
// checked, and its fuses optionally blown, from the gang burn fields.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

struct GangSeatResult;

// A run that gives each chip its own image and keeps a record of each seat as it ends.
// Both are asked in seat order while the run goes; either can stop it before the next seat.
class GangSeatHooks {
public:
    virtual ~GangSeatHooks() = default;
    // The image for the chip in this seat, asked just before anything is written to it.
    // Nothing stops the run: this seat and the ones after it are not touched.
    virtual std::optional<BurnImage> imageFor(int seat) = 0;
    // The seat has ended; false stops the run before the next seat.
    virtual bool seatEnded(const GangSeatResult& result) = 0;
};

// What the operator chose in the dialog.
struct GangRunRequest {
    std::string adminPassword;           // the secure code as hex text
    std::array<bool, 4> seats{};         // seats 1 to 4
    bool allSeats = false;               // choose all four seats
    bool userZoneToo = false;            // also program the user zones
    bool blowFuses = false;              // blow the fuses of each seat that passed
    GangSeatHooks* hooks = nullptr;      // none: every seat gets the gang burn fields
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
    bool stopped = false;  // a hook stopped the run: later chosen seats were not touched
    std::vector<GangSeatResult> seats;
};

// The run. With allSeats set, the four seat flags of request are set, as the dialog then
// shows them. A secure code other than six hex digits is refused before any seat is
// touched, when any seat is chosen.
GangRunReport OnStartBurn(ReaderDriver& driver, Operator& op, GangRunRequest& request);

// The line shown beside a seat's bar after the run: "校验正确", or which check failed.
std::string gangSeatResultText(const GangSeatResult& result);

}  // namespace velmar
