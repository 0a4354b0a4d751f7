// The record store's tables, and the steps that bring a database of any earlier shape up to
// the present one.
#pragma once

#include "records/SqlConnection.h"

namespace velmar::records {

// 1: jobs, serial numbers given out, and one record per chip once its seat ended.
// 2: the chip ledger: each chip's row from the moment its number is taken, in states.
// 3: each row's key set fingerprint.
// 4: job definitions.
// 5: the records' hash chain, and closed jobs.
// 6: each row's reason as codes.
// 7: indexes on time, and on job, seat and state.
inline constexpr int kSchemaVersion = 7;

// Creates the tables, or migrates older ones in place, in one write transaction; a database
// already up to date is only read. Throws RecordStoreError, also for a database made by a
// newer version of this program.
void bringSchemaUpToDate(SqlConnection& sql);

// For a reader, which never writes: throws RecordStoreError for a database whose tables are
// older or newer than this program's, or that has none.
void requireCurrentSchema(SqlConnection& sql);

}  // namespace velmar::records
