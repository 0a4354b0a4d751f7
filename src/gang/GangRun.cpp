#include "gang/GangRun.h"

#include "burnfile/BurnFileMessages.h"
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileRisks.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "config/ChipTypeCheck.h"
#include "config/SecureCodeCounter.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"
#include "gang/GangBurnFields.h"
#include "gang/GangControls.h"
#include "gang/GangSeatSteps.h"
#include "records/ReasonCodes.h"
#include "records/RecordMessages.h"

#include <algorithm>
#include <cstdint>

namespace velmar {

using namespace gang;
using records::ReasonCode;
using records::reasonOf;
using records::reasonText;

namespace {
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

}  // namespace

bool burnFieldsAccepted(Operator& op, const GangRunRequest& request, const GangBurnFields& fields)
{
    if (const auto problem = programmingRefusal(fields.problems)) {
        op.message(shapeRefusalText(*problem));
        return false;
    }
    if (request.userZoneToo) {
        if (const auto zone = incompleteUserZone(fields.image)) {
            op.message(incompleteUserZoneText(*zone));
            return false;
        }
    }
    const std::vector<BurnRisk> risks = checkBurnFileRisks(fields.image.config);
    if (request.risksConfirmed || !anyNeedsConfirmation(risks))
        return true;
    const RiskQuestion question = burnRiskQuestion(risks);
    if (op.confirm(question.question, question.details))
        return true;
    op.message(msg::kRiskRefused);
    return false;
}

namespace {

// A failing call in the operator's words: "写配置区失败：芯片已被取出".
records::Reason stepFailure(const ReaderFailure& failure)
{
    const std::string step = failure.operation ? std::string(operationName(*failure.operation)) : failure.call;
    return reasonOf(ReasonCode::Step, {step}) + reasonOf(ReasonCode::StepFailed, {std::to_string(failure.status)});
}

// The seat's failing calls go into its result: the first in the operator's words for its
// line, every one in its details. The run goes on without a message box.
void noteFailures(GangSeatResult& result, const ReaderFailures& failures)
{
    if (!failures.any())
        return;
    if (result.firstFailure.empty())
        result.firstFailure = stepFailure(failures.first());
    result.details = failures.countedLines();
}

// "1、3、4": the chosen seats.
std::string chosenSeats(const GangRunRequest& request)
{
    std::string text;
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        if (request.seats[chip::seatIndex(seat)])
            text += (text.empty() ? "" : punct::kListSeparator.str()) + std::to_string(seat);
    }
    return text;
}

// Ends the seat before anything was written to it, after a failing driver call.
void stopOnFailure(GangSeatResult& result, const records::Reason& why, const std::string& failure)
{
    result.stoppedBecause = why;
    result.driverFailed = true;
    result.details = failure;
}

// The reader's last call failed and ends the seat before anything was written: its line
// names the step.
void stopOnCall(GangSeatResult& result, const CheckedReader& reader)
{
    const ReaderFailure& failure = reader.failures().last();
    stopOnFailure(result, stepFailure(failure) + reasonOf(ReasonCode::NothingWritten), failure.text());
}

// Why a seat's attempts counter forbids presenting a code to it; empty when it allows it.
records::Reason counterStops(ReaderDriver& driver, GangSeatResult& result)
{
    std::string failure;
    const auto counter = readSecureCodeCounter(driver, failure);
    if (!counter) {
        stopOnFailure(result, reasonOf(ReasonCode::CounterUnread), failure);
        return result.stoppedBecause;
    }
    if (counter->attemptsLeft == 0)
        return reasonOf(ReasonCode::CounterLocked);
    if (counter->attemptsLeft == 1)
        return reasonOf(ReasonCode::CounterLastAttempt);
    return {};
}

// Presents the secure code after the counter check; false, with the reason in the result,
// when the seat must go no further. A wrong code costs the chip an attempt each run.
bool secureCodeOpens(ReaderDriver& driver, const GangRunRequest& request, const std::array<std::uint8_t, 3>& secureCode,
                     GangSeatResult& result)
{
    if (!request.attemptsChecked) {
        result.stoppedBecause = counterStops(driver, result);
        if (!result.stoppedBecause.empty())
            return false;
    }
    std::uint8_t counter = 0;
    CheckedReader reader(driver);
    const int presented = reader.Verify_Password(chip::kSecureCodeIndex, 0, secureCode.data(), &counter);
    if (presented == status::kOk)
        return true;
    if (presented == status::kNotAuthorised) {
        result.stoppedBecause = reasonOf(ReasonCode::CodeRefused);
        result.details = seatName(result.seat) + msg::kGangSecureCodeRefused + counterText(counter);
    } else {
        stopOnCall(result, reader);
    }
    return false;
}

// A chip of another type than the burn file's answer to reset names gets nothing: no code,
// no write. False, with the reason in the result, for such a chip.
bool chipTypeMatches(ReaderDriver& driver, const ConfigImage& fileConfig, GangSeatResult& result)
{
    const auto refusal = chipTypeRefusal(driver, fileConfig);
    if (!refusal)
        return true;
    result.stoppedBecause = *refusal;
    result.details = seatName(result.seat) + " " + reasonText(*refusal);
    return false;
}

// The seat's result; nothing when the chip's own image could not be made (the run stops
// there, with nothing written to the chip).
std::optional<GangSeatResult> runSeat(ReaderDriver& driver, Operator& op, GangSeatSteps& steps,
                                      const GangRunRequest& request, const GangBurnFields& fields,
                                      const std::array<std::uint8_t, 3>& secureCode, int seat)
{
    GangSeatResult result;
    result.seat = seat;
    result.fusesChosen = request.blowFuses;
    ReaderFailures& failures = steps.failures();
    failures.clear();

    // Nothing goes to a seat that was not selected: it would reach the chip chosen before.
    CheckedReader reader(driver);
    if (reader.SelectSeat(seat) != status::kOk) {
        stopOnCall(result, reader);
        return result;
    }
    if (!chipTypeMatches(driver, fields.image.config, result))
        return result;
    if (!secureCodeOpens(driver, request, secureCode, result))
        return result;
    // Only a chip of the file's type that took the secure code gets its own image, and with
    // it a serial number: a refused chip spends none.
    if (request.imageFor) {
        const std::optional<BurnImage> image = request.imageFor(seat);
        if (!image)
            return std::nullopt;
        steps.useImage(*image);
    }
    if (request.beforeFirstWrite && !request.beforeFirstWrite(seat)) {
        result.stoppedBecause = reasonOf(ReasonCode::WritesHeld);
        return result;
    }
    if (request.userZoneToo) {
        result.userZonesChecked = true;
        result.userZonesMatch = steps.ProgramUserZones(seat);
    }

    WaitCursor wait(op);
    result.configMatch = steps.ProgramSeat(seat);
    result.driverFailed = failures.any();
    noteFailures(result, failures);
    // Blowing fuses cannot be undone: only a chip that took everything and checked right
    // (the result line says the fuses were left alone).
    if (!request.blowFuses || !result.passed())
        return result;
    if (request.beforeFuses && !request.beforeFuses(seat)) {
        result.fusesHeld = true;
        return result;
    }
    steps.BlowFuses();
    result.fuseFailed = failures.any();
    result.fusesBlown = !result.fuseFailed;
    noteFailures(result, failures);
    return result;
}
}  // namespace

