// Each chip's identity and records for velmar gang and the station: the chip's own image
// (its ledger row opened, with its serial number, just before it is touched; seeds derived
// from the number), each step of its ledger row made durable before the step it announces,
// and, once its seat is settled, its log line and its row closed. The log and the database
// are two witnesses: each is written even when the other fails, and a chip that ends
// without both is noted by seat and number. Safe to use from every seat's thread at once:
// one lock around the database and the log, so each serial number goes to one chip and each
// record is written whole. After the first record that cannot be kept, no chip is started.
// Its open rows and its seats in their fuse step are told to ChipsAtWork, for a second signal.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "production/ProductionJob.h"
#include "production/RowKeySet.h"
#include "station/ChipLog.h"
#include "station/GangSeat.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmar::station {

// How often a station reads the job's passed chips to see whether its quota is filled.
inline constexpr auto kQuotaReadInterval = std::chrono::milliseconds(500);

// A chip that ended without its log line, its database record, or both.
struct UnwitnessedChip {
    int seat = 0;
    std::string number;  // its serial number, else the Nc it was to get; empty when none
    bool logged = false;
    bool recorded = false;
};

// What the job's ledger holds for a chip's ID number.
struct KnownChip {
    std::vector<records::ChipRecord> unfinished;  // rows never closed, oldest first
    bool passed = false;                          // a closed row of it passed
};

class ChipRecorder {
public:
    // command names the command in the records ("gang", "station").
    ChipRecorder(ChipLog& log, production::ProductionJob& job, std::string sha, BurnImage base, std::string command);
    // Lets go of the fuse steps of seats never recorded and of its open rows in ChipsAtWork.
    ~ChipRecorder();
    ChipRecorder(const ChipRecorder&) = delete;
    ChipRecorder& operator=(const ChipRecorder&) = delete;

    // The image for the chip in outcome's seat, its row opened as taken (noting its serial
    // number, Nc and row there); nothing when the row could not be opened, which then is the
    // recorder's failure, or after an earlier failure.
    std::optional<BurnImage> imageFor(SeatOutcome& outcome);

    // The chip's secure code opened it and its first write comes next: its row moves to
    // writing. False, with nothing to be written, when that cannot be made durable or the
    // recorder failed already.
    bool beforeFirstWrite(SeatOutcome& outcome);
    // The chip passed and its fuses come next: its row moves to verified and fusing, and the
    // seat is in its fuse step until record(). False leaves the fuses alone: the database
    // could not be told, or a second signal closed the fuse step.
    bool beforeFuses(SeatOutcome& outcome);

    // The seat's log line and the chip's row closed (or left open, when the chip may hold its
    // number and cannot show it), which ends the seat's fuse step; false when either could
    // not be written.
    bool record(const SeatOutcome& outcome);

    // Whether each chip gets its own number (a serial series), so that a chip's ID number
    // finds its own row.
    bool chipsOwnNumbers() const { return m_job.serials; }
    // The job's rows for the ID number; nothing when the database cannot be read, which then
    // is the recorder's failure.
    std::optional<KnownChip> known(const std::string& nc);
    // The image the row's chip was written from: the base with its serial number and seeds.
    std::optional<BurnImage> imageOfRow(const records::ChipRecord& row) const;
    // Why the job's keys cannot derive the row's seeds again; nothing when they can.
    std::optional<production::KeySetRefusal> otherKeySet(const records::ChipRecord& row) const;
    // A chip of an unfinished row, seated again (chipId read from it): its row moved on, or
    // closed with its log line (both witnesses, as record() writes them). False when it could
    // not be written.
    bool advanceRow(long long row, records::ChipState state);
    bool closeRow(int seat, const records::ChipRecord& row, const std::string& chipId,
                  const records::ChipClosing& closing);

    // Whether the job's quota is filled with passed chips (by any station of the line): no
    // chip can be taken any more. Read from the database at most once per
    // kQuotaReadInterval, so that seats may ask as they poll; false for a job without a quota.
    bool quotaFilled();
    // "已达到定额：批次 …": the job's count against its quota, read now (empty when unreadable).
    std::string quotaText();

    const std::string& sha() const { return m_sha; }
    bool failed() const;
    std::string logError() const;
    std::string recordError() const;
    // The chips that ended without both records, in the order they ended.
    std::vector<UnwitnessedChip> unwitnessed() const;

private:
    bool advance(SeatOutcome& outcome, records::ChipState state);
    bool keepRecord(const SeatOutcome& outcome, const records::Reason& reason);
    void leaveFuseStep(int seat);
    void noteRecordError(const std::string& what);

    ChipLog& m_log;
    production::ProductionJob& m_job;
    const std::string m_sha;
    const BurnImage m_base;
    const std::string m_command;
    mutable std::mutex m_lock;  // guards m_log, m_job, the two errors, m_unwitnessed and the fuse step's seats
    std::string m_logError;
    std::string m_recordError;
    std::vector<UnwitnessedChip> m_unwitnessed;
    std::set<int> m_seatsInFuseStep;  // guarded by m_lock
    bool m_quotaFilled = false;       // guarded by m_lock, as the next one
    std::optional<std::chrono::steady_clock::time_point> m_quotaReadAt;
};

// "座子 2，编号 86000000000001：没有日志行" for each chip, one per line.
std::string unwitnessedText(const std::vector<UnwitnessedChip>& chips);

}  // namespace velmar::station
