// velmar run as a process on real-card PC/SC: detect names each seat's reader and card, a gang run programs them,
// through the tests' pcscd.
#include "JsonReader.h"
#include "ProcessRunner.h"
#include "VirtualCardRig.h"
#include "cli/SecureCode.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "support/BurnFileText.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

using namespace velmar;
using namespace velmar::test;

namespace {
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

struct VelmarPcsc : ::testing::Test {
    TempDir dir;
    std::unique_ptr<VirtualCardRig> rig;

    void SetUp() override
    {
        if (const std::string why = pcscTestServiceUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        rig = std::make_unique<VirtualCardRig>(dir.path());
        rig->putChip(1, sim::EmulatedChip(chip::kChipTypes[0]));
        rig->putChip(2, sim::EmulatedChip(*chip::chipTypeByName("AT88SC0808")));
        rig->putChip(4, sim::EmulatedChip(chip::kChipTypes[0]));
        ASSERT_TRUE(rig->insert({1, 2, 4}));
    }

    void TearDown() override
    {
        if (rig) {
            EXPECT_TRUE(rig->pullAll());
        }
    }

    ProcessResult velmar(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), "--reader=pcsc");
        return runProcess(VELMAR_EXECUTABLE, arguments, {{cli::kSecureCodeVariable, std::nullopt}});
    }

    // A burn file read from the card in seat 1, with card manufacturer code c0ffee11; every card
    // is pulled afterwards.
    std::string masterFromSeat1()
    {
        const std::string master = dir.file("master.txt");
        EXPECT_EQ(velmar({"read", "-o", master, "--secure-code", "dd4297"}).exitCode, 0);
        std::string text = readFile(master);
        setBurnField(text, ConfigFieldId::CardManufacturerCode, "c0ffee11");
        writeFile(master, text);
        EXPECT_TRUE(rig->pullAll());
        return master;
    }

    // Starts velmar station on these seats with serial numbers from 1, its output in
    // station.txt and its log in station.log; true once every seat waits for its card.
    bool startStation(ChildProcess& station, const std::string& master, const std::string& seats, int seatCount)
    {
        const bool started = station.start(VELMAR_EXECUTABLE,
                                           {"--reader=pcsc", "station", master, "--seats", seats, "--secure-code",
                                            "dd4297", "--log", logFile(), "--records", dir.file("records.sqlite"),
                                            "--job", "pcsc-line", "--serial-start", "00000000000001"},
                                           outputFile());
        return started && waitFor([&] {
                   return count(readFile(outputFile()), punct::kColon.str() + msg::kStationWaiting.str()) >=
                          static_cast<std::size_t>(seatCount);
               });
    }

    std::string logFile() const { return dir.file("station.log"); }
    std::string outputFile() const { return dir.file("station.txt"); }
    // How many chips the station has logged.
    std::size_t recorded() const { return count(readFile(logFile()), "\n"); }

    // The serial number the card in a seat carries.
    std::string serialNumber(int seat) const
    {
        const auto chip = rig->chipInFile(seat);
        return toHex(std::vector<std::uint8_t>(chip.config().begin() + 0x19, chip.config().begin() + 0x20));
    }

    // Ends the station with SIGINT: it exits 130.
    void interrupt(ChildProcess& station) const
    {
        ASSERT_EQ(::kill(station.pid(), SIGINT), 0);
        const auto exitCode = station.waitForExit(20000);
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_EQ(*exitCode, 130);
    }
};
}  // namespace

