// velmar gang: the gang programming run of the four-seat dialog, through the same
// procedures, with one result line per seat and a summary.
#include "burnfile/BurnFileProgramming.h"
#include "burnfile/BurnFileStore.h"
#include "cli/ChipAccess.h"
#include "cli/ChipLog.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/Production.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "cli/SecureCodeWatch.h"
#include "cli/StopOnSignal.h"
#include "common/Digest.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"
#include "gang/GangBurnFields.h"
#include "gang/GangControls.h"
#include "gang/GangRun.h"
#include "production/ChipIdentity.h"
#include "production/SerialNumber.h"
#include "records/RecordMessages.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace velmar::cli {

namespace {
// The seats of --seats: "all", or numbers 1 to 4 separated by commas.
std::array<bool, gang::kSeatCount> parseSeats(const Invocation& call)
{
    const auto text = call.value("--seats");
    if (!text)
        throw CommandError(exitcode::kUsage, msg::kCliOptionMissing + std::string("--seats"));
    std::array<bool, gang::kSeatCount> seats{};
    if (*text == "all") {
        seats.fill(true);
        return seats;
    }
    std::istringstream list(*text);
    for (std::string item; std::getline(list, item, ',');) {
        const auto seat = parseNumber(item, 1, gang::kSeatCount);
        if (!seat)
            throw CommandError(exitcode::kUsage, msg::kCliBadSeats + *text);
        seats[static_cast<std::size_t>(*seat - 1)] = true;
    }
    if (text->empty() || text->back() == ',')
        throw CommandError(exitcode::kUsage, msg::kCliBadSeats + *text);
    return seats;
}

// What became of one chosen seat.
struct SeatOutcome {
    int seat = 0;
    bool run = false;            // handed to the gang run
    bool done = false;           // its record is settled: the run did it, or it was left out
    bool guarded = false;        // left out: the attempts counter guard refused it
    bool codeRefused = false;    // the chip refused the secure code in the run
    bool hasChip = true;
    std::string reason;          // why it was left out or failed
    GangSeatResult result;
    std::optional<std::string> chipId;
    std::optional<std::string> lotHistoryCode;
    std::optional<std::uint64_t> serial;  // the serial number taken for this chip
    std::string nc;                       // the identification number it was to get

