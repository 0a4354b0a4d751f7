// Each chip's identity and records for velmar gang and the station: the chip's own image
// (its serial number taken from the job's series just before it is written, seeds derived
// from it) and, once its seat is settled, its log line and database record. Safe to use
// from every seat's thread at once: one lock around the database and the log, so each
// serial number goes to one chip and each record is written whole. After the first record
// that cannot be kept, nothing more is given out or written.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "production/ProductionJob.h"
#include "station/ChipLog.h"
#include "station/GangSeat.h"

#include <mutex>
#include <optional>
#include <string>

namespace velmar::station {

class ChipRecorder {
public:
    // command names the command in the records ("gang", "station").
    ChipRecorder(ChipLog& log, production::ProductionJob& job, std::string sha, BurnImage base, std::string command);

    // The image for the chip in outcome's seat (noting its serial number and Nc there);
    // nothing when no serial number could be taken, which then is the recorder's failure.
    std::optional<BurnImage> imageFor(SeatOutcome& outcome);

    // The chip's secure code opened it and its first write comes next.
    void beforeFirstWrite(const SeatOutcome&) {}
    // The chip passed and its fuses come next; false leaves them alone.
    bool beforeFuses(const SeatOutcome&) { return true; }

    // The seat's log line and database record; false when either could not be written.
    bool record(const SeatOutcome& outcome);

    const std::string& sha() const { return m_sha; }
    bool failed() const;
    std::string logError() const;
    std::string recordError() const;

private:
    ChipLog& m_log;
    production::ProductionJob& m_job;
    const std::string m_sha;
    const BurnImage m_base;
    const std::string m_command;
    mutable std::mutex m_lock;  // guards m_log, m_job and the two errors
    std::string m_logError;
    std::string m_recordError;
};

}  // namespace velmar::station
