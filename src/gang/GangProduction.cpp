#include "gang/GangProduction.h"

#include "driver/Status.h"
#include "gang/GangBurnFields.h"
#include "production/ChipReadBack.h"
#include "production/SerialNumber.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"

#include <filesystem>

namespace velmar {

namespace {
std::string locationOf(const GangProductionOptions& options, Operator& op)
{
    if (!options.records.empty())
        return options.records;
    if (auto location = records::defaultRecordLocation())
        return *location;
    op.message(msg::kRecordsNoDataFolder.str());
    return {};
}

// The series as the options give it; false after telling the operator why not.
bool beginSeries(Operator& op, production::ProductionJob& job, const GangProductionOptions& options)
{
    std::optional<std::uint64_t> start;
    if (!options.serialStart.empty()) {
        start = production::parseSerial(options.serialStart);
        if (!start) {
            op.message(msg::kGangSerialBadStart.str() + options.serialStart);
            return false;
        }
    }
    if (options.serialStep < 1 || options.serialStep > production::kMaxSerialStep) {
        op.message(msg::kGangSerialBadStep.str() + std::to_string(options.serialStep));
        return false;
    }
    try {
        job.beginSeries(start, static_cast<std::uint64_t>(options.serialStep));
    } catch (const records::SerialSeriesError&) {
        op.message(msg::kSerialCollides.str() + job.job);
        return false;
    } catch (const records::RecordStoreError& error) {
        op.message(msg::kRecordsFailed.str() + std::string(error.what()));
        return false;
    } catch (const production::DiversifyWithoutSerials&) {
        op.message(msg::kGangDiversifyNeedsSerials.str());
        return false;
    }
    return true;
}
}  // namespace

bool GangProduction::prepareJob(Operator& op, const GangProductionOptions& options, const GangBurnFields& fields,
                                production::ProductionJob& job)
{
    job.job = options.job.empty() ? std::filesystem::path(fields.loadedPath).filename().string() : options.job;
    job.station = records::stationName(options.station.empty() ? std::nullopt : std::optional(options.station));
    job.reader = options.reader;
    if (!options.keyFile.empty()) {
        try {
            job.keys = production::MasterKeys::load(options.keyFile);
        } catch (const production::KeyFileError& error) {
            op.message(error.what());
            return false;
        }
    }
    const std::string location = locationOf(options, op);
    if (location.empty())
        return false;
    try {
        job.store = records::openRecordStore(location);
    } catch (const records::RecordStoreError& error) {
        op.message(msg::kRecordsOpenFailed.str() + std::string(error.what()));
        return false;
    }
    return beginSeries(op, job, options);
}

std::unique_ptr<GangProduction> GangProduction::prepare(Operator& op, const GangProductionOptions& options,
                                                        const GangBurnFields& fields)
{
    auto production = std::unique_ptr<GangProduction>(new GangProduction);
    if (!prepareJob(op, options, fields, production->m_job))
        return nullptr;
    production->m_sha256 = fields.sha256;
    production->m_base = fields.image;
    return production;
}

void GangProduction::attach(GangRunRequest& request, ReaderDriver& driver, std::function<bool()> keepGoing)
{
    request.imageFor = [this](int seat) { return imageFor(seat); };
    request.seatEnded = [this, &driver, keepGoing = std::move(keepGoing)](const GangSeatResult& result) {
        return seatEnded(driver, result) && keepGoing();
    };
}

std::optional<BurnImage> GangProduction::imageFor(int seat)
{
    std::string error;
    auto chip = m_job.nextChip(m_base, error);
    if (!chip) {
        m_failure = error;
        return std::nullopt;
    }
    m_serials[chip::seatIndex(seat)] = chip->serial;
    m_ncs[chip::seatIndex(seat)] = chip->nc;
    return std::move(chip->image);
}

bool GangProduction::seatEnded(ReaderDriver& driver, const GangSeatResult& result)
{
    const auto seat = chip::seatIndex(result.seat);
    records::ChipRecord record;
    record.seat = result.seat;
    record.command = "gang";
    record.burnFileSha256 = m_sha256;
    std::optional<std::string> chipId;
    // The seat is selected again so that nothing is read from another seat's chip.
    if (driver.SelectSeat(result.seat) == status::kOk) {
        chipId = readChipId(driver);
        record.lotHistoryCode = readLotHistoryCode(driver);
    }
    // A seat stopped before its writes got no Nc.
    if (!m_ncs[seat].empty() && result.stoppedBecause.empty())
        record.nc = m_ncs[seat];
    record.passed = result.passed();
    if (!record.passed) {
        record.reason = gangSeatResultText(result);
        if (m_serials[seat])
            record.reason += production::serialFateText(*m_serials[seat], chipId);
    }
    try {
        m_job.append(std::move(record));
    } catch (const records::RecordStoreError& error) {
        m_failure = msg::kRecordsFailed.str() + std::string(error.what());
        return false;
    }
    return true;
}

}  // namespace velmar
