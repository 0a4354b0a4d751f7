/*
 * Ties a gang run to the record database: the job's settings are resolved and its series opened
 * before the run, then each seat's ledger row follows its chip. takeDefinedJob may rewrite the
 * options first, prepare builds the object from them, and attach hooks it into the run request.
 * OnStartBurn then drives it seat by seat: image and row, Writing before the first write, Verified
 * and Fusing before the fuses, and the closing at the end. The per-seat arrays carry serial, row
 * and state from one hook to the next. A database error in a hook is kept in m_failure and refuses
 * the step it was to announce.
 */
#include "gang/GangProduction.h"

#include "common/Placeholders.h"
#include "driver/Status.h"
#include "gang/GangBurnFields.h"
#include "production/ChipReadBack.h"
#include "production/ChipRecordBuilder.h"
#include "production/DefinedJob.h"
#include "production/JobOpening.h"
#include "production/SerialNumber.h"
#include "records/ReasonCodes.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"
#include "records/ShownLocation.h"

#include <filesystem>

namespace velmar {

namespace {
// Goes by the loaded file, not the chosen path, so a file picked but not yet loaded does not name
// the job. The extension stays: lots/A12.txt gives A12.txt.
std::string jobName(const GangProductionOptions& options, const GangBurnFields& fields)
{
    return options.job.empty() ? std::filesystem::path(fields.loadedPath).filename().string() : options.job;
}

// Gives nothing only when the records option is empty and there is no default location either.
std::optional<std::string> recordLocation(const GangProductionOptions& options)
{
    return options.records.empty() ? records::defaultRecordLocation() : std::optional(options.records);
}

// What the operator chose, as a run of velmar would be given it.
std::optional<production::RunOptions> givenOptions(Operator& op, const GangProductionOptions& options,
                                                   const GangBurnFields& fields, const RunFlags& flags)
{
    production::RunOptions given{.burnFileSha256 = fields.sha256,
                                 .userZones = flags.userZones,
                                 .blowFuses = flags.blowFuses,
                                 .serialStep = static_cast<std::uint64_t>(options.serialStep)};
    // A blank start stays unset, so applyDefinition can tell it from one the operator typed; text
    // that does not parse is refused here and not taken for blank.
    if (!options.serialStart.empty()) {
        given.serialStart = production::parseSerial(options.serialStart);
        if (!given.serialStart) {
            op.message(msg::kGangSerialBadStart.str() + options.serialStart);
            return std::nullopt;
        }
    }
    if (!options.keyFile.empty())
        given.keyFile = options.keyFile;
    return given;
}

// The job's settings as the options give them; nothing after telling the operator why not.
std::optional<production::JobSettings> jobSettings(Operator& op, const GangProductionOptions& options,
                                                   const GangBurnFields& fields)
{
    // Blank text becomes an unset option, so the job's opening sees a missing setting and not an
    // empty name.
    const auto given = [](const std::string& text) { return text.empty() ? std::nullopt : std::optional(text); };
    production::JobSettings settings{
        .job = jobName(options, fields),
        .station = given(options.station),
        .reader = options.reader,
        .records = given(options.records),
        .keyFile = given(options.keyFile),
        // A path the operator typed is created only in a folder that exists.
        .ifMissing = records::IfMissing::CreateFile,
        .command = "gang",
    };
    if (!options.serialStart.empty()) {
        settings.serialStart = production::parseSerial(options.serialStart);
        if (!settings.serialStart) {
            op.message(msg::kGangSerialBadStart.str() + options.serialStart);
            return std::nullopt;
        }
    }
    // Checked while the step is still signed: the cast below would turn -1 into
    // 18446744073709551615.
    if (options.serialStep < 1 || options.serialStep > production::kMaxSerialStep) {
        op.message(msg::kGangSerialBadStep.str() + std::to_string(options.serialStep));
        return std::nullopt;
    }
    settings.serialStep = static_cast<std::uint64_t>(options.serialStep);
    return settings;
}
}  // namespace

// Changes nothing until applyDefinition has returned, so a refusal or a database error leaves
// options and flags as they were. It belongs before prepare, which reads the options rewritten
// here.
bool GangProduction::takeDefinedJob(Operator& op, GangProductionOptions& options, const GangBurnFields& fields,
                                    RunFlags& flags)
{
    const std::string job = jobName(options, fields);
    const auto location = recordLocation(options);
    if (!location)
        return true;  // the job's opening says that there is no data folder
    try {
        const production::JobLookup found = production::lookUpJob(*location, job);
        // Tested before the definition, so that a job found elsewhere does not pass as one never
        // defined.
        if (found.definedElsewhere) {
            op.message(fillPlaceholders(msg::kJobInDifferentDatabase.view(),
                                        {job, records::shownLocation(*found.definedElsewhere)}));
            return false;
        }
        if (!found.definition)
            return true;
        const auto given = givenOptions(op, options, fields, flags);
        if (!given)
            return false;
        const production::RunOptions taken = production::applyDefinition(*found.definition, *given);
        // With a blank job option this writes the burn file's name back, so prepare opens the very
        // job that was looked up here.
        options.job = job;
        // Turned back into text because jobSettings parses it again; an empty text leaves the
        // start unset there.
        options.serialStart = taken.serialStart ? production::serialText(*taken.serialStart) : std::string();
        options.serialStep = static_cast<int>(taken.serialStep);
        options.keyFile = taken.keyFile.value_or("");
        flags = {.userZones = taken.userZones, .blowFuses = taken.blowFuses};
        return true;
    } catch (const production::DefinedJobRefusal& refusal) {
        op.message(refusal.what());
    } catch (const records::RecordStoreError& error) {
        op.message(msg::kRecordsOpenFailed.str() + std::string(error.what()));
    }
    return false;
}

std::vector<std::string> GangProduction::definedJobs(const GangProductionOptions& options)
{
    std::vector<std::string> names;
    const auto location = recordLocation(options);
    try {
        const auto file = location ? records::sqliteFileOf(*location) : std::nullopt;
        std::error_code error;
        // Listing must not create a database: a file is tested for existence first and the store
        // is opened with Refuse. With the error_code overload, a path that cannot be examined
        // counts as missing and does not throw. A location with no file behind it skips the test.
        if (!location || (file && !std::filesystem::exists(*file, error)))
            return names;
        const auto store = records::openRecordStore(*location, records::IfMissing::Refuse);
        for (const records::JobDefinition& job : store->jobDefinitions())
            if (!store->closure(job.name))  // a closed job takes no more chips: not offered
                names.push_back(job.name);
    } catch (const records::RecordStoreError&) {
        // Offered none: the run itself says what is wrong with the database.
    }
    return names;
}

std::optional<production::ProductionJob> GangProduction::openJob(Operator& op, const GangProductionOptions& options,
                                                                 const GangBurnFields& fields)
{
    const auto settings = jobSettings(op, options, fields);
    if (!settings)
        return std::nullopt;
    try {
        // The opened job stays in this local until it is moved out at the end, so a No to the
        // question below drops it again, without a further message.
        production::OpenedJob opened = production::openJob(*settings);
        // Told before the question, since the new file remains even if the operator then declines.
        if (opened.createdFile)
            op.message(msg::kRecordsFileCreated.str() + records::shownLocation(*opened.createdFile));
        // Unfinished chips are the operator's to settle first: going on is asked, No by default.
        if (opened.unfinished > 0 &&
            !op.confirm(fillPlaceholders(msg::kLedgerUnfinishedQuestion.view(), {std::to_string(opened.unfinished)})))
            return std::nullopt;
        return std::move(opened.job);
    } catch (const production::JobOpenError& error) {
        // The dialog names its own setting where velmar names its option.
        const bool keys = error.cause() == production::JobOpenError::Cause::KeysWithoutSerials;
        op.message(keys ? msg::kGangDiversifyNeedsSerials.str() : std::string(error.what()));
        return std::nullopt;
    }
}

std::unique_ptr<GangProduction> GangProduction::prepare(Operator& op, const GangProductionOptions& options,
                                                        const GangBurnFields& fields)
{
    auto job = openJob(op, options, fields);
    if (!job)
        return nullptr;
    // A fresh object for each run: its rows start at 0, which seatEnded reads as no row opened.
    auto production = std::unique_ptr<GangProduction>(new GangProduction);
    production->m_job = std::move(*job);
    // Hash and image are copied, so loading another file into fields does not change what this
    // run's chips are built from.
    production->m_sha256 = fields.sha256;
    production->m_base = fields.image;
    return production;
}

// The hooks hold this object and the driver by reference, so both must outlive the run.
// OnStartBurn calls them in the order set here for each seat, and beforeFuses only for a chip that
// passed with fuses chosen.
void GangProduction::attach(GangRunRequest& request, ReaderDriver& driver, std::function<bool()> keepGoing)
{
    request.imageFor = [this](int seat) { return imageFor(seat); };
    request.beforeFirstWrite = [this](int seat) { return advance(seat, records::ChipState::Writing); };
    request.beforeFuses = [this](int seat) {
        // If Verified is stored but Fusing is not, the row stays at Verified and the run holds the
        // fuses.
        return advance(seat, records::ChipState::Verified) && advance(seat, records::ChipState::Fusing);
    };
    request.seatEnded = [this, &driver, keepGoing = std::move(keepGoing)](const GangSeatResult& result) {
        // The seat is settled first: when that fails, keepGoing is not asked and the run stops
        // before the next seat. keepGoing is called without a check, so it must hold a callable.
        return seatEnded(driver, result) && keepGoing();
    };
}

std::optional<BurnImage> GangProduction::imageFor(int seat)
{
    std::string error;
    auto chip = m_job.openChip(m_base, {.seat = seat, .command = "gang", .burnFileSha256 = m_sha256}, error);
    // An empty result ends the whole run without a seatEnded call for this seat, so the reason is
    // kept in m_failure.
    if (!chip) {
        m_failure = error;
        return std::nullopt;
    }
    const auto index = chip::seatIndex(seat);
    m_serials[index] = chip->serial;
    m_ncs[index] = chip->nc;
    // A row other than 0 is what makes seatEnded settle this row instead of appending a separate
    // record.
    m_rows[index] = chip->row;
    m_states[index] = records::ChipState::Taken;
    return std::move(chip->image);
}

bool GangProduction::advance(int seat, records::ChipState state)
{
    const auto index = chip::seatIndex(seat);
    // The run takes only yes or no from its hooks, so an exception from the database ends here as
    // false.
    try {
        m_job.advance(m_rows[index], state);
    } catch (const std::exception& error) {
        m_failure = msg::kRecordsFailed.str() + std::string(error.what());
        return false;
    }
    // Set only after the database took the step, so a failed advance leaves the last stored state
    // for seatEnded to decide by.
    m_states[index] = state;
    return true;
}

// Writes a complete record with no ledger row behind it, for a seat that ended before imageFor
// gave it one.
bool GangProduction::appendRecord(const production::ChipFacts& chip)
{
    try {
        m_job.append(production::chipRecord(chip));
    } catch (const std::exception& error) {
        m_failure = msg::kRecordsFailed.str() + std::string(error.what());
        return false;
    }
    return true;
}

// Settles the seat in a fixed order: facts, values read back, reason, then the row. The reason has
// to be complete before chipClosing is given the facts. False means that the outcome could not be
// stored.
bool GangProduction::seatEnded(ReaderDriver& driver, const GangSeatResult& result)
{
    const auto seat = chip::seatIndex(result.seat);
    production::ChipFacts chip{.seat = result.seat,
                               .command = "gang",
                               .burnFileSha256 = m_sha256,
                               .nc = m_ncs[seat],
                               .passed = result.passed(),
                               .fusesHeld = result.fusesHeld,
                               .reason = gangSeatReason(result)};
    // The seat is selected again so that nothing is read from another seat's chip.
    if (driver.SelectSeat(result.seat) == status::kOk) {
        // Both values keep their defaults when the selection fails; the seat is settled all the
        // same.
        chip.chipIdReadBack = readChipId(driver);
        chip.lotHistoryCode = readLotHistoryCode(driver);
    }
    // A chip refused before its image (another type, or the code refused) took no number
    // and has no row: its record is a closed one.
    if (m_rows[seat] == 0)
        return appendRecord(chip);
    // Read once for all the decisions below. The advance to Verified further down does not change
    // it, so chipClosing still gets Writing for a passed chip whose fuses were not chosen.
    const records::ChipState reached = m_states[seat];
    m_notes[seat] = m_serials[seat] ? msg::kGangSeatSerial.str() + production::serialText(*m_serials[seat]) : "";
    // Decided first, so that no fate of the serial number is written for a row that stays open.
    if (production::rowStaysOpen(chip, reached)) {
        chip.reason += records::reasonOf(records::ReasonCode::RowLeftOpen);
    } else if (!chip.passed && m_serials[seat]) {
        const records::Reason fate =
            production::serialFateReason(*m_serials[seat], production::ncOnChip(chip, reached));
        // Replaces the plain number: a failed chip's line tells what became of it. A chip that
        // passed, or whose row stays open, keeps the number.
        m_notes[seat] = records::reasonText(fate);
        chip.reason += fate;
    }
    try {
        // When fuses were not chosen, beforeFuses did not run, so a passed chip's row is still at
        // Writing and gets its Verified step here.
        if (chip.passed && reached == records::ChipState::Writing)
            m_job.advance(m_rows[seat], records::ChipState::Verified);
        // Without a closing the row is left open in the database, and the seat still counts as
        // settled.
        if (const auto closing = production::chipClosing(chip, reached))
            m_job.close(m_rows[seat], *closing);
    } catch (const std::exception& error) {
        m_failure = msg::kRecordsFailed.str() + std::string(error.what());
        return false;
    }
    return true;
}

}  // namespace velmar