GangRunReport OnStartBurn(ReaderDriver& driver, Operator& op, const GangBurnFields& fields, GangRunRequest& request)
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
    if (!burnFieldsAccepted(op, request, fields)) {
        report.refused = true;
        return report;
    }
    // Fuses cannot be undone: one question for the whole run, before any seat is touched.
    if (request.blowFuses && !request.fusesConfirmed &&
        !op.confirm(std::string(msg::kGangBlowFusesQuestion) + chosenSeats(request))) {
        report.refused = true;
        return report;
    }

    GangSeatSteps steps(driver, op, fields.image);
    bool stopping = false;
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        if (!request.seats[chip::seatIndex(seat)])
            continue;
        if (stopping) {
            report.stopped = true;
            break;
        }
        if (request.seatStarting)
            request.seatStarting(seat);
        std::optional<GangSeatResult> result = runSeat(driver, op, steps, request, fields, secureCode, seat);
        if (!result) {
            report.stopped = true;
            break;
        }
        report.seats.push_back(std::move(*result));
        stopping = request.seatEnded && !request.seatEnded(report.seats.back());
    }
    return report;
}

std::string gangSummaryText(int passed, int failed)
{
    return fillPlaceholders(msg::kPassedFailed, {std::to_string(passed), std::to_string(failed)});
}

std::string seatsNotDone(const GangRunRequest& request, const GangRunReport& report)
{
    std::string text;
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        const bool done = std::any_of(report.seats.begin(), report.seats.end(),
                                      [seat](const GangSeatResult& result) { return result.seat == seat; });
        if (request.seats[chip::seatIndex(seat)] && !done)
            text += (text.empty() ? "" : punct::kListSeparator.str()) + std::to_string(seat);
    }
    return text;
}

std::string gangSeatResultText(const GangSeatResult& result)
{
    return reasonText(gangSeatReason(result));
}

records::Reason gangSeatReason(const GangSeatResult& result)
{
    if (!result.stoppedBecause.empty())
        return result.stoppedBecause;
    std::vector<records::Reason> parts;
    // A seat whose calls failed did not take everything, whatever its check found: the first
    // failure, the cause, comes first (a tile shows the first two lines), in place of "校验正确".
    if (result.driverFailed)
        parts.push_back(result.firstFailure.empty() ? reasonOf(ReasonCode::OperationFailed) : result.firstFailure);
    if (result.userZonesChecked && !result.userZonesMatch)
        parts.push_back(reasonOf(ReasonCode::UserZoneMismatch));
    if (!result.configMatch)
        parts.push_back(reasonOf(ReasonCode::ConfigMismatch));
    if (parts.empty())
        parts.push_back(reasonOf(ReasonCode::Verified));
    if (result.fusesBlown)
        parts.push_back(reasonOf(ReasonCode::FusesBlown));
    else if (result.fuseFailed)
        parts.push_back(reasonOf(ReasonCode::FuseFailed));
    else if (result.fusesHeld)
        parts.push_back(reasonOf(ReasonCode::FusesHeld));
    else if (result.fusesChosen)
        parts.push_back(reasonOf(ReasonCode::FusesLeftAlone));
    records::Reason reason;
    for (const records::Reason& part : parts)
        reason += (reason.empty() ? records::Reason{} : reasonOf(ReasonCode::Comma)) + part;
    return reason;
}

}  // namespace velmar
