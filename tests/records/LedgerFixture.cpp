/*
 * Gives each parameterized case a database of its own and builds sample rows for it. SetUp settles
 * location before the test body runs, and open() and connect() both read that one string, so the
 * store and the test's own connection meet in the same database. The trigger pair uses connect()
 * to change how the store's inserts end.
 */
#include "LedgerFixture.h"

namespace velmar::test {

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

void LedgerTest::SetUp()
{
    location = GetParam() == Backend::Sqlite ? dir.file("records.sqlite") : freshPostgresDatabase();
}

std::unique_ptr<records::SqlConnection> LedgerTest::connect() const
{
    return GetParam() == Backend::Sqlite ? records::openSqlite(location, false) : records::openPostgres(location);
}

// The trigger hangs on velmar_chips, so the store must have created its tables before this runs.
void LedgerTest::refuseNewRows() const
{
    auto sql = connect();
    if (GetParam() == Backend::Sqlite) {
        sql->query("CREATE TRIGGER velmar_test_refuse BEFORE INSERT ON velmar_chips BEGIN "
                   "SELECT RAISE(ABORT, 'refused by the test'); END");
        return;
    }
    // PostgreSQL triggers can only call a function, so it comes first. OR REPLACE allows another
    // round, since acceptNewRows leaves the function behind.
    sql->query("CREATE OR REPLACE FUNCTION velmar_test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
               "$body$ BEGIN RAISE EXCEPTION 'refused by the test'; END $body$");
    sql->query("CREATE TRIGGER velmar_test_refuse BEFORE INSERT ON velmar_chips FOR EACH ROW "
               "EXECUTE FUNCTION velmar_test_refuse()");
}

void LedgerTest::acceptNewRows() const
{
    // PostgreSQL names triggers per table, hence its ON clause.
    connect()->query(GetParam() == Backend::Sqlite ? "DROP TRIGGER velmar_test_refuse"
                                                   : "DROP TRIGGER velmar_test_refuse ON velmar_chips");
}

records::ChipStart chipStart(int seat, bool takeSerial, const std::string& job)
{
    records::ChipStart start;
    start.job = job;
    start.station = "station-a";
    start.seat = seat;
    start.reader = "sim";
    start.command = "station";
    start.burnFileSha256 = std::string(64, 'b');
    start.takeSerial = takeSerial;
    start.fileNc = "00000000000001";
    return start;
}

records::ChipRecord record(const std::string& job, int seat, bool passed, long long time)
{
    records::ChipRecord r;
    r.time = time;
    r.station = "station-a";
    r.seat = seat;
    r.reader = "sim";
    r.command = "gang";
    r.job = job;
    r.burnFileSha256 = std::string(64, 'a');
    r.nc = "00000000000001";
    r.passed = passed;
    r.reason = passed ? "" : "校验错误";
    return r;
}

}  // namespace velmar::test