    bool passed() const { return run && result.passed() && !codeRefused; }
};

// Before the run: power the seat and check its secure code's attempts counter. A seat that
// fails this is left out of the run with the reason; no code is presented to it.
void checkSeatBeforeRun(ReaderDriver& driver, SeatOutcome& outcome, bool force)
{
    CheckedReader reader(driver);
    if (reader.SelectSeat(outcome.seat) != status::kOk) {
        outcome.reason = reader.lastFailure();
        return;
    }
    if (const int powered = reader.Chip_Power_On(); powered != status::kOk) {
        outcome.hasChip = powered != status::kNoChip;
        outcome.reason = reader.lastFailure();
        return;
    }
    try {
        guardAttemptsCounter(driver, force);
        outcome.run = true;
    } catch (const CommandError& error) {
        outcome.guarded = error.exitCode() == exitcode::kSecureCode;
        outcome.reason = error.what();
    }
}

// Loads the gang burn fields through the dialog's own loader, the command line's file
// answering its file dialog, and makes sure that they are what the file held when checked.
void loadGangFields(CommandContext& context, const BurnFileInput& file)
{
    context.op.answerOpenFile(file.path);
    chooseGangBurnFilePath(context.op);
    {
        HeldMessages held(context.op);
        if (!loadGangBurnFields(context.op))
            held.fail(exitcode::kUsage);
    }
    if (!(gangBurnFields().image == file.image) || gangBurnFields().problems.size() != file.problems.size())
        throw CommandError(exitcode::kUsage, msg::kCliFileChanged + file.path);
}

// After the seat's run: the check's verdict, and the chip's number and lot code read back.
void finishOutcome(SeatOutcome& outcome, const GangSeatResult& result, SecureCodeWatch& watch, ReaderDriver& driver)
{
    outcome.result = result;
    outcome.codeRefused = watch.secureCodeStatus(outcome.seat) == status::kNotAuthorised;
    outcome.reason = gangSeatResultText(outcome.result);
    if (outcome.codeRefused)
        outcome.reason = msg::kCliSecureCodeRefused + outcome.reason;
    if (driver.SelectSeat(outcome.seat) == status::kOk) {
        outcome.chipId = readChipId(driver);
        outcome.lotHistoryCode = readLotHistoryCode(driver);
    }
    // A failed chip keeps a number that reached it; one that did not is spent all the same.
    if (outcome.serial && !outcome.passed()) {
        const std::string serial = production::serialText(*outcome.serial);
        const bool written = outcome.chipId && hexTextEquals(*outcome.chipId, serial);
        outcome.reason += msg::kSerialKeptByFailedChip + serial +
                          (written ? msg::kSerialKeptSuffix : msg::kSerialSpentSuffix);
    }
}

records::ChipRecord recordOf(const SeatOutcome& outcome, const std::string& sha)
{
    records::ChipRecord record;
    record.seat = outcome.seat;
    record.command = "gang";
    record.burnFileSha256 = sha;
    if (outcome.run)
        record.nc = outcome.nc;
    record.lotHistoryCode = outcome.lotHistoryCode;
    record.passed = outcome.passed();
    record.reason = outcome.passed() ? "" : outcome.run ? outcome.reason : msg::kCliSeatLeftOut + outcome.reason;
    return record;
}

json::Value outcomeJson(const SeatOutcome& outcome)
{
    json::Value entry = json::Value::object();
    entry.set("seat", outcome.seat);
    entry.set("passed", outcome.passed());
    entry.set("run", outcome.run);
    entry.set("reason", outcome.reason);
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

// What the seat's line and its record say.
std::string outcomeText(const SeatOutcome& outcome)
{
    return outcome.run ? outcome.reason : msg::kCliSeatLeftOut + outcome.reason;
}

// Gives each chip its image as its seat comes up (a serial number taken from the job's
// series, seeds derived from it) and writes each seat's records, the log's line and the
// database's, as soon as the seat is settled, in seat order: a seat the run did when the
// run tells of it, a seat left out before the run when the run passes it. A record that
// cannot be kept, or a signal, stops the run before the next chip.
class GangRecorder {
public:
    GangRecorder(ReaderDriver& driver, SecureCodeWatch& watch, std::vector<SeatOutcome>& outcomes,
                 const std::string& sha, ChipLog& log, Production& production, const StopOnSignal& stop)
        : m_driver(driver), m_watch(watch), m_outcomes(outcomes), m_sha(sha), m_log(log),
          m_production(production), m_stop(stop), m_base(gangBurnFields().image)
    {
    }

    // The image for the chip in this seat; nothing stops the run before it.
    std::optional<BurnImage> imageFor(int seat)
    {
        SeatOutcome& outcome = outcomeOf(seat);
        if (m_production.serials) {
            try {
                outcome.serial = m_production.store->takeSerial(m_production.job, m_production.station);
            } catch (const records::SerialSeriesError&) {
                m_recordError = msg::kSerialExhausted + m_production.job;
                return std::nullopt;
            } catch (const records::RecordStoreError& error) {
                m_recordError = msg::kRecordsFailed + std::string(error.what());
                return std::nullopt;
            }
        }
        auto image = production::chipImage(m_base, outcome.serial, m_production.keys.get());
        if (!image) {
            m_recordError = msg::kDiversifyNeedsSerials;
            return std::nullopt;
        }
        outcome.nc = image->config[ConfigFieldId::IdentificationNumber];
        return image;
    }

    // The run's report of one seat; false stops the run.
    bool seatEnded(const GangSeatResult& result)
    {
        SeatOutcome& outcome = outcomeOf(result.seat);
        finishOutcome(outcome, result, m_watch, m_driver);
        outcome.done = true;
        return recordUpTo(result.seat) && !m_stop.requested();
    }

    // The seats left out after the last seat the run did, unless a record already failed.
    void recordRest()
    {
        if (m_logError.empty() && m_recordError.empty())
            recordUpTo(gang::kSeatCount);
    }

    const std::string& logError() const { return m_logError; }
    const std::string& recordError() const { return m_recordError; }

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
            if (!outcome.run) {
                outcome.done = true;
                readIdOfLeftOutSeat(outcome);
            }
            if (!outcome.done)
                continue;
            m_recorded = outcome.seat;
            if (outcome.hasChip && !record(outcome))
                return false;
        }
        return true;
    }

    bool record(const SeatOutcome& outcome)
    {
        const ChipLogEntry entry{"gang", outcome.seat, m_sha, outcome.chipId, outcome.lotHistoryCode,
                                 outcome.passed(), outcome.passed() ? "" : outcomeText(outcome)};
        if (!m_log.append(entry, &m_logError))
            return false;
        try {
            m_production.record(recordOf(outcome, m_sha));
        } catch (const CommandError& error) {
            m_recordError = error.what();
            return false;
        }
        return true;
    }

    void readIdOfLeftOutSeat(SeatOutcome& outcome)
    {
        if (outcome.hasChip && m_driver.SelectSeat(outcome.seat) == status::kOk) {
            outcome.chipId = readChipId(m_driver);
            outcome.lotHistoryCode = readLotHistoryCode(m_driver);
        }
    }