TEST_F(VelmarPcsc, DetectNamesEachSeatsReaderAndCard)
{
    const ProcessResult result = velmar({"detect", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto document = parseJson(result.out);
    const auto& seats = document.at("seats").asArray();
    ASSERT_EQ(seats.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(seats[i].at("pcscReader").asString(), kVirtualReaders[i]);
    EXPECT_EQ(seats[0].at("type").asString(), "AT88SC0104");
    EXPECT_EQ(seats[0].at("answerToReset").asString(), "3bb2110010800001");
    EXPECT_EQ(seats[1].at("type").asString(), "AT88SC0808");
    EXPECT_FALSE(seats[2].at("chip").asBool());
    EXPECT_EQ(seats[2].find("error"), nullptr);
    EXPECT_TRUE(seats[3].at("chip").asBool());
    EXPECT_GE(document.at("readers").asArray().size(), 4u);
}

TEST_F(VelmarPcsc, GangProgramsTheCardsInTheirReaders)
{
    // A burn file from the card in seat 1, with its card manufacturer code changed.
    const std::string master = dir.file("master.txt");
    ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", "dd4297"}).exitCode, 0);
    std::string text = readFile(master);

    // One seat after another, then both at once, each reader on its own thread.
    const std::pair<const char*, std::uint8_t> runs[] = {{"", 0xC0}, {"--parallel", 0xC1}};
    for (const auto& [mode, code] : runs) {
        setBurnField(text, ConfigFieldId::CardManufacturerCode, toHex(std::vector<std::uint8_t>{code}) + "ffee11");
        writeFile(master, text);
        std::vector<std::string> arguments{"gang", master, "--seats", "1,4", "--secure-code", "dd4297", "--json"};
        if (*mode)
            arguments.push_back(mode);
        const ProcessResult result = velmar(arguments);
        ASSERT_EQ(result.exitCode, 0) << mode << result.err << result.out;
        EXPECT_EQ(parseJson(result.out).at("passed").asNumber(), 2) << mode;
        for (int seat : {1, 4})
            EXPECT_EQ(rig->chipInFile(seat).config()[0x0C], code) << mode << seat;
    }
}

// The station on PC/SC: every reader is its own seat on its own thread, and a card is
// taken as soon as it is put into its reader (pcscd tells of it). Each card gets its own
// serial number and one record; a seat starts again only after its card was taken out.
TEST_F(VelmarPcsc, StationProgramsEachCardAsItIsPutIn)
{
    const std::string master = masterFromSeat1();
    ChildProcess station;
    ASSERT_TRUE(startStation(station, master, "all", 4)) << readFile(outputFile());

    // Cards go in one after another; seat 2's card is taken out and a second one put in.
    std::set<std::string> numbers;
    for (int seat : {3, 1, 4, 2}) {
        rig->putChip(seat, sim::EmulatedChip(chip::kChipTypes[0]));
        ASSERT_TRUE(rig->insert({seat}));
    }
    ASSERT_TRUE(waitFor([&] { return recorded() == 4; })) << readFile(outputFile());
    ASSERT_TRUE(rig->pull(2));
    rig->putChip(2, sim::EmulatedChip(chip::kChipTypes[0]));
    ASSERT_TRUE(rig->insert({2}));
    ASSERT_TRUE(waitFor([&] { return recorded() == 5; })) << readFile(outputFile());
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(rig->chipInFile(seat).config()[0x0C], 0xC0) << seat;
        numbers.insert(serialNumber(seat));
    }
    EXPECT_TRUE(numbers.count("00000000000005")) << "the second card of seat 2 got the fifth number";
    EXPECT_EQ(numbers.size(), 4u);

    interrupt(station);
    EXPECT_EQ(count(readFile(logFile()), "\"result\":\"passed\""), 5u) << readFile(logFile());
    EXPECT_EQ(recorded(), 5u) << "nothing more happens to a card that stays in its reader";
}

// A card taken out and the next one put in at once, as an operator swaps chips: pcscd counts
// both changes and the seat, which waits for the count to move on, takes the new card. (pcscd
// looks at a virtual reader every 0.4 s, so here the reader is empty for one of its looks.)
TEST_F(VelmarPcsc, StationProgramsACardSwappedInAtOnce)
{
    const std::string master = masterFromSeat1();
    ChildProcess station;
    ASSERT_TRUE(startStation(station, master, "1", 1)) << readFile(outputFile());
    rig->putChip(1, sim::EmulatedChip(chip::kChipTypes[0]));
    ASSERT_TRUE(rig->insert({1}));
    ASSERT_TRUE(waitFor([&] { return recorded() == 1; })) << readFile(outputFile());

    ASSERT_TRUE(rig->swap(1, sim::EmulatedChip(chip::kChipTypes[0])));
    ASSERT_TRUE(waitFor([&] { return recorded() == 2; })) << readFile(outputFile());
    EXPECT_EQ(serialNumber(1), "00000000000002");
    EXPECT_EQ(rig->chipInFile(1).config()[0x0C], 0xC0);

    interrupt(station);
    EXPECT_EQ(count(readFile(logFile()), "\"result\":\"passed\""), 2u) << readFile(logFile());
}
