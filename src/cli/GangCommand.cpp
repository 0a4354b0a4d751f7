// velmar gang: the gang programming run of the four-seat dialog, through the same
// procedures, with one result line per seat and a summary.
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileStore.h"
#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/GangOptions.h"
#include "cli/Production.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "cli/StopOnSignal.h"
#include "common/Digest.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "driver/DriverFactory.h"
#include "driver/Status.h"
#include "gang/GangBurnFields.h"
#include "gang/GangControls.h"
#include "gang/GangRun.h"
#include "production/SerialNumber.h"
#include "records/ReasonCodes.h"
#include "station/ChipLog.h"
#include "station/ChipRecorder.h"
#include "station/GangSeat.h"
#include "station/ParallelSeats.h"
#include "station/SecureCodeWatch.h"

#include <algorithm>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace velmar::cli {

namespace {
using station::ChipRecorder;
using station::SeatOutcome;
using station::SecureCodeWatch;

json::Value outcomeJson(const SeatOutcome& outcome)
{
    json::Value entry = json::Value::object();
    entry.set("seat", outcome.seat);
    entry.set("passed", outcome.passed());
    entry.set("run", outcome.run);
    entry.set("reason", records::reasonText(outcome.reason));
    entry.set("chipId", outcome.chipId ? json::Value(*outcome.chipId) : json::Value());
    entry.set("lotHistoryCode", outcome.lotHistoryCode ? json::Value(*outcome.lotHistoryCode) : json::Value());
    entry.set("serial", outcome.serial ? json::Value(production::serialText(*outcome.serial)) : json::Value());
    entry.set("guarded", outcome.guarded);
    entry.set("secureCodeRefused", outcome.codeRefused);
    if (outcome.run) {
        entry.set("userZonesChecked", outcome.result.userZonesChecked);
        entry.set("userZonesMatch", outcome.result.userZonesMatch);
        entry.set("configMatch", outcome.result.configMatch);
        entry.set("driverFailed", outcome.result.driverFailed);
        entry.set("fusesBlown", outcome.result.fusesBlown);
    }
    return entry;
}

// Gives each chip its image as its seat comes up and writes each seat's records as soon
// as the seat is settled, in seat order: a seat the run did when the run tells of it, a
// seat left out before the run when the run passes it. A record that cannot be kept, or a
// signal, stops the run before the next chip.
class GangRecorder {
public:
    GangRecorder(ReaderDriver& driver, SecureCodeWatch& watch, std::vector<SeatOutcome>& outcomes,
                 ChipRecorder& records, const StopOnSignal& stop)
        : m_driver(driver), m_watch(watch), m_outcomes(outcomes), m_records(records), m_stop(stop)
    {
    }

    // The image for the chip in this seat; nothing stops the run before it.
    std::optional<BurnImage> imageFor(int seat) { return m_records.imageFor(outcomeOf(seat)); }
    bool beforeFirstWrite(int seat) { return m_records.beforeFirstWrite(outcomeOf(seat)); }
    bool beforeFuses(int seat) { return m_records.beforeFuses(outcomeOf(seat)); }

    // The run's report of one seat; false stops the run.
    bool seatEnded(const GangSeatResult& result)
    {
        station::settleRunSeat(m_driver, m_watch, outcomeOf(result.seat), result);
        return recordUpTo(result.seat) && !m_stop.requested();
    }

    // The seats left out after the last seat the run did, unless a record already failed.
    void recordRest()
    {
        if (!m_records.failed())
            recordUpTo(gang::kSeatCount);
    }

private:
    SeatOutcome& outcomeOf(int seat)
    {
        for (SeatOutcome& outcome : m_outcomes)
            if (outcome.seat == seat)
                return outcome;
        throw std::logic_error("a seat the run was not given");
    }

    bool recordUpTo(int lastSeat)
    {
        for (SeatOutcome& outcome : m_outcomes) {
            if (outcome.seat > lastSeat || m_recorded >= outcome.seat)
                continue;
            if (!outcome.run)
                station::settleLeftOutSeat(m_driver, outcome);
            if (!outcome.done)
                continue;
            m_recorded = outcome.seat;
            if (outcome.hasChip && !m_records.record(outcome))
                return false;
        }
        return true;
    }