    ReaderDriver& m_driver;
    SecureCodeWatch& m_watch;
    std::vector<SeatOutcome>& m_outcomes;
    const std::string& m_sha;
    ChipLog& m_log;
    Production& m_production;
    const StopOnSignal& m_stop;
    const BurnImage m_base;
    int m_recorded = 0;
    std::string m_logError;
    std::string m_recordError;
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
            notDoneText += (notDoneText.empty() ? "" : "、") + std::to_string(outcome.seat);
            continue;
        }
        context.out.line(msg::kCliSeat + std::to_string(outcome.seat) + "：" + outcomeText(outcome));
        seats.push(outcomeJson(outcome));
        (outcome.passed() ? passed : failed) += 1;
        secureCodeTrouble = secureCodeTrouble || outcome.guarded || outcome.codeRefused;
    }
    context.out.line(msg::kCliPassedCount + std::to_string(passed) + msg::kCliFailedCount + std::to_string(failed) +
                     msg::kCliCountSuffix);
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

void nameBars(TerminalOperator& op)
{
    for (int seat = 1; seat <= gang::kSeatCount; ++seat) {
        op.progressRange(gang::seatBar(seat), 0, gang::kBarMaximum);
        op.nameBar(gang::seatBar(seat), msg::kCliSeat + std::to_string(seat) + msg::kCliConfigBarSuffix);
    }
    op.progressRange(gang::kUserZoneBar, 0, gang::kBarMaximum);
    op.nameBar(gang::kUserZoneBar, msg::kCliUserZoneBar);
}
}  // namespace

int runGang(CommandContext& context)
{
    const std::string& path = context.operands.at(0);
    const auto chosen = parseSeats(context.call);
    const bool blowFuses = context.call.has("--blow-fuses");
    if (blowFuses && !context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const auto code = secureCodeFor(context.call, true);
    const bool force = context.call.has("--force");
    const auto log = ChipLog::openFor(context.call);
    if (!log->tornLineWarning().empty())
        context.out.warning(log->tornLineWarning());
    const StopOnSignal stop;
    // The file is read once for its SHA-256 and its checks, and once by the gang loader
    // (which warns of its shape); the two must agree.
    BurnFileInput file{path, {}, {}, {}};
    FileReadFailure failure;
    if (!readWholeFile(path, kMaxBurnFileBytes, file.bytes, failure))
        throw CommandError(exitcode::kUsage, burnFileReadError(path, failure));
    file.problems = checkBurnFileShape(file.bytes);
    file.image = takeFieldsForProgramming(file.bytes, file.problems);
    const bool userZones = context.call.has("--user-zones");
    checkFileToProgram(file, context.call, context.out, userZones);
    const std::string sha = sha256Hex(file.bytes);
    context.out.set("burnFile", path);
    Production production = prepareProduction(context, path);

    int firstSeat = 1;
    while (!chosen[static_cast<std::size_t>(firstSeat - 1)])
        ++firstSeat;
    ReaderSession session(context.readerSpec);
    session.selectAndPower(firstSeat, true);
    loadGangFields(context, file);

    GangRunRequest request;
    request.adminPassword = toHex(*code);
    request.userZoneToo = userZones;
    request.risksConfirmed = context.call.has("--accept-risks");
    request.blowFuses = blowFuses;
    request.fusesConfirmed = blowFuses;  // --yes, checked above
    request.attemptsChecked = true;      // checkSeatBeforeRun, which --force overrides
    std::vector<SeatOutcome> outcomes;
    for (int seat = 1; seat <= gang::kSeatCount; ++seat) {
        if (!chosen[static_cast<std::size_t>(seat - 1)])
            continue;
        SeatOutcome outcome;
        outcome.seat = seat;
        checkSeatBeforeRun(session.driver(), outcome, force);
        request.seats[static_cast<std::size_t>(seat - 1)] = outcome.run;
        outcomes.push_back(std::move(outcome));
    }

    SecureCodeWatch watch(session.driver());
    nameBars(context.op);
    GangRecorder recorder(session.driver(), watch, outcomes, sha, *log, production, stop);
    request.imageFor = [&recorder](int seat) { return recorder.imageFor(seat); };
    request.seatEnded = [&recorder](const GangSeatResult& result) { return recorder.seatEnded(result); };
    // After a signal before the run, no chip has been touched beyond its counter's read.
    if (!stop.requested()) {
        const GangRunReport report = OnStartBurn(watch, context.op, request);
        // The file passed every check on its first read: a refusal now means it changed since.
        if (report.refused)
            throw CommandError(exitcode::kUsage, msg::kCliFileChanged + path);
    }
    recorder.recordRest();
    const int exitCode = reportGang(context, outcomes, sha);
    if (!recorder.logError().empty())
        throw CommandError(exitcode::kUsage, recorder.logError() + "；" + msg::kCliLogStopped);
    if (!recorder.recordError().empty())
        throw CommandError(exitcode::kReader, recorder.recordError());
    if (stop.requested()) {
        context.out.warning(msg::kCliInterrupted);
        return stop.exitCode();
    }
    return exitCode;
}

}  // namespace velmar::cli
