// velmar sim ... run as a process: the simulated seats listed, chips inserted, removed and reset in the state folder.
#include "VelmarFixture.h"

using namespace velmar;
using namespace velmar::test;

TEST_F(VelmarTest, SimListShowsFreshSeatsOfANewFolder)
{
    const auto document = velmarJson({"sim", "list"}, 0);
    const auto& seats = document.at("seats").asArray();
    ASSERT_EQ(seats.size(), 4u);
    for (const auto& seat : seats) {
        EXPECT_EQ(seat.at("type").asString(), "AT88SC0104");
        EXPECT_EQ(seat.at("fuses").asString(), "07");
        EXPECT_EQ(seat.at("secureCodeCounter").asString(), "ff");
    }
    const ProcessResult text = velmar({"sim", "list"});
    EXPECT_EQ(linesOf(text.out).at(0), "座子1：AT88SC0104  熔丝=07  写密码7计数器=ff  故障=none");
}

TEST_F(VelmarTest, SimRemoveInsertAndReset)
{
    EXPECT_EQ(velmar({"sim", "remove", "--seat", "3"}).exitCode, 0);
    EXPECT_FALSE(seatState(3).chip.has_value());
    EXPECT_TRUE(seatState(2).chip.has_value());
    EXPECT_EQ(velmar({"read", "--seat", "3"}).exitCode, 3);

    // An occupied seat must be emptied first: a programmed chip is never replaced silently.
    const ProcessResult occupied = velmar({"sim", "insert", "--seat", "2", "--type", "AT88SC6416"});
    EXPECT_EQ(occupied.exitCode, 2);
    EXPECT_EQ(seatState(2).chip->type().name, "AT88SC0104");

    const auto inserted = velmarJson({"sim", "insert", "--seat", "3", "--type", "AT88SC6416"}, 0);
    EXPECT_EQ(inserted.at("type").asString(), "AT88SC6416");
    const auto chip = *seatState(3).chip;
    EXPECT_EQ(chip.type().name, "AT88SC6416");
    EXPECT_EQ(chip.config()[0xE9], 0xF7);  // the type's factory secure code
    EXPECT_EQ(velmarJson({"detect"}, 0).at("seats").asArray()[2].at("type").asString(), "AT88SC6416");

    setConfigByte(1, 0x20, 0x00);
    EXPECT_EQ(velmar({"sim", "reset"}).exitCode, 0);
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(seatState(seat).chip->type().name, "AT88SC0104") << seat;
    EXPECT_EQ(configByte(1, 0x20), 0xFF);
}

TEST_F(VelmarTest, SimInsertWithItsOwnSecureCode)
{
    ASSERT_EQ(velmar({"sim", "remove", "--seat", "4"}).exitCode, 0);
    const ProcessResult inserted =
        velmar({"sim", "insert", "--seat", "4", "--type", "AT88SC0104", "--secure-code", "-"},
               {{"VELMAR_SECURE_CODE", "A1B2C3"}});
    EXPECT_EQ(inserted.exitCode, 0) << inserted.err;
    EXPECT_EQ(configByte(4, 0xE9), 0xA1);
    EXPECT_EQ(configByte(4, 0xEB), 0xC3);
    EXPECT_EQ(velmar({"read", "--seat", "4", "--secure-code", kFactorySecureCode}).exitCode, 4);
    EXPECT_EQ(velmar({"read", "--seat", "4", "--secure-code", "a1b2c3"}).exitCode, 0);
}

TEST_F(VelmarTest, SimCommandsNeedTheSimulatedReader)
{
    const ProcessResult result = velmarBare({"--reader", "pcsc", "sim", "list"});
    EXPECT_EQ(result.exitCode, 2);
}
