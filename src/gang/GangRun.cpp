#include "gang/GangRun.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "gang/GangBurnFields.h"
#include "gang/GangControls.h"
#include "gang/GangSeatSteps.h"

#include <cstdint>

namespace velmar {

using namespace gang;

namespace {
constexpr std::uint8_t kSecureCodeIndex = 7;

std::string seatName(int seat)
{
    return msg::kGangSeat + std::to_string(seat);
}

bool anySeatChosen(const GangRunRequest& request)
{
    for (bool chosen : request.seats) {
        if (chosen)
            return true;
    }
    return false;
}

void reportFailures(Operator& op, int seat, SeatFailures& failures)
{
    if (failures.any())
        op.message(seatName(seat) + msg::kGangDriverFailed, failures.details());
}

GangSeatResult runSeat(ReaderDriver& driver, Operator& op, GangSeatSteps& steps, const GangRunRequest& request,
                       const std::array<std::uint8_t, 3>& secureCode, int seat)
{
    GangSeatResult result;
    result.seat = seat;
    result.fusesChosen = request.blowFuses;
    SeatFailures& failures = steps.failures();
    failures.clear();

    failures.check("SelectSeat", driver.SelectSeat(seat));
    if (request.userZoneToo) {
        result.userZonesChecked = true;
        result.userZonesMatch = steps.ProgramUserZones(seat);
    }
    std::uint8_t counter = 0;
    failures.check("Verify_Password", driver.Verify_Password(kSecureCodeIndex, 0, secureCode.data(), &counter));

    WaitCursor wait(op);
    result.configMatch = steps.ProgramSeat(seat);
    result.driverFailed = failures.any();
    reportFailures(op, seat, failures);
    if (!request.blowFuses)
        return result;
    // Blowing fuses cannot be undone: only a chip that took everything and checked right.
    if (!result.passed()) {
        op.message(seatName(seat) + msg::kGangFusesLeftAlone);
        return result;
    }
    steps.BlowFuses();
    result.fuseFailed = failures.any();
    result.fusesBlown = !result.fuseFailed;
    reportFailures(op, seat, failures);
    return result;
}
}  // namespace

GangRunReport OnStartBurn(ReaderDriver& driver, Operator& op, GangRunRequest& request)
{
    GangRunReport report;
    if (request.allSeats)
        request.seats.fill(true);
    if (!anySeatChosen(request))
        return report;
    // A wrong code costs each chip one of its few attempts: refuse an incomplete one.
    const std::string& code = request.adminPassword;
    if (code.size() != kSecureCodeWidth || !isHexText(code)) {
        op.message(msg::kGangSecureCodeTooShort);
        report.refused = true;
        return report;
    }
    const std::vector<std::uint8_t> bytes = *hexToBytes(code);
    const std::array<std::uint8_t, 3> secureCode{bytes[0], bytes[1], bytes[2]};

    GangSeatSteps steps(driver, op, gangBurnFields().image);
    bool stopping = false;
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        if (!request.seats[static_cast<std::size_t>(seat - 1)])
            continue;
        if (stopping) {
            report.stopped = true;
            break;
        }
        report.seats.push_back(runSeat(driver, op, steps, request, secureCode, seat));
        stopping = request.seatEnded && !request.seatEnded(report.seats.back());
    }
    return report;
}

std::string gangSeatResultText(const GangSeatResult& result)
{
    std::vector<std::string> parts;
    if (result.userZonesChecked && !result.userZonesMatch)
        parts.emplace_back(msg::kGangResultUserZoneError);
    if (!result.configMatch)
        parts.emplace_back(msg::kGangResultConfigError);
    if (parts.empty())
        parts.emplace_back(msg::kGangCheckPassed);
    if (result.driverFailed)
        parts.emplace_back(msg::kGangDriverFailed);
    if (result.fusesBlown)
        parts.emplace_back(msg::kGangResultFusesBlown);
    else if (result.fuseFailed)
        parts.emplace_back(msg::kGangResultFuseFailed);
    else if (result.fusesChosen)
        parts.emplace_back(msg::kGangResultFusesLeftAlone);
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "，") + part;
    return text;
}

}  // namespace velmar