    ReaderDriver& m_driver;
    SecureCodeWatch& m_watch;
    std::vector<SeatOutcome>& m_outcomes;
    ChipRecorder& m_records;
    const StopOnSignal& m_stop;
    int m_recorded = 0;
};

// One line per settled seat, the summary; the exit code.
int reportGang(CommandContext& context, const std::vector<SeatOutcome>& outcomes, const std::string& sha)
{
    int passed = 0;
    int failed = 0;
    bool secureCodeTrouble = false;
    json::Value seats = json::Value::array();
    json::Value notDone = json::Value::array();
    std::string notDoneText;
    for (const SeatOutcome& outcome : outcomes) {
        if (!outcome.done) {
            notDone.push(outcome.seat);
            notDoneText += (notDoneText.empty() ? "" : punct::kListSeparator.str()) + std::to_string(outcome.seat);
            continue;
        }
        context.out.line(msg::kCliSeat + std::to_string(outcome.seat) + punct::kColon + station::outcomeText(outcome));
        seats.push(outcomeJson(outcome));
        (outcome.passed() ? passed : failed) += 1;
        secureCodeTrouble = secureCodeTrouble || outcome.guarded || outcome.codeRefused;
    }
    context.out.line(gangSummaryText(passed, failed));
    if (!notDoneText.empty())
        context.out.warning(msg::kCliSeatsNotDone + notDoneText);
    context.out.set("burnFileSha256", sha);
    context.out.set("seats", std::move(seats));
    context.out.set("seatsNotDone", std::move(notDone));
    context.out.set("passed", passed);
    context.out.set("failed", failed);
    if (failed == 0)
        return exitcode::kSuccess;
    return secureCodeTrouble ? exitcode::kSecureCode : exitcode::kMismatch;
}

// Every chosen seat at once, each on its own thread with its own driver. A seat whose work
// throws fails alone.
void runGangInParallel(CommandContext& context, ReaderDriver& reader, std::vector<SeatOutcome>& outcomes,
                       const GangBurnFields& fields, const GangRunRequest& request, bool force,
                       const StopOnSignal& stop, ChipRecorder& records)
{
    // Each seat's driver reaches its chip on its own: the reader's own driver lets go of it.
    reader.Chip_Power_Off();
    auto seatDrivers = createSeatDrivers(reader);
    if (seatDrivers.empty())
        throw CommandError(exitcode::kUsage, msg::kCliSeatsNotIndependent);
    station::SeatFlags chosen{};
    for (const SeatOutcome& outcome : outcomes)
        chosen[chip::seatIndex(outcome.seat)] = true;
    const station::SeatRun run{
        .fields = fields, .request = request, .recorder = records, .force = force, .stopped = [&] {
            return stop.requested() || records.failed();
        }};
    std::mutex terminal;  // guards context.op, which every seat's operator shares
    const auto thrown = station::runSeatsInParallel(chosen, seatDrivers, context.op, terminal,
                                                    [&](int seat, ReaderDriver& driver, Operator& op) {
                                                        for (SeatOutcome& outcome : outcomes)
                                                            if (outcome.seat == seat)
                                                                station::runOneSeat(driver, op, outcome, run);
                                                    });
    for (SeatOutcome& outcome : outcomes) {
        const std::string& error = thrown[chip::seatIndex(outcome.seat)];
        if (error.empty())
            continue;
        station::settleThrownSeat(outcome, error);
        records.record(outcome);
    }
}

void nameBars(TerminalOperator& op)
{
    for (int seat = 1; seat <= gang::kSeatCount; ++seat) {
        op.progressRange(gang::seatBar(seat), 0, gang::kBarMaximum);
        op.nameBar(gang::seatBar(seat), msg::kCliSeat + std::to_string(seat) + msg::kCliConfigBarSuffix);
    }
    op.progressRange(gang::kUserZoneBar, 0, gang::kBarMaximum);
    op.nameBar(gang::kUserZoneBar, msg::kCliUserZoneBar);
}

// The report, then what stopped the run early: a record not kept, a signal, or the job's
// quota (its seats left untouched).
int finishGang(CommandContext& context, const std::vector<SeatOutcome>& outcomes, const std::string& sha,
               ChipRecorder& records, const StopOnSignal& stop)
{
    const int exitCode = reportGang(context, outcomes, sha);
    const bool quotaRefused =
        std::ranges::any_of(outcomes, [](const SeatOutcome& outcome) { return outcome.quotaRefused; });
    context.out.set("quotaReached", quotaRefused);
    throwIfUnwitnessed(records);
    if (const std::string error = records.logError(); !error.empty())
        throw CommandError(exitcode::kUsage, error + punct::kSemicolon + msg::kCliLogStopped);
    if (const std::string error = records.recordError(); !error.empty())
        throw CommandError(exitcode::kReader, error);
    if (stop.requested()) {
        context.out.warning(msg::kCliInterrupted);
        return stop.exitCode();
    }
    if (quotaRefused)
        context.out.warning(records.quotaText());
    return quotaRefused && exitCode == exitcode::kSuccess ? exitcode::kQuotaReached : exitCode;
}

int runParallelGang(CommandContext& context, ReaderDriver& reader, const station::SeatFlags& chosen,
                    const GangBurnFields& fields, const GangRunRequest& request, bool force, const StopOnSignal& stop,
                    ChipRecorder& records)
{
    std::vector<SeatOutcome> outcomes;
    for (int seat = 1; seat <= gang::kSeatCount; ++seat) {
        if (!chosen[chip::seatIndex(seat)])
            continue;
        SeatOutcome outcome;
        outcome.seat = seat;
        outcomes.push_back(std::move(outcome));
    }
    nameBars(context.op);
    if (!stop.requested())
        runGangInParallel(context, reader, outcomes, fields, request, force, stop, records);
    return finishGang(context, outcomes, records.sha(), records, stop);
}
}  // namespace

