// Production in the gang dialog, as velmar gang does it: with the option on, each chip gets
// its own serial number (and seeds from the master key file) from the job's series in the
// record database, and every seat the run processes gets one record, written as the seat
// ends. A database that fails stops the run before the next chip.
#pragma once

#include "common/Operator.h"
#include "driver/ReaderDriver.h"
#include "gang/GangBurnFields.h"
#include "gang/GangRun.h"
#include "production/ChipRecordBuilder.h"
#include "production/ProductionJob.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

// What the operator set for production; kept in the settings (a key file by its path only).
struct GangProductionOptions {
    bool enabled = false;       // off: the run is exactly the plain gang run, nothing recorded
    std::string job{};          // empty: the burn file's name
    std::string serialStart{};  // 14 hex digits: a new series; empty: the job's series if it has one
    int serialStep = 1;
    std::string keyFile{};  // master keys for the seeds; empty: the burn file's seeds
    std::string records{};  // a PostgreSQL connection string; empty: the default SQLite file
    std::string station{};  // empty: the host name
    std::string reader{};   // how the program reaches the reader, for the records
};

// The run's own choices that a defined job fixes: what the dialog's boxes say.
struct RunFlags {
    bool userZones = false;
    bool blowFuses = false;
};

class GangProduction {
public:
    // A job defined in the record database (velmar job create) fixes the run's options: the
    // options and flags are set from it, after each given one was checked against it (as
    // velmar does: a box left clear takes the job's). False, after telling the operator why,
    // for a burn file or a choice that contradicts the job, a job defined only in this
    // machine's own file while the options name another database, or a database that
    // cannot be read. A job never defined passes as it is.
    static bool takeDefinedJob(Operator& op, GangProductionOptions& options, const GangBurnFields& fields,
                               RunFlags& flags);

    // The names of the open jobs defined in the options' record database, for the dialogs to
    // offer (a closed job is not); none when it cannot be read or does not exist yet.
    static std::vector<std::string> definedJobs(const GangProductionOptions& options);

    // Opens the database, reads the key file and begins or continues the job's series, before
    // any seat is touched, for the burn file loaded in fields. Nothing, after telling the
    // operator why, when any of it fails.
    static std::unique_ptr<GangProduction> prepare(Operator& op, const GangProductionOptions& options,
                                                   const GangBurnFields& fields);

    // The same for a job of the caller's own (the production station's): the database, the
    // key file and the series opened. Nothing, after telling the operator why, when any of
    // it fails. Tells the operator of a records file it created; when the job has unfinished
    // chips, asks whether to go on (No by default) and gives nothing unless Yes.
    static std::optional<production::ProductionJob> openJob(Operator& op, const GangProductionOptions& options,
                                                            const GangBurnFields& fields);

    // Gives the run each chip's image with its ledger row opened, makes each step of the row
    // durable before the step it announces (a step that cannot be refuses it), and closes
    // each seat's row as it ends, then asks keepGoing whether to go on.
    void attach(GangRunRequest& request, ReaderDriver& driver, std::function<bool()> keepGoing);

    // What the seat's result line adds about its serial number ("；编号 …", and for a failed
    // chip whether the number reached it); empty for a seat without one.
    const std::string& seatNote(int seat) const { return m_notes[chip::seatIndex(seat)]; }

    // Why the run was stopped by the database; empty when it was not.
    const std::string& failure() const { return m_failure; }

private:
    std::optional<BurnImage> imageFor(int seat);
    bool advance(int seat, records::ChipState state);
    bool seatEnded(ReaderDriver& driver, const GangSeatResult& result);
    bool appendRecord(const production::ChipFacts& chip);

    production::ProductionJob m_job;
    std::string m_sha256;
    BurnImage m_base;
    // Each seat's serial number and Nc, once its image was given (the seeds are not kept).
    std::array<std::optional<std::uint64_t>, chip::kSeatCount> m_serials;
    std::array<std::string, chip::kSeatCount> m_ncs;
    std::array<std::string, chip::kSeatCount> m_notes;
    std::array<long long, chip::kSeatCount> m_rows{};             // 0: no row opened for the seat
    std::array<records::ChipState, chip::kSeatCount> m_states{};  // each row's last durable state
    std::string m_failure;
};

}  // namespace velmar
