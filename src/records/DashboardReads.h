// The statements behind the record store's dashboard reads, on either database. Each is one
// SELECT that counts in the database, so that its answer stays small however many rows there are.
#pragma once

#include "records/RecordStore.h"
#include "records/SqlConnection.h"

#include <optional>
#include <vector>

namespace velmar::records {

std::vector<JobTally> selectJobTallies(SqlConnection& sql, std::optional<long long> since);
std::vector<SeatTally> selectSeatTallies(SqlConnection& sql, const RecordFilter& filter);
std::vector<ReasonTally> selectFailureReasons(SqlConnection& sql, const RecordFilter& filter);

}  // namespace velmar::records
