// The statements of the records' hash chain and of closing a job, run inside the record
// store's transactions on either database.
#pragma once

#include "records/RecordStore.h"
#include "records/SqlConnection.h"

#include <optional>
#include <string>

namespace velmar::records {

// Adds a closed row to its job's chain: the next link after the job's recorded end, which
// moves to it. Inside the caller's write transaction.
void linkRow(SqlConnection& sql, long long id);

// Throws JobClosedError when the job is closed.
void refuseIfClosed(SqlConnection& sql, const std::string& job);

std::optional<JobClosure> closureOf(SqlConnection& sql, const std::string& job);

// Marks the job closed; inside the caller's write transaction.
void markClosed(SqlConnection& sql, const std::string& job, const JobClosure& closure);

JobChain readChain(SqlConnection& sql, const std::string& job);

}  // namespace velmar::records
