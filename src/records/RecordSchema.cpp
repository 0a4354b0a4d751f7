#include "records/RecordSchema.h"

#include "common/Placeholders.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"

#include <string>

namespace velmar::records {

namespace {
// The tables as they were before versions were kept; IF NOT EXISTS, so that a database of
// that time goes through this step unchanged.
void createFirstTables(SqlConnection& sql)
{
    sql.query("CREATE TABLE IF NOT EXISTS velmar_jobs (name TEXT PRIMARY KEY, serial_start BIGINT NOT NULL, "
              "serial_step BIGINT NOT NULL, serial_next BIGINT NOT NULL)");
    sql.query("CREATE TABLE IF NOT EXISTS velmar_serials (job TEXT NOT NULL, serial BIGINT NOT NULL, "
              "station TEXT NOT NULL, time BIGINT NOT NULL, PRIMARY KEY (job, serial))");
    sql.query("CREATE TABLE IF NOT EXISTS velmar_chips (id " + std::string(sql.autoIdColumn()) +
              ", time BIGINT NOT NULL, station TEXT NOT NULL, seat INTEGER NOT NULL, reader TEXT NOT NULL, "
              "command TEXT NOT NULL, job TEXT NOT NULL, burn_file_sha256 TEXT NOT NULL, nc TEXT, "
              "lot_history_code TEXT, result TEXT NOT NULL, reason TEXT NOT NULL)");
    sql.query("CREATE INDEX IF NOT EXISTS velmar_chips_job_time ON velmar_chips (job, time)");
}

// Each chip record becomes a ledger row: its result is its state (a record of the first
// tables passed or failed, both closed states), time is the last change and opened the
// first, serial the number taken for it, planned_nc the Nc it is to get (nc only holds it
// once it reached the chip), run the process run that opened it.
void addLedger(SqlConnection& sql)
{
    sql.query("ALTER TABLE velmar_chips RENAME COLUMN result TO state");
    sql.query("ALTER TABLE velmar_chips ADD COLUMN opened BIGINT");
    sql.query("ALTER TABLE velmar_chips ADD COLUMN serial BIGINT");
    sql.query("ALTER TABLE velmar_chips ADD COLUMN planned_nc TEXT");
    sql.query("ALTER TABLE velmar_chips ADD COLUMN run TEXT");
    sql.query("UPDATE velmar_chips SET opened = time, planned_nc = nc");
    sql.query("CREATE UNIQUE INDEX velmar_chips_job_serial ON velmar_chips (job, serial) WHERE serial IS NOT NULL");
    sql.query("CREATE INDEX velmar_chips_state ON velmar_chips (state)");
}

// Each row names the master keys its seeds were derived from by their fingerprint ('' for
// none); the rows before it hold NULL: not known.
void addKeySet(SqlConnection& sql)
{
    sql.query("ALTER TABLE velmar_chips ADD COLUMN key_set TEXT");
}

// Jobs defined once for every station (velmar job create), in a table of their own: a row of
// velmar_jobs is made by a job's first run and always holds a series, while a definition may
// have none; and a definition's columns are NOT NULL where SQLite could not add them so.
void addJobDefinitions(SqlConnection& sql)
{
    sql.query("CREATE TABLE velmar_job_definitions (name TEXT PRIMARY KEY, burn_file_sha256 TEXT NOT NULL, "
              "user_zones INTEGER NOT NULL, blow_fuses INTEGER NOT NULL, serial_start BIGINT, "
              "serial_step BIGINT NOT NULL, key_source TEXT, quota BIGINT, created_by TEXT NOT NULL, "
              "created_at BIGINT NOT NULL)");
}

// Each closed row joins its job's hash chain (RecordChain.h): its link number, the previous
// link's hash and its own. velmar_job_chains keeps where each job's chain ends and when and by
// whom the job was closed; velmar_chain_origin the last row stored before chains, so that the
// rows up to it are told apart as the unchained prefix.
void addHashChain(SqlConnection& sql)
{
    sql.query("ALTER TABLE velmar_chips ADD COLUMN chain_seq BIGINT");
    sql.query("ALTER TABLE velmar_chips ADD COLUMN chain_prev TEXT");
    sql.query("ALTER TABLE velmar_chips ADD COLUMN chain_hash TEXT");
    sql.query(
        "CREATE UNIQUE INDEX velmar_chips_job_chain ON velmar_chips (job, chain_seq) WHERE chain_seq IS NOT NULL");
    sql.query("CREATE TABLE velmar_job_chains (job TEXT PRIMARY KEY, length BIGINT NOT NULL, head TEXT NOT NULL, "
              "closed_at BIGINT, closed_by TEXT)");
    sql.query("CREATE TABLE velmar_chain_origin (last_unchained_id BIGINT NOT NULL)");
    sql.query("INSERT INTO velmar_chain_origin (last_unchained_id) SELECT COALESCE(MAX(id), 0) FROM velmar_chips");
}

// Each row's reason as codes with their arguments (ReasonCodes.h), read in the reader's
// language; the rows before it hold NULL and show their reason text.
void addReasonCodes(SqlConnection& sql)
{
    sql.query("ALTER TABLE velmar_chips ADD COLUMN reason_codes TEXT");
}

// Indexes for the reading commands: on time, for records list --since and its order; and one
// holding each row's job, seat and state, from which records stats counts without reading
// the rows.
void addQueryIndexes(SqlConnection& sql)
{
    sql.query("CREATE INDEX velmar_chips_time ON velmar_chips (time, id)");
    sql.query("CREATE INDEX velmar_chips_job_seat_state ON velmar_chips (job, seat, state)");
}

// Step n brings version n - 1 to version n.
constexpr void (*kSteps[kSchemaVersion])(SqlConnection&) = {
    &createFirstTables, &addLedger, &addKeySet, &addJobDefinitions, &addHashChain, &addReasonCodes, &addQueryIndexes};

void refuseNewer(int version)
{
    if (version > kSchemaVersion)
        throw RecordStoreError(msg::kRecordsNewerSchema.str() + std::to_string(version));
}
}  // namespace

void bringSchemaUpToDate(SqlConnection& sql)
{
    int version = sql.schemaVersion();
    refuseNewer(version);
    if (version == kSchemaVersion)
        return;
    WriteTransaction transaction(sql);
    // Another process may have done it while this one waited for the lock.
    version = sql.schemaVersion();
    refuseNewer(version);
    for (int step = version; step < kSchemaVersion; ++step)
        kSteps[step](sql);
    sql.setSchemaVersion(kSchemaVersion);
    transaction.commit();
}

void requireCurrentSchema(SqlConnection& sql)
{
    const int version = sql.schemaVersion();
    refuseNewer(version);
    if (version < kSchemaVersion)
        throw RecordStoreError(fillPlaceholders(msg::kRecordsOlderSchema.view(),
                                                {std::to_string(version), std::to_string(kSchemaVersion)}));
}

}  // namespace velmar::records
