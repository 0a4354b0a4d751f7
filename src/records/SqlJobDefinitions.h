// The statements of job definitions and quotas, for the SQL record store: each runs inside
// the caller's transaction on either database.
#pragma once

#include "records/JobDefinition.h"
#include "records/SqlConnection.h"

#include <optional>
#include <string>
#include <vector>

namespace velmar::records {

// Inside a write transaction; throws JobAlreadyDefined when the name has a definition.
void insertJobDefinition(SqlConnection& sql, const JobDefinition& definition);

// lockRow: inside a write transaction, the row stays locked until it ends.
std::optional<JobDefinition> selectJobDefinition(SqlConnection& sql, const std::string& job, bool lockRow = false);
std::vector<JobDefinition> selectJobDefinitions(SqlConnection& sql);
JobProgress selectJobProgress(SqlConnection& sql, const std::string& job);

// The job's definition in an SQLite file, read without changing the file (its tables are
// not brought up to date): nothing when the file, its table of definitions or the job's row
// does not exist. Throws RecordStoreError.
std::optional<JobDefinition> peekJobDefinition(const std::string& sqliteFile, const std::string& job);

// Inside the write transaction that opens a chip's row: throws SerialSeriesError
// (QuotaReached) when the job's passed chips and those at work make its quota already.
void refuseOverQuota(SqlConnection& sql, const std::string& job);

}  // namespace velmar::records
