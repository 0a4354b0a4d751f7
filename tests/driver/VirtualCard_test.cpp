// The virtual card behind velmar-vcard: vpcd's controls, commands in their raw T=0 form,
// the chip kept in the simulated reader's seat file, and the frames on the link.
#include "driver/sim/SeatStateFile.h"
#include "driver/sim/SimulatedTransport.h"
#include "driver/vpcd/VirtualCard.h"
#include "driver/vpcd/VpcdLink.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/socket.h>
#include <unistd.h>

using namespace velmar;
using velmar::test::TempDir;
using velmar::vpcd::VirtualCard;
using Bytes = std::vector<std::uint8_t>;

namespace {
const chip::ChipType& kType = chip::kChipTypes[0];
const Bytes kAtr(kType.answerToReset.begin(), kType.answerToReset.end());

struct VirtualCardTest : ::testing::Test {
    TempDir dir;
    std::string file = dir.file("seat3.chip");

    // A failed load is recorded and a fresh chip returned in its place, so the test can run on
    // without testing an empty optional. Nothing has been written to the path for that stand-by
    // card.
    VirtualCard load(const std::string& path)
    {
        std::string error;
        auto card = VirtualCard::load(path, kType, error);
        EXPECT_TRUE(card) << error;
        return card ? std::move(*card) : VirtualCard(sim::EmulatedChip(kType), path);
    }

    // Parses the file again instead of asking the card, so a change that was made only in memory
    // does not pass.
    sim::EmulatedChip chipInFile(const std::string& path)
    {
        sim::SeatState state;
        std::string error;
        EXPECT_TRUE(sim::parseSeatState(test::readFile(path), state, &error)) << error;
        return state.chip ? *state.chip : sim::EmulatedChip(kType);
    }
};

// A payload of a single byte is a control, not a command. Controls that call for no answer give
// nullopt, which is different from an empty answer.
std::optional<Bytes> control(VirtualCard& card, std::uint8_t byte)
{
    const Bytes payload{byte};
    return card.answer(payload);
}
}  // namespace

TEST_F(VirtualCardTest, ServesTheSimulatedReadersOwnChip)
{
    // The same file the simulated reader keeps its seat in.
    sim::SimulatedTransport simulated(dir.path());
    ASSERT_TRUE(simulated.load(nullptr));
    simulated.seat(3).chip.emplace(chip::kChipTypes[5]);
    simulated.seat(3).chip->config()[0x19] = 0x42;
    ASSERT_TRUE(simulated.save(3, nullptr));

    // The load asks for kChipTypes[0], but the file holds another type. What is in the file wins;
    // the type passed in serves only for a new file.
    VirtualCard card = load(simulated.seatFile(3));
    EXPECT_EQ(card.chip().type().name, "AT88SC3216");
    EXPECT_EQ(card.chip().config(), simulated.seat(3).chip->config());
}

TEST_F(VirtualCardTest, MakesAFreshChipWhenTheFileIsNewAndRefusesFilesWithoutOne)
{
    std::string error;
    auto fresh = VirtualCard::load(file, chip::kChipTypes[3], error);
    ASSERT_TRUE(fresh) << error;
    // No command has been sent, so the load itself must have created the file. The seat number in
    // it agrees with the file's name, seat3.chip.
    EXPECT_EQ(chipInFile(file).type().name, "AT88SC0808");
    EXPECT_NE(test::readFile(file).find("seat 3"), std::string::npos);

    // A well-formed file for an empty seat. It exists, so it must not be filled with a fresh chip:
    // the load fails and says why.
    test::writeFile(dir.file("empty.chip"), sim::formatSeatState(sim::SeatState{}, 1));
    EXPECT_FALSE(VirtualCard::load(dir.file("empty.chip"), kType, error));
    EXPECT_NE(error.find("no chip"), std::string::npos);
    test::writeFile(dir.file("broken.chip"), "fuses 07\n");
    EXPECT_FALSE(VirtualCard::load(dir.file("broken.chip"), kType, error));
    EXPECT_NE(error.find("broken.chip"), std::string::npos);
}

TEST_F(VirtualCardTest, ControlsPowerTheChipAndTheAnswerToResetPowersNothing)
{
    VirtualCard card = load(file);
    const Bytes readAtr{0x00, 0xB6, 0x00, 0x00, 0x08};
    // The answer to reset is given while the chip has no power, and the command after it still
    // gets 6F 00, so asking has not switched anything on.
    EXPECT_EQ(control(card, vpcd::control::kAnswerToReset), kAtr);
    EXPECT_EQ(card.answer(readAtr), (Bytes{0x6F, 0x00}));

    EXPECT_EQ(control(card, vpcd::control::kPowerOn), std::nullopt);
    Bytes expected = kAtr;
    expected.insert(expected.end(), {0x90, 0x00});
    EXPECT_EQ(card.answer(readAtr), expected);

    EXPECT_EQ(control(card, vpcd::control::kReset), std::nullopt);
    EXPECT_TRUE(card.chip().powered());
    EXPECT_EQ(control(card, vpcd::control::kPowerOff), std::nullopt);
    EXPECT_FALSE(card.chip().powered());
    // A control byte that is not known gets no answer and does not end the card; it leaves a
    // warning to be fetched.
    EXPECT_EQ(control(card, 0x03), std::nullopt);
    EXPECT_FALSE(card.takeWarning().empty());
}

