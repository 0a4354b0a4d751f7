// velmar station as a running process on the simulated reader, with chips put in and taken
// out by sim insert and sim remove from this (another) process.
#include "ChildProcess.h"
#include "VelmarFixture.h"

#include "driver/sim/SeatFileIo.h"

#include <chrono>
#include <csignal>
#include <thread>

using namespace velmar;
using namespace velmar::test;

namespace {
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

bool waitFor(const std::function<bool()>& ready, int seconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
}  // namespace

class VelmarStationTest : public VelmarTest {
protected:
    std::string master = dir.file("master.txt");
    std::string logFile = dir.file("station.log");
    std::string childOutput = dir.file("station.txt");
    ChildProcess station;

    // A burn file from seat 1 with the card manufacturer code and user zone 1 changed; the
    // seats emptied.
    void SetUp() override
    {
        ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", kFactorySecureCode}).exitCode, 0);
        std::string text = readFile(master);
        text.replace(26, 8, "c0ffee11");
        text.replace(532, 8, "0badcafe");
        writeFile(master, text);
        for (int seat = 1; seat <= 4; ++seat)
            ASSERT_EQ(velmar({"sim", "remove", "--seat", std::to_string(seat)}).exitCode, 0);
    }

    void startStation(std::vector<std::string> options)
    {
        std::vector<std::string> arguments{"--reader", "sim:" + simFolder, "station", master, "--seats", "all",
                                           "--blow-fuses", "--yes", "--log", logFile,
                                           "--secure-code", kFactorySecureCode};
        arguments.insert(arguments.end(), options.begin(), options.end());
        ASSERT_TRUE(station.start(VELMAR_EXECUTABLE, arguments, childOutput));
        ASSERT_TRUE(waitFor([&] { return count(readFile(childOutput), "：等待芯片") >= 4; }));
    }

    void insert(int seat) { ASSERT_EQ(velmar({"sim", "insert", "--seat", std::to_string(seat), "--type", "AT88SC0104"}).exitCode, 0); }
    void remove(int seat) { ASSERT_EQ(velmar({"sim", "remove", "--seat", std::to_string(seat)}).exitCode, 0); }

    std::size_t records(int seat) const
    {
        return count(readFile(logFile), "\"seat\":" + std::to_string(seat) + ",");
    }

    // The seat's chip as its file holds it (the station holds the reader's lock).
    sim::SeatState seatFile(int seat) const
    {
        sim::SeatState state;
        sim::readSeatFile(simFolder + "/seat" + std::to_string(seat) + ".chip", state, nullptr);
        return state;
    }

    std::string seatLine(int seat, const char* state) const
    {
        return "座子" + std::to_string(seat) + "：" + state;
    }
};

// Sixteen chips, four to a seat, put in one after another as an operator would: each is
// programmed, checked, fused and recorded once, and the seat starts again only after its
// chip was taken out.
TEST_F(VelmarStationTest, ProgramsSixteenChipsEachOnce)
{
    startStation({});
    for (int round = 1; round <= 4; ++round) {
        for (int seat = 1; seat <= 4; ++seat)
            insert(seat);
        for (int seat = 1; seat <= 4; ++seat) {
            ASSERT_TRUE(waitFor([&] { return records(seat) == static_cast<std::size_t>(round); }))
                << seat << " " << readFile(childOutput);
            const auto state = seatFile(seat);
            ASSERT_TRUE(state.chip);
            EXPECT_EQ(state.chip->config()[0x0C], 0xC0);
            EXPECT_EQ(state.chip->fuses(), 0x00);
            // Nothing more happens to a chip that stays in its seat.
            EXPECT_EQ(records(seat), static_cast<std::size_t>(round));
            const std::size_t waiting = count(readFile(childOutput), seatLine(seat, "等待芯片"));
            remove(seat);
            ASSERT_TRUE(waitFor([&] { return count(readFile(childOutput), seatLine(seat, "等待芯片")) > waiting; }));
        }
    }
    ASSERT_EQ(::kill(station.pid(), SIGINT), 0);
    const auto exitCode = station.waitForExit(10000);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 130);
    const auto lines = linesOf(readFile(logFile));
    ASSERT_EQ(lines.size(), 16u);
    for (const std::string& line : lines) {
        const auto record = parseJson(line);
        EXPECT_EQ(record.at("command").asString(), "station");
        EXPECT_EQ(record.at("result").asString(), "passed");
    }
    EXPECT_TRUE(contains(readFile(childOutput), "通过 16 个，失败 0 个")) << readFile(childOutput);
}

// A chip taken out in the middle of its user zones fails its seat alone, which stays failed
// until the chip is out; the seat beside it passes; Ctrl-C lets a seat at work finish.
TEST_F(VelmarStationTest, AChipPulledMidRunFailsOnlyItsSeat)
{
    startStation({"--user-zones"});
    insert(1);
    insert(2);
    ASSERT_TRUE(waitFor([&] { return contains(readFile(childOutput), seatLine(2, "正在烧写")); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // inside the user zones' pauses
    remove(2);
    ASSERT_TRUE(waitFor([&] {
        const std::string output = readFile(childOutput);
        return contains(output, seatLine(1, "通过")) && contains(output, seatLine(2, "失败"));
    })) << readFile(childOutput);
    const auto lines = linesOf(readFile(logFile));
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        const auto record = parseJson(line);
        EXPECT_EQ(record.at("result").asString(), record.at("seat").asNumber() == 1 ? "passed" : "failed") << line;
    }
    EXPECT_EQ(seatFile(1).chip->fuses(), 0x00);

    // Ctrl-C while seat 3 works: it is finished and recorded, then the station ends.
    insert(3);
    ASSERT_TRUE(waitFor([&] { return contains(readFile(childOutput), seatLine(3, "正在烧写")); }));
    ASSERT_EQ(::kill(station.pid(), SIGINT), 0);
    const auto exitCode = station.waitForExit(20000);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 130);
    EXPECT_EQ(records(3), 1u);
    EXPECT_EQ(seatFile(3).chip->fuses(), 0x00);
    EXPECT_EQ(records(4), 0u);
}
