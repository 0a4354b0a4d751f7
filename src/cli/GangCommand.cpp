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
#include "common/Digest.h"
#include "common/HexText.h"
#include "common/Messages.h"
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
    if (const int selected = driver.SelectSeat(outcome.seat); selected != status::kOk) {
        outcome.reason = failureText("SelectSeat", selected);
        return;
    }
    if (const int powered = driver.Chip_Power_On(); powered != status::kOk) {
        outcome.hasChip = powered != status::kNoChip;
        outcome.reason = failureText("Chip_Power_On", powered);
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

// Gives each chip its image as its seat comes up (a serial number taken from the job's
// series, seeds derived from it) and writes each seat's record as it ends. A database
// that fails stops the run before the next chip.
class SeatRecorder {
public:
    SeatRecorder(Production& production, std::vector<SeatOutcome>& outcomes, SecureCodeWatch& watch,
                 ReaderDriver& driver, const std::string& sha)
        : m_production(production), m_outcomes(outcomes), m_watch(watch), m_driver(driver), m_sha(sha),
          m_base(gangBurnFields().image)
    {
    }

    std::optional<BurnImage> imageFor(int seat)
    {
        SeatOutcome& outcome = outcomeOf(seat);
        if (m_production.serials) {
            try {
                outcome.serial = m_production.store->takeSerial(m_production.job, m_production.station);
            } catch (const records::SerialSeriesError&) {
                m_failure = msg::kSerialExhausted + m_production.job;
                return std::nullopt;
            } catch (const records::RecordStoreError& error) {
                m_failure = msg::kRecordsFailed + std::string(error.what());
                return std::nullopt;
            }
        }
        auto image = production::chipImage(m_base, outcome.serial, m_production.keys.get());
        if (!image) {
            m_failure = msg::kDiversifyNeedsSerials;
            return std::nullopt;
        }
        outcome.nc = image->config[ConfigFieldId::IdentificationNumber];
        return image;
    }

    bool seatEnded(const GangSeatResult& result)
    {
        SeatOutcome& outcome = outcomeOf(result.seat);
        finishOutcome(outcome, result, m_watch, m_driver);
        try {
            m_production.record(recordOf(outcome, m_sha));
        } catch (const CommandError& error) {
            m_failure = error.what();
            return false;
        }
        return true;
    }

    // Why the run stopped early; empty when it did not.
    const std::string& failure() const { return m_failure; }

private:
    SeatOutcome& outcomeOf(int seat)
    {
        for (SeatOutcome& outcome : m_outcomes)
            if (outcome.seat == seat)
                return outcome;
        throw std::logic_error("a seat the run was not given");
    }

    Production& m_production;
    std::vector<SeatOutcome>& m_outcomes;
    SecureCodeWatch& m_watch;
    ReaderDriver& m_driver;
    const std::string& m_sha;
    const BurnImage m_base;
    std::string m_failure;
};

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

// One line per seat, the summary, the log's lines; the exit code.
int reportGang(CommandContext& context, const std::vector<SeatOutcome>& outcomes, const std::string& sha,
               ChipLog& log)
{
    int passed = 0;
    int failed = 0;
    bool secureCodeTrouble = false;
    json::Value seats = json::Value::array();
    for (const SeatOutcome& outcome : outcomes) {
        const std::string said = outcome.run ? outcome.reason : msg::kCliSeatLeftOut + outcome.reason;
        context.out.line(msg::kCliSeat + std::to_string(outcome.seat) + "：" + said);
        seats.push(outcomeJson(outcome));
        (outcome.passed() ? passed : failed) += 1;
        secureCodeTrouble = secureCodeTrouble || outcome.guarded || outcome.codeRefused;
        if (!outcome.hasChip)
            continue;
        const ChipLogEntry entry{"gang", outcome.seat, sha, outcome.chipId, outcome.lotHistoryCode, outcome.passed(),
                                 outcome.passed() ? "" : said};
        if (!log.append(entry))
            context.out.warning(msg::kCliLogWriteFailed);
    }
    context.out.line(msg::kCliPassedCount + std::to_string(passed) + msg::kCliFailedCount + std::to_string(failed) +
                     msg::kCliCountSuffix);
    context.out.set("burnFileSha256", sha);
    context.out.set("seats", std::move(seats));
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
    SeatRecorder recorder(production, outcomes, watch, session.driver(), sha);
    request.imageFor = [&recorder](int seat) { return recorder.imageFor(seat); };
    request.seatEnded = [&recorder](const GangSeatResult& result) { return recorder.seatEnded(result); };
    const GangRunReport report = OnStartBurn(watch, context.op, request);
    // The file passed every check on its first read: a refusal now means it changed since.
    if (report.refused)
        throw CommandError(exitcode::kUsage, msg::kCliFileChanged + path);
    std::string recordFailure = recorder.failure();
    for (SeatOutcome& outcome : outcomes) {
        const bool ran = std::any_of(report.seats.begin(), report.seats.end(),
                                     [&](const GangSeatResult& result) { return result.seat == outcome.seat; });
        if (outcome.run && !ran) {
            // The run stopped before this seat: nothing was written to it.
            outcome.run = false;
            outcome.reason = msg::kRunStoppedByRecords;
        }
        if (!ran && outcome.hasChip) {
            if (session.driver().SelectSeat(outcome.seat) == status::kOk) {
                outcome.chipId = readChipId(session.driver());
                outcome.lotHistoryCode = readLotHistoryCode(session.driver());
            }
            if (recordFailure.empty()) {
                try {
                    production.record(recordOf(outcome, sha));
                } catch (const CommandError& error) {
                    recordFailure = error.what();
                }
            }
        }
    }
    const int exitCode = reportGang(context, outcomes, sha, *log);
    if (!recordFailure.empty())
        throw CommandError(exitcode::kReader, recordFailure);
    return exitCode;
}

}  // namespace velmar::cli
