// What velmar needs to give each chip its identity and keep its record, settled before any
// chip is touched: the record database, the job, the station, the job's serial series and
// the master keys. Any problem is a CommandError then, never halfway through a run.
#pragma once

#include "cli/Command.h"
#include "production/MasterKeyFile.h"
#include "records/RecordStore.h"

#include <memory>
#include <optional>
#include <string>

namespace velmar::cli {

struct Production {
    std::unique_ptr<records::RecordStore> store;
    std::string job;                                // --job, else the burn file's name
    std::string station;
    std::string reader;
    bool serials = false;                           // the job has a serial series
    std::unique_ptr<production::MasterKeys> keys;   // --diversify, else none

    // Appends the record; throws CommandError when the database cannot take it.
    void record(records::ChipRecord entry);
};

// For velmar write: the database, job and station.
Production prepareRecords(CommandContext& context, const std::string& burnFilePath);

// For velmar gang: also --serial-start/--serial-step (or the job's series) and --diversify.
Production prepareProduction(CommandContext& context, const std::string& burnFilePath);

}  // namespace velmar::cli
