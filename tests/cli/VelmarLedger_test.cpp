// The chip ledger seen from velmar's runs: a chip lost after its writes began keeps its row
// open (never "taken but not written"), and the next run of the job says how many chips
// are unfinished; a database that cannot be written refuses the run before any chip, and
// one removed in the middle of a station's run blows no fuse of a chip it cannot record.
#include "ChildProcess.h"
#include "PrivatePostgres.h"
#include "VelmarFixture.h"
#include "support/WaitFor.h"

#include <gmock/gmock.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;

class VelmarLedgerTest : public VelmarTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string master = dir.file("master.txt");
    std::string records = dir.file("records.sqlite");

    void SetUp() override
    {
        ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", kFactorySecureCode}).exitCode, 0);
    }

    ProcessResult gang(const std::string& seats, const std::string& mode) const
    {
        std::vector<std::string> arguments{"gang",  master,  "--secure-code", kFactorySecureCode, "--records",
                                           records, "--job", "lot-l",         "--seats",          seats};
        if (!mode.empty())
            arguments.push_back(mode);
        return velmar(arguments);
    }

    cli::json::Array unfinished() const
    {
        return velmarJson({"records", "unfinished", "--records", records, "--job", "lot-l"}, 0)
            .at("unfinished")
            .asArray();
    }
};

TEST_P(VelmarLedgerTest, ChipLostAfterItsWritesBeganStaysUnfinished)
{
    ASSERT_EQ(velmar({"gang", master, "--secure-code", kFactorySecureCode, "--records", records, "--job", "lot-l",
                      "--seats", "2", "--serial-start", "0C000000000000"})
                  .exitCode,
              0);
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "1", "lose-chip=40"}).exitCode, 0);
    const ProcessResult lost = gang("1", GetParam());
    EXPECT_NE(lost.exitCode, 0);
    EXPECT_THAT(lost.out, HasSubstr("velmar records unfinished"));

    const auto rows = unfinished();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("state").asString(), "writing");
    EXPECT_EQ(rows[0].at("seat").asNumber(), 1);
    EXPECT_EQ(rows[0].at("serial").asString(), "0c000000000001");

    const ProcessResult next = gang("3", GetParam());
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_THAT(next.err, HasSubstr("这个批次有未结束的芯片记录：1"));
}

INSTANTIATE_TEST_SUITE_P(SeatAfterSeatAndParallel, VelmarLedgerTest, ::testing::Values("", "--parallel"));

// A database that opens but cannot take a row, and one that goes away during a station.
class VelmarLedgerStoreTest : public VelmarTest {
protected:
    std::string master = dir.file("master.txt");
    std::string records = dir.file("records.sqlite");

    void SetUp() override
    {
        ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", kFactorySecureCode}).exitCode, 0);
    }

    // A parallel gang of seats 2 to 4 with fuses and serial numbers on database.
    ProcessResult fusingGang(const std::string& database) const
    {
        return velmar({"gang", master, "--secure-code", kFactorySecureCode, "--records", database, "--job", "lot9",
                       "--seats", "2,3,4", "--parallel", "--blow-fuses", "--yes", "--serial-start", "86000000000000"});
    }

    void expectUntouched(int seat) const
    {
        EXPECT_EQ(fuses(seat), 0x07) << seat;
        EXPECT_NE(configByte(seat, 0x19), 0x86) << seat << ": no number of the series written";
    }
};

TEST_F(VelmarLedgerStoreTest, ImmutableRecordsFileRefusesTheRunBeforeAnyChip)
{
    ASSERT_EQ(
        velmar({"gang", master, "--secure-code", kFactorySecureCode, "--records", records, "--seats", "1"}).exitCode,
        0);
    // chmod does not stop root; an immutable file stops everyone.
    if (std::system(("chattr +i '" + records + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr +i does not work on this file system: the immutable records file is not tried";
    const ProcessResult result = fusingGang(records);
    ASSERT_EQ(std::system(("chattr -i '" + records + "'").c_str()), 0);

    EXPECT_EQ(result.exitCode, 3) << result.out << result.err;
    EXPECT_THAT(result.err, HasSubstr("记录数据库出错"));
    for (int seat = 2; seat <= 4; ++seat)
        expectUntouched(seat);
}

TEST_F(VelmarLedgerStoreTest, ReadOnlyPostgresDatabaseRefusesTheRunBeforeAnyChip)
{
    const std::string database = freshPostgresDatabase();
    ASSERT_EQ(
        velmar({"gang", master, "--secure-code", kFactorySecureCode, "--records", database, "--seats", "1"}).exitCode,
        0);
    // Every later session of that database may read and not write.
    PGconn* conn = PQconnectdb(database.c_str());
    PGresult* altered = PQexec(conn, "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET "
                                     "default_transaction_read_only = on', current_database()); END $$");
    const bool readOnly = PQresultStatus(altered) == PGRES_COMMAND_OK;
    PQclear(altered);
    PQfinish(conn);
    ASSERT_TRUE(readOnly);

    const ProcessResult result = fusingGang(database);
    EXPECT_EQ(result.exitCode, 3) << result.out << result.err;
    EXPECT_THAT(result.err, HasSubstr("read-only"));
    for (int seat = 2; seat <= 4; ++seat)
        expectUntouched(seat);
}

// The station at the hardware's pace; its SQLite file removed once the first chip's writes
// began. SQLite refuses to write a file removed under it, so no later step of any chip can
// be made durable: no fuse is blown, and every chip is named.
TEST_F(VelmarLedgerStoreTest, RecordsFileRemovedDuringAStationBlowsNoFuseAndNamesEveryChip)
{
    const std::string output = dir.file("station.txt");
    ChildProcess station;
    ASSERT_TRUE(station.start(VELMAR_EXECUTABLE,
                              {"--reader", "sim:" + simFolder + "?timing=real", "station", master, "--program-seated",
                               "--seats", "all", "--blow-fuses", "--yes", "--secure-code", kFactorySecureCode,
                               "--records", records, "--job", "lot9", "--serial-start", "86000000000000"},
                              output));
    const std::string untouched = readFile(simFolder + "/seat1.chip");
    ASSERT_TRUE(waitFor([&] { return readFile(simFolder + "/seat1.chip") != untouched; }));
    ASSERT_EQ(std::remove(records.c_str()), 0);
    // The station takes no chip after a record it could not keep, and ends by itself.
    const auto exitCode = station.waitForExit(120000);
    ASSERT_TRUE(exitCode.has_value());
    const std::string said = readFile(output);
    EXPECT_THAT(*exitCode, ::testing::AnyOf(3, 5)) << said;
    EXPECT_THAT(said, HasSubstr("记录数据库出错"));
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(fuses(seat), 0x07) << seat << ": fused without its row\n" << said;
        // A chip that carries a number of the series is named with it.
        if (configByte(seat, 0x19) == 0x86) {
            EXPECT_THAT(said, HasSubstr("座子 " + std::to_string(seat) + "，编号 86")) << said;
        }
    }
}
