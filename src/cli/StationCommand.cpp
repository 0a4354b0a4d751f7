// velmar station: a production station. Every chosen seat works on its own thread: it
// waits for a chip, programs and checks it as the gang run does (fuses only on a pass),
// writes its record, and waits for the chip to be taken out before it starts again. A
// terminal display shows one line per seat and the totals. The first Ctrl-C stops taking
// new chips; the chips being worked on are finished.
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileStore.h"
#include "cli/ChipAccess.h"
#include "station/ChipLog.h"
#include "station/ChipRecorder.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "station/GangSeat.h"
#include "station/ParallelSeats.h"
#include "cli/Production.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "station/StationBoard.h"
#include "station/StationSeat.h"
#include "cli/StopOnSignal.h"
#include "common/Digest.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "driver/DriverFactory.h"
#include "driver/Status.h"
#include "gang/GangBurnFields.h"
#include "gang/GangControls.h"
#include "production/SerialNumber.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace velmar::cli {

namespace {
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
            // Whoever follows the output (a log, a pipe) sees each change as it happens.
            std::fflush(stdout);
        }
        m_shown = lines;
    }

private:
    Output& m_out;
    bool m_redraw;
    std::vector<std::string> m_shown;
};
}  // namespace

int runStation(CommandContext& context)
{
    const std::string& path = context.operands.at(0);
    const auto chosen = parseSeats(context.call);
    const bool blowFuses = context.call.has("--blow-fuses");
    if (blowFuses && !context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const auto code = secureCodeFor(context.call, true);
    const auto log = ChipLog::openFor(context.call, context.out);
    const StopOnSignal stop;
    const BurnFileInput file = readBurnFileToProgram(path);
    const bool userZones = context.call.has("--user-zones");
    checkFileToProgram(file, context.call, context.out, userZones);
    context.out.set("burnFile", path);
    Production production = prepareProduction(context, path);

    ReaderSession session(context.readerSpec);
    const GangBurnFields fields = loadGangFields(context, file);
    auto seatDrivers = createSeatDrivers(session.driver());
    if (seatDrivers.empty())
        throw CommandError(exitcode::kUsage, msg::kCliSeatsNotIndependent);

    ChipRecorder records(*log, production, sha256Hex(file.bytes), fields.image, "station");
    StationBoard board;
    json::Value chips = json::Value::array();
    std::mutex chipsLock;
    StationJob job{fields,
                   GangRunRequest{},
                   records,
                   board,
                   [&stop] { return stop.requested(); },
                   [&](const SeatOutcome& outcome) { recordChip(chips, chipsLock, outcome); }};
    job.request.adminPassword = toHex(*code);
    job.request.userZoneToo = userZones;
    job.request.risksConfirmed = context.call.has("--accept-risks");
    job.request.blowFuses = blowFuses;
    job.request.fusesConfirmed = blowFuses;  // --yes, checked above
    job.request.attemptsChecked = true;      // checkSeatBeforeRun, before each chip

    std::mutex terminal;
    std::atomic<bool> finished = false;
    std::thread seats([&] {
        runSeatsInParallel(chosen, seatDrivers, context.op, terminal, [&](int seat, ReaderDriver& driver, Operator&) {
            // In place of the plain seat operator, over the same terminal.
            StationSeatOperator op(context.op, terminal, board, seat);
            runStationSeat(job, seat, driver, op);
        });
        finished = true;
    });
    BoardDisplay display(context.out, context.out.mode().json || context.out.mode().quiet);
    bool stopShown = false;
    while (!finished) {
        takeSeatChanges(session.driver());
        {
            const std::lock_guard held(terminal);
            display.show(board);
            if (stop.requested() && !stopShown) {
                context.out.warning(msg::kStationStopping);
                stopShown = true;
            }
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    seats.join();
    display.show(board);
    context.out.line(board.lines().back());
    context.out.set("passed", board.passedCount());
    context.out.set("failed", board.failedCount());
    context.out.set("chips", std::move(chips));
    if (const std::string error = records.logError(); !error.empty())
        throw CommandError(exitcode::kUsage, error + punct::kSemicolon + msg::kCliLogStopped);
    if (const std::string error = records.recordError(); !error.empty())
        throw CommandError(exitcode::kReader, error);
    return stop.requested() ? stop.exitCode() : exitcode::kSuccess;
}

}  // namespace velmar::cli