TEST_F(VirtualCardTest, CommandsArriveInTheirRawT0FormAndChangesAreKept)
{
    VirtualCard card = load(file);
    control(card, vpcd::control::kPowerOn);
    // The rows share one powered card and build on each other: the code in the first opens the
    // write in the second, and the third reads what the second wrote.
    const struct {
        Bytes command;
        Bytes answer;
    } cases[] = {
        {{0x00, 0xBA, 0x07, 0x00, 0x03, 0xDD, 0x42, 0x97}, {0x90, 0x00}},  // the secure code opens the writes
        {{0x00, 0xB4, 0x00, 0x19, 0x02, 0xAB, 0xCD}, {0x90, 0x00}},        // write: P3 is the data's length
        {{0x00, 0xB6, 0x00, 0x19, 0x02}, {0xAB, 0xCD, 0x90, 0x00}},        // read: P3 is the length expected
        {{0x00, 0xB4, 0x01, 0x06}, {0x90, 0x00}},                          // four bytes: P3 = 0
        {{0x00, 0xB6, 0x00}, {0x67, 0x00}},                                // no whole header
        {{0x00, 0xB4, 0x00, 0x19, 0x03, 0xAB}, {0x67, 0x00}},  // data shorter than P3: the chip's own refusal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.command));
        EXPECT_EQ(card.answer(c.command), c.answer);
    }
    const sim::EmulatedChip kept = chipInFile(file);
    EXPECT_EQ(kept.config()[0x19], 0xAB);
    EXPECT_EQ(kept.config()[0x1A], 0xCD);
    // The fourth row sent 06, which is 07 with the lowest bit cleared, so that fuse must be blown
    // in the file too.
    EXPECT_EQ(kept.fuses() & 0x01, 0x00);
}

TEST_F(VirtualCardTest, AChangeThatCannotBeKeptIsReportedAsAMemoryFailure)
{
    std::filesystem::create_directory(dir.file("gone"));
    VirtualCard card = load(dir.file("gone/seat1.chip"));
    control(card, vpcd::control::kPowerOn);
    const Bytes secureCode{0x00, 0xBA, 0x07, 0x00, 0x03, 0xDD, 0x42, 0x97};
    // Done while the folder still exists. With the code accepted, the failure below can only come
    // from the file that can no longer be written.
    ASSERT_EQ(card.answer(secureCode), (Bytes{0x90, 0x00}));
    std::filesystem::remove_all(dir.file("gone"));
    const Bytes write{0x00, 0xB4, 0x00, 0x19, 0x01, 0x11};
    // 65 81 is the ISO 7816 status for a memory failure. Answering 90 00 would tell the host that
    // a change is kept when it is not.
    EXPECT_EQ(card.answer(write), (Bytes{0x65, 0x81}));
    EXPECT_NE(card.takeWarning().find("cannot keep the chip"), std::string::npos);
}

TEST_F(VirtualCardTest, TheLinkFramesAnswersAndEndsWhenVpcdGoesOrAStopComes)
{
    VirtualCard card = load(file);
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // vpcd's side: power on, read the whole configuration (P3 = 0, 258 bytes back), go away.
    const Bytes frames{0x00, 0x01, 0x01, 0x00, 0x05, 0x00, 0xB6, 0x00, 0x00, 0x00};
    ASSERT_EQ(::write(sockets[1], frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));
    ::shutdown(sockets[1], SHUT_WR);
    // Has to exist before the raise further down, since the default action of SIGTERM would end
    // the test program.
    const vpcd::StopSignal stop;
    std::vector<std::string> said;
    // Runs in this thread and returns because the other side has closed its sending half: both
    // waiting frames are served, then the end of the stream is seen as Lost.
    EXPECT_EQ(vpcd::serveCard(sockets[0], stop, card, [&](const std::string& text) { said.push_back(text); }),
              vpcd::LinkEnd::Lost);
    EXPECT_FALSE(card.chip().powered());
    Bytes answer(300);
    const ssize_t got = ::read(sockets[1], answer.data(), answer.size());
    // Two length bytes, 256 bytes of data and two status bytes. The buffer is larger than that, so
    // surplus bytes would be noticed.
    ASSERT_EQ(got, 260);
    // 01 02 is 258, the payload's length. The data starts at index 2 and the status at 2 + 256 =
    // 258.
    EXPECT_EQ(answer[0], 0x01);
    EXPECT_EQ(answer[1], 0x02);
    EXPECT_EQ(answer[2], kAtr[0]);
    EXPECT_EQ(answer[258], 0x90);
    EXPECT_TRUE(said.empty());
    ::close(sockets[0]);
    ::close(sockets[1]);

    // A stop signal ends the link even while vpcd says nothing.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    ::raise(SIGTERM);
    // The signal came before this call, so it must have been remembered. The other end is open and
    // silent, and without the stop the call would go on waiting.
    EXPECT_EQ(vpcd::serveCard(sockets[0], stop, card, [](const std::string&) {}), vpcd::LinkEnd::Stopped);
    ::close(sockets[0]);
    ::close(sockets[1]);
}
