// velmar's face of production: its options (--job, --records, --station, --serial-start,
// --serial-step, --diversify, --log) turned into the job that the shared opener opens before
// any chip is touched. Any problem is a CommandError then, never halfway through a run.
#pragma once

#include "cli/Command.h"
#include "production/DefinedJob.h"
#include "production/ProductionJob.h"
#include "records/ChipRecord.h"
#include "station/ChipLog.h"
#include "station/ChipRecorder.h"

#include <memory>
#include <string>

namespace velmar::cli {

// --serial-start HEX14 as a number; nothing when not given. Throws CommandError for a value
// that is no serial number.
std::optional<std::uint64_t> serialStartOption(const Invocation& call);
// --serial-step N, 1 when not given. Throws CommandError for a bad step, or a step given
// without a start (hasStart).
std::uint64_t serialStepOption(const Invocation& call, bool hasStart);

// For velmar write: the database, job and station. The job is --job, else the burn file's name.
// Each opening checks that the database can be written, tells of a records file it created
// and warns of the job's chips whose rows never closed.
production::ProductionJob prepareRecords(CommandContext& context, const std::string& burnFilePath);

// The job a gang or station run works on (--job, else the burn file's name) and its options:
// a job defined in the record database takes them from its definition, each one given
// checked against it; any other job takes them as given (--user-zones, --blow-fuses,
// --serial-start/--serial-step, --diversify). Throws CommandError before anything is written:
// a burn file or an option that contradicts the definition, a job defined only in another
// database.
struct JobPlan {
    std::string job{};
    production::RunOptions options{};
    std::optional<records::JobDefinition> definition{};
};
JobPlan planJob(CommandContext& context, const std::string& burnFilePath, const std::string& sha);

// For velmar gang and station: also the serial series (the plan's, or the job's own) and the
// master keys. Tells of a series it continues. command ("gang", "station") is what the
// database's write probe is like. A job whose quota is filled already is refused
// (exitcode::kQuotaReached).
production::ProductionJob prepareProduction(CommandContext& context, const JobPlan& plan, const std::string& command);

// Appends the record; throws CommandError when the database cannot take it.
void appendRecord(production::ProductionJob& job, const records::ChipRecord& record);

// Names every chip that ended without its log line or its database record, with the
// recorder's errors: a CommandError with exitcode::kUnwitnessed. Nothing when there is none.
void throwIfUnwitnessed(const station::ChipRecorder& records);

// The log that --log names, or one that logs nothing when the option is absent; a torn last
// line is warned of on out. Throws CommandError (bad usage) when it cannot be opened.
std::unique_ptr<station::ChipLog> openChipLogFor(const Invocation& call, Output& out);

}  // namespace velmar::cli
