// The chip ledger seen from velmar's runs: a chip lost after its writes began keeps its row
// open (never "taken but not written"), and the next run of the job says how many chips
// are unfinished.
#include "VelmarFixture.h"

#include <gmock/gmock.h>

using namespace velmar;
using namespace velmar::test;
using ::testing::HasSubstr;
using ::testing::Not;

class VelmarLedgerTest : public VelmarTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string master = dir.file("master.txt");
    std::string records = dir.file("records.sqlite");

    void SetUp() override { ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", kFactorySecureCode}).exitCode, 0); }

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
    EXPECT_THAT(lost.out, Not(HasSubstr("0c000000000001")));  // never said to be spent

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
