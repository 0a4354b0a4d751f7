#include "station/ChipRecorder.h"

#include "production/ChipRecordBuilder.h"
#include "records/RecordMessages.h"

namespace velmar::station {

ChipRecorder::ChipRecorder(ChipLog& log, production::ProductionJob& job, std::string sha, BurnImage base,
                           std::string command)
    : m_log(log), m_job(job), m_sha(std::move(sha)), m_base(std::move(base)), m_command(std::move(command))
{
}

std::optional<BurnImage> ChipRecorder::imageFor(SeatOutcome& outcome)
{
    const std::lock_guard held(m_lock);
    if (!m_logError.empty() || !m_recordError.empty())
        return std::nullopt;
    auto chip = m_job.nextChip(m_base, m_recordError);
    if (!chip)
        return std::nullopt;
    outcome.serial = chip->serial;
    outcome.nc = chip->nc;
    return std::move(chip->image);
}

bool ChipRecorder::record(const SeatOutcome& outcome)
{
    const std::lock_guard held(m_lock);
    if (!m_logError.empty() || !m_recordError.empty())
        return false;
    const std::string reason = outcome.passed() ? "" : outcomeText(outcome);
    const ChipLogEntry entry{m_command,        outcome.seat, m_sha, outcome.chipId, outcome.lotHistoryCode,
                             outcome.passed(), reason};
    if (!m_log.append(entry, &m_logError))
        return false;
    try {
        m_job.append(production::chipRecord({.seat = outcome.seat,
                                             .command = m_command,
                                             .burnFileSha256 = m_sha,
                                             .nc = outcome.nc,
                                             .chipIdReadBack = outcome.chipId,
                                             .lotHistoryCode = outcome.lotHistoryCode,
                                             .passed = outcome.passed(),
                                             .reason = reason}));
    } catch (const records::RecordStoreError& error) {
        m_recordError = msg::kRecordsFailed.str() + std::string(error.what());
        return false;
    }
    return true;
}

bool ChipRecorder::failed() const
{
    const std::lock_guard held(m_lock);
    return !m_logError.empty() || !m_recordError.empty();
}

std::string ChipRecorder::logError() const
{
    const std::lock_guard held(m_lock);
    return m_logError;
}

std::string ChipRecorder::recordError() const
{
    const std::lock_guard held(m_lock);
    return m_recordError;
}

}  // namespace velmar::station
