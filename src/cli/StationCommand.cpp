// velmar station: a production station. Every chosen seat works on its own thread: it
// waits for a chip, programs and checks it as the gang run does (fuses only on a pass),
// writes its record, and waits for the chip to be taken out before it starts again. A
// terminal display shows one line per seat and the totals. The first Ctrl-C stops taking
// new chips; the chips being worked on are finished. A job with a quota ends the station
// once its passed chips (on every station of the line) fill it.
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
#include "production/SerialNumber.h"
#include "station/StationEngine.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace velmar::cli {

namespace {
using station::SeatOutcome;
using station::StationBoard;
using station::StationEngine;

constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Each chip the run reached, for the JSON answer.
void recordChip(json::Value& chips, std::mutex& chipsLock, const SeatOutcome& outcome)
{
    json::Value chip = json::Value::object();
    chip.set("seat", outcome.seat);
    chip.set("passed", outcome.passed());
    chip.set("chipId", outcome.chipId ? json::Value(*outcome.chipId) : json::Value());
    chip.set("serial", outcome.serial ? json::Value(production::serialText(*outcome.serial)) : json::Value());
    chip.set("reason", outcome.passed() ? std::string() : outcomeText(outcome));
    const std::lock_guard held(chipsLock);
    chips.push(std::move(chip));
}

// Shows the board: redrawn in place on a terminal, otherwise each changed line once.
class BoardDisplay {
public:
    BoardDisplay(Output& out, bool json) : m_out(out), m_redraw(!json && ::isatty(STDOUT_FILENO)) {}

    void show(StationBoard& board)
    {
        const auto results = board.takeResults();
        const auto lines = board.lines();
        if (m_redraw) {
            if (!m_shown.empty())
                std::printf("\x1b[%zuA", m_shown.size());
            for (const std::string& line : lines)
                std::printf("\r\x1b[K%s\n", line.c_str());
            std::fflush(stdout);
        } else {
            // Every result once, then the lines that changed since; the totals line changes
            // with the clock and is left for the end.
            for (const std::string& result : results)
                m_out.line(result);
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                if (std::find(results.begin(), results.end(), lines[i]) != results.end())
                    continue;
                if (m_shown.size() != lines.size() || m_shown[i] != lines[i])
                    m_out.line(lines[i]);
            }
        }
        m_shown = lines;
    }

private:
    Output& m_out;
    bool m_redraw;
    std::vector<std::string> m_shown;
};

// Shows the engine's board until every seat has ended, passing a signal's stop on to it.
void followStation(CommandContext& context, StationEngine& engine, ReaderDriver& reader, const StopOnSignal& stop)
{
    BoardDisplay display(context.out, context.out.mode().json || context.out.mode().quiet);
    bool stopShown = false;
    while (true) {
        if (stop.requested())
            engine.requestStop();
        if (engine.waitFinished(kPollInterval))
            break;
        takeSeatChanges(reader);
        const std::lock_guard held(engine.operatorLock());
        display.show(engine.board());
        if (engine.state() == StationEngine::State::Stopping && !stopShown) {
            context.out.warning(msg::kStationStopping);
            stopShown = true;
        }
    }
    display.show(engine.board());
}
}  // namespace

int runStation(CommandContext& context)
{
    const std::string& path = context.operands.at(0);
    const auto chosen = parseSeats(context.call);
    if (context.call.has("--blow-fuses") && !context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const auto code = secureCodeFor(context, true);
    auto log = openChipLogFor(context.call, context.out);
    const StopOnSignal stop;
    const BurnFileInput file = readBurnFileToProgram(path);
    const JobPlan plan = planJob(context, path, sha256Hex(file.bytes));
    const bool blowFuses = plan.options.blowFuses;
    if (blowFuses && !context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const bool userZones = plan.options.userZones;
    checkFileToProgram(file, context.call, context.out, userZones);
    context.out.set("burnFile", path);
    production::ProductionJob job = prepareProduction(context, plan, "station");

    ReaderSession session(context.readerSpec);
    const GangBurnFields fields = loadGangFields(context, file);
    StationEngine engine(session.driver());
    if (!engine.seatsWorkAlone())
        throw CommandError(exitcode::kUsage, msg::kCliSeatsNotIndependent);

    json::Value chips = json::Value::array();
    std::mutex chipsLock;  // guards chips, which every seat's thread adds to
    engine.start(station::StationSetup{
        .fields = fields,
        .request = GangRunRequest{.adminPassword = toHex(*code),
                                  .userZoneToo = userZones,
                                  .blowFuses = blowFuses,
                                  .risksConfirmed = context.call.has("--accept-risks"),
                                  .attemptsChecked = true,       // checkSeatBeforeRun, before each chip
                                  .fusesConfirmed = blowFuses},  // --yes, checked above
        .seats = chosen,
        .job = std::move(job),
        .log = std::move(log),
        .burnFileSha256 = sha256Hex(file.bytes),
        .shared = context.op,
        .programSeated = context.call.has("--program-seated"),
        .chipDone = [&](const SeatOutcome& outcome) { recordChip(chips, chipsLock, outcome); },
    });
    followStation(context, engine, session.driver(), stop);

    const station::StationTotals totals = engine.totals();
    context.out.line(station::totalsText(totals));
    context.out.set("passed", totals.passed);
    context.out.set("failed", totals.failed);
    context.out.set("chips", std::move(chips));
    throwIfUnwitnessed(engine.records());
    if (const std::string error = engine.records().logError(); !error.empty())
        throw CommandError(exitcode::kUsage, error + punct::kSemicolon + msg::kCliLogStopped);
    if (const std::string error = engine.records().recordError(); !error.empty())
        throw CommandError(exitcode::kReader, error);
    if (stop.requested())
        return stop.exitCode();
    // The station ends by itself only when the job's quota is filled.
    const bool quotaReached = engine.records().quotaFilled();
    context.out.set("quotaReached", quotaReached);
    if (!quotaReached)
        return exitcode::kSuccess;
    context.out.line(engine.records().quotaText());
    return exitcode::kQuotaReached;
}

}  // namespace velmar::cli
