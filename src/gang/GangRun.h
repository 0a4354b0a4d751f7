// The gang run: every chosen seat in order 1 to 4 is selected, its user zones optionally
// written and checked, its secure code presented, its configuration zone written and
// checked, and its fuses optionally blown, from the gang burn fields.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"
#include "driver/ChipFacts.h"
#include "driver/ReaderDriver.h"
#include "gang/GangBurnFields.h"
#include "records/RecordReason.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

struct GangSeatResult;

// What the operator chose in the dialog.
struct GangRunRequest {
    // The image for the chip in a seat (each chip its own serial number and seeds), asked
    // once the chip is of the file's type and took the secure code, before beforeFirstWrite;
    // nothing stops the run there, with nothing written to that chip. When not set, every
    // seat gets the gang burn fields.
    std::function<std::optional<BurnImage>(int seat)> imageFor{};

    std::string adminPassword{};                 // the secure code as hex text
    std::array<bool, chip::kSeatCount> seats{};  // seat n at chip::seatIndex(n)
    bool allSeats = false;                       // choose all four seats
    bool userZoneToo = false;                    // also program the user zones
    bool blowFuses = false;                      // blow the fuses of each seat that passed
    bool risksConfirmed = false;                 // the operator already accepted the file's risks (velmar's flag)
    // Set by a caller that has already done what the run would ask or check itself: read
    // every chosen seat's attempts counter (the command line's guard, with its --force), or
    // had the operator agree to the fuses (its --yes).
    bool attemptsChecked = false;
    bool fusesConfirmed = false;
    // Told of each seat as the run comes to it, before anything is sent to it.
    std::function<void(int seat)> seatStarting{};
    // Asked of a seat once its secure code opened it, just before its first write: what was
    // decided for the chip is made durable before anything on it changes. False ends the
    // seat with nothing written.
    std::function<bool(int seat)> beforeFirstWrite{};
    // Asked before the fuses of a seat that passed are blown, which cannot be undone;
    // answering false leaves them alone (the seat's line says why). When not set, they are blown.
    std::function<bool(int seat)> beforeFuses{};
    // Told each seat's result as soon as the seat is done; answering false stops the run
    // before the next seat (its record could not be kept, or the operator asked to stop).
    std::function<bool(const GangSeatResult&)> seatEnded{};
};

// How one processed seat came out.
struct GangSeatResult {
    int seat = 0;
    bool userZonesChecked = false;
    bool userZonesMatch = false;
    bool configMatch = false;
    bool driverFailed = false;  // some driver call of the seat's steps failed
    bool fusesChosen = false;
    bool fusesBlown = false;  // blown, every Write_Fuse answered success
    bool fuseFailed = false;  // blowing was tried and a Write_Fuse failed
    bool fusesHeld = false;   // beforeFuses refused them: the chip passed, its fuses were not blown
    // Why the seat got nothing written: its attempts counter, or a refused secure code.
    records::Reason stoppedBecause;
    // The seat's first failing call in the operator's words ("写配置区失败：…"), and every
    // failure with its call and status, one per line.
    records::Reason firstFailure;
    std::string details;

    // Every check matched and every driver call of the seat succeeded.
    bool passed() const
    {
        return stoppedBecause.empty() && (!userZonesChecked || userZonesMatch) && configMatch && !driverFailed;
    }
};

struct GangRunReport {
    bool refused = false;  // nothing was run: see OnStartBurn
    bool stopped = false;  // seatEnded stopped the run before every chosen seat was done
    std::vector<GangSeatResult> seats;
};

// The run. With allSeats set, the four seat flags of request are set, as the dialog then
// shows them. When any seat is chosen, these are refused with a message before any seat is
// touched: a secure code other than six hex digits; burn fields from a file whose shape
// stops programming; user zones chosen while the fields lack any of the four full lines;
// a file that would lock or re-key the chips (checkBurnFileRisks), unless the operator
// answers Yes to the one question asked (or risksConfirmed is set).
// shows them. A secure code other than six hex digits is refused before any seat is
// touched, when any seat is chosen; so is a run that blows fuses unless the operator says
// Yes to the one question asked at its start. Each seat's attempts counter is read before
// its code is presented: a seat with one attempt left or none is left out, and a seat that
// refuses the code is stopped at once; both before anything is written to it.
GangRunReport OnStartBurn(ReaderDriver& driver, Operator& op, const GangBurnFields& fields, GangRunRequest& request);

// The burn fields' own reasons not to run: a shape that stops programming, user zones that
// are not all there (when asked for), risks the operator does not accept (asked unless the
// request says they were). False after telling the operator why.
bool burnFieldsAccepted(Operator& op, const GangRunRequest& request, const GangBurnFields& fields);

// "通过 3 个，失败 1 个".
std::string gangSummaryText(int passed, int failed);

// "2、4": the chosen seats that the run did not come to.
std::string seatsNotDone(const GangRunRequest& request, const GangRunReport& report);

// The line shown beside a seat's bar after the run: "校验正确", or which check failed.
std::string gangSeatResultText(const GangSeatResult& result);
// The same as a record's reason.
records::Reason gangSeatReason(const GangSeatResult& result);

}  // namespace velmar
