// velmar's face of production: its options (--job, --records, --station, --serial-start,
// --serial-step, --diversify, --log) turned into the job that the shared opener opens before
// any chip is touched. Any problem is a CommandError then, never halfway through a run.
#pragma once

#include "cli/Command.h"
#include "production/ProductionJob.h"
#include "records/ChipRecord.h"
#include "station/ChipLog.h"
#include "station/ChipRecorder.h"

#include <memory>
#include <string>

namespace velmar::cli {

// For velmar write: the database, job and station. The job is --job, else the burn file's name.
// Each opening checks that the database can be written, tells of a records file it created
// and warns of the job's chips whose rows never closed.
production::ProductionJob prepareRecords(CommandContext& context, const std::string& burnFilePath);

// For velmar gang and station: also the serial series (--serial-start/--serial-step, or the
// job's own) and the master keys of --diversify. Tells of a series it continues. command
// ("gang", "station") is what the database's write probe is like.
production::ProductionJob prepareProduction(CommandContext& context, const std::string& burnFilePath,
                                            const std::string& command);

// Appends the record; throws CommandError when the database cannot take it.
void appendRecord(production::ProductionJob& job, const records::ChipRecord& record);

// Names every chip that ended without its log line or its database record, with the
// recorder's errors: a CommandError with exitcode::kUnwitnessed. Nothing when there is none.
void throwIfUnwitnessed(const station::ChipRecorder& records);

// The log that --log names, or one that logs nothing when the option is absent; a torn last
// line is warned of on out. Throws CommandError (bad usage) when it cannot be opened.
std::unique_ptr<station::ChipLog> openChipLogFor(const Invocation& call, Output& out);

}  // namespace velmar::cli
