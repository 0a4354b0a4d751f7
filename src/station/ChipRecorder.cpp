#include "station/ChipRecorder.h"

#include "cli/ExitCodes.h"
#include "common/Messages.h"
#include "production/ChipIdentity.h"
#include "records/RecordMessages.h"

namespace velmar::station {

namespace {
records::ChipRecord recordOf(const SeatOutcome& outcome, const std::string& sha, const std::string& command)
{
    records::ChipRecord record;
    record.seat = outcome.seat;
    record.command = command;
    record.burnFileSha256 = sha;
    if (outcome.run)
        record.nc = outcome.nc;
    record.lotHistoryCode = outcome.lotHistoryCode;
    record.passed = outcome.passed();
    record.reason = outcome.passed() ? "" : outcomeText(outcome);
    return record;
}
}  // namespace

ChipRecorder::ChipRecorder(ChipLog& log, Production& production, std::string sha, BurnImage base, std::string command)
    : m_log(log), m_production(production), m_sha(std::move(sha)), m_base(std::move(base)),
      m_command(std::move(command))
{
}

std::optional<BurnImage> ChipRecorder::imageFor(SeatOutcome& outcome)
{
    const std::lock_guard held(m_lock);
    if (!m_logError.empty() || !m_recordError.empty())
        return std::nullopt;
    auto chip = m_production.nextChip(m_base, m_recordError);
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
    const ChipLogEntry entry{m_command,
                             outcome.seat,
                             m_sha,
                             outcome.chipId,
                             outcome.lotHistoryCode,
                             outcome.passed(),
                             outcome.passed() ? "" : outcomeText(outcome)};
    if (!m_log.append(entry, &m_logError))
        return false;
    try {
        m_production.record(recordOf(outcome, m_sha, m_command));
    } catch (const CommandError& error) {
        m_recordError = error.what();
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
