// Every programming command refuses a chip whose type differs from the burn file's answer to
// reset before anything reaches it: its answer to reset, attempts counter and fuses stay as
// they were. The master is read from an AT88SC0104.
#include "VelmarFixture.h"

#include <gmock/gmock.h>

#include <array>

using namespace velmar;
using namespace velmar::test;
using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {
constexpr int kAttemptsCounter = 0xE8;  // write password 7's attempts counter

struct ProgrammingPath {
    const char* name;
    std::vector<std::string> arguments;  // after the master; they program seats 2 and 3
};

const std::array<ProgrammingPath, 3> kPaths{{
    {.name = "gang", .arguments = {"gang", "--seats", "2,3", "--blow-fuses", "--yes"}},
    {.name = "gang --parallel", .arguments = {"gang", "--seats", "2,3", "--blow-fuses", "--yes", "--parallel"}},
    {.name = "write", .arguments = {"write", "--seat", "2"}},
}};

std::array<std::uint8_t, 8> answerToReset(const sim::SeatState& state)
{
    std::array<std::uint8_t, 8> atr{};
    std::copy_n(state.chip->config().begin(), atr.size(), atr.begin());
    return atr;
}
}  // namespace

class VelmarChipTypeTest : public VelmarMasterTest {
protected:
    void seatChip(int seat, const std::string& type) const
    {
        ASSERT_EQ(velmar({"sim", "remove", "--seat", std::to_string(seat)}).exitCode, 0);
        ASSERT_EQ(velmar({"sim", "insert", "--seat", std::to_string(seat), "--type", type}).exitCode, 0);
    }

    ProcessResult run(const ProgrammingPath& path) const
    {
        std::vector<std::string> arguments{path.arguments.front(), master};
        arguments.insert(arguments.end(), path.arguments.begin() + 1, path.arguments.end());
        return velmar(arguments, {{"VELMAR_SECURE_CODE", kFactorySecureCode}});
    }
};

// The case: an AT88SC1616 and an AT88SC25616 in seats 2 and 3.
TEST_F(VelmarChipTypeTest, OtherTypesAreRefusedUntouchedOnEveryPath)
{
    for (const ProgrammingPath& path : kPaths) {
        SCOPED_TRACE(path.name);
        seatChip(2, "AT88SC1616");
        seatChip(3, "AT88SC25616");
        const auto before2 = seatState(2);
        const auto before3 = seatState(3);

        const ProcessResult result = run(path);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_THAT(result.out + result.err, AllOf(HasSubstr("AT88SC1616"), HasSubstr("AT88SC0104")));
        for (const auto& [seat, before] : {std::pair{2, before2}, std::pair{3, before3}}) {
            const auto after = seatState(seat);
            EXPECT_EQ(answerToReset(after), answerToReset(before)) << seat;
            EXPECT_EQ(after.chip->config()[kAttemptsCounter], before.chip->config()[kAttemptsCounter]) << seat;
            EXPECT_EQ(after.chip->fuses(), before.chip->fuses()) << seat;
            EXPECT_EQ(after.chip->config()[0x0C], before.chip->config()[0x0C]) << seat;
        }
    }
}

TEST_F(VelmarChipTypeTest, TheFilesOwnTypeIsProgrammedOnEveryPath)
{
    for (const ProgrammingPath& path : kPaths) {
        SCOPED_TRACE(path.name);
        seatChip(2, "AT88SC0104");
        seatChip(3, "AT88SC0104");
        const ProcessResult result = run(path);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(configByte(2, 0x0C), 0xC0);
    }
}