int runGang(CommandContext& context)
{
    const std::string& path = context.operands.at(0);
    const auto chosen = parseSeats(context.call);
    if (context.call.has("--blow-fuses") && !context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const auto code = secureCodeFor(context, true);
    const bool force = context.call.has("--force");
    const auto log = openChipLogFor(context.call, context.out);
    const StopOnSignal stop;
    // Read here for its SHA-256 and its checks, and again by the gang loader, which warns of
    // its shape; loadGangFields refuses a file that changed in between.
    const BurnFileInput file = readBurnFileToProgram(path);
    const std::string sha = sha256Hex(file.bytes);
    const JobPlan plan = planJob(context, path, sha);
    const bool blowFuses = plan.options.blowFuses;
    if (blowFuses && !context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const bool userZones = plan.options.userZones;
    checkFileToProgram(file, context.call, context.out, userZones);
    context.out.set("burnFile", path);
    production::ProductionJob job = prepareProduction(context, plan, "gang");

    int firstSeat = 1;
    while (!chosen[chip::seatIndex(firstSeat)])
        ++firstSeat;
    ReaderSession session(context.readerSpec);
    session.selectAndPower(firstSeat, true);
    const GangBurnFields fields = loadGangFields(context, file);

    GangRunRequest request;
    request.adminPassword = toHex(*code);
    request.userZoneToo = userZones;
    request.risksConfirmed = context.call.has("--accept-risks");
    request.blowFuses = blowFuses;
    request.fusesConfirmed = blowFuses;  // --yes, checked above
    request.attemptsChecked = true;      // checkSeatBeforeRun, which --force overrides
    ChipRecorder records(*log, job, sha, fields.image, "gang");
    std::vector<SeatOutcome> outcomes;
    if (context.call.has("--parallel"))
        return runParallelGang(context, session.driver(), chosen, fields, request, force, stop, records);
    for (int seat = 1; seat <= gang::kSeatCount; ++seat) {
        if (!chosen[chip::seatIndex(seat)])
            continue;
        SeatOutcome outcome;
        outcome.seat = seat;
        station::checkSeatBeforeRun(session.driver(), outcome, force);
        request.seats[chip::seatIndex(seat)] = outcome.run;
        outcomes.push_back(std::move(outcome));
    }

    SecureCodeWatch watch(session.driver());
    nameBars(context.op);
    GangRecorder recorder(session.driver(), watch, outcomes, records, stop);
    request.imageFor = [&recorder](int seat) { return recorder.imageFor(seat); };
    request.beforeFirstWrite = [&recorder](int seat) { return recorder.beforeFirstWrite(seat); };
    request.beforeFuses = [&recorder](int seat) { return recorder.beforeFuses(seat); };
    request.seatEnded = [&recorder](const GangSeatResult& result) { return recorder.seatEnded(result); };
    // After a signal before the run, no chip has been touched beyond its counter's read.
    if (!stop.requested()) {
        const GangRunReport report = OnStartBurn(watch, context.op, fields, request);
        // The file passed every check on its first read: a refusal now means it changed since.
        if (report.refused)
            throw CommandError(exitcode::kUsage, msg::kCliFileChanged + path);
    }
    recorder.recordRest();
    return finishGang(context, outcomes, sha, records, stop);
}

}  // namespace velmar::cli
