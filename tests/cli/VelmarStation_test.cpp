// velmar station as a running process on the simulated reader, with chips put in and taken
// out by sim insert and sim remove from this (another) process.
#include "ChildProcess.h"
#include "SoftToken.h"
#include "VelmarFixture.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "driver/ChipFacts.h"
#include "driver/sim/SeatFileIo.h"
#include "support/ExpectedSeed.h"
#include "support/WaitFor.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <set>
#include <sys/stat.h>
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

constexpr char kMasterKey0[] = "000102030405060708090a0b0c0d0e0f";

}  // namespace

class VelmarStationTest : public VelmarTest {
protected:
    std::string master = dir.file("master.txt");
    std::string logFile = dir.file("station.log");
    std::string childOutput = dir.file("station.txt");
    std::string database = dir.file("records.sqlite");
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

    std::vector<std::string> stationArguments(const std::vector<std::string>& options) const
    {
        std::vector<std::string> arguments{"--reader",      "sim:" + simFolder,
                                           "station",       master,
                                           "--seats",       "all",
                                           "--blow-fuses",  "--yes",
                                           "--log",         logFile,
                                           "--records",     database,
                                           "--secure-code", kFactorySecureCode};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }

    void startStation(const std::vector<std::string>& options)
    {
        ASSERT_TRUE(station.start(VELMAR_EXECUTABLE, stationArguments(options), childOutput));
        ASSERT_TRUE(waitFor([&] { return everySeatWaits(); }));
    }

    // Interrupts the station and waits for it to end as an interrupted station does.
    static void interrupt(ChildProcess& running)
    {
        ASSERT_EQ(::kill(running.pid(), SIGINT), 0);
        const auto exitCode = running.waitForExit(20000);
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_EQ(*exitCode, 130);
    }

    void insert(int seat)
    {
        ASSERT_EQ(velmar({"sim", "insert", "--seat", std::to_string(seat), "--type", "AT88SC0104"}).exitCode, 0);
    }
    void remove(int seat) { ASSERT_EQ(velmar({"sim", "remove", "--seat", std::to_string(seat)}).exitCode, 0); }

    std::size_t records(int seat) const { return count(readFile(logFile), "\"seat\":" + std::to_string(seat) + ","); }

    // The seat's chip as its file holds it (the station holds the reader's lock).
    sim::SeatState seatFile(int seat) const
    {
        sim::SeatState state;
        sim::readSeatFile(simFolder + "/seat" + std::to_string(seat) + ".chip", state, nullptr);
        return state;
    }

    // The job's database records, oldest first.
    cli::json::Array listed(const std::string& job) const
    {
        return velmarJson({"records", "list", "--records", database, "--job", job}, 0).at("records").asArray();
    }

    // The station's line for a seat in a state, in the Chinese that velmar speaks here.
    static std::string seatLine(int seat, const Text& state)
    {
        return std::string(msg::kCliSeat.in(Language::Chinese)) + std::to_string(seat) +
               punct::kColon.in(Language::Chinese) + state.in(Language::Chinese);
    }
    static std::string waitingLine(int seat) { return seatLine(seat, msg::kStationWaiting); }

    bool everySeatWaits() const
    {
        const std::string output = readFile(childOutput);
        for (int seat = 1; seat <= chip::kSeatCount; ++seat)
            if (!contains(output, waitingLine(seat)))
                return false;
        return true;
    }
};

// Sixteen chips, four to a seat, put in one after another as an operator would: each gets
// the next serial number of the job and seeds derived from it, is programmed, checked, fused
// and recorded once, and the seat starts again only after its chip was taken out.
TEST_F(VelmarStationTest, ProgramsSixteenChipsEachOnceWithItsOwnNumber)
{
    const std::string keyFile = dir.file("keys.txt");
    writeFile(keyFile, std::string("G0 ") + kMasterKey0 + "\n");
    ::chmod(keyFile.c_str(), 0600);
    startStation({"--job", "line-16", "--serial-start", "0a0000000000f8", "--diversify", keyFile});
    std::set<std::pair<int, std::string>> programmed;  // seat and the Nc its chip holds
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
            const auto& config = state.chip->config();
            const std::vector<std::uint8_t> nc(config.begin() + 0x19, config.begin() + 0x20);
            EXPECT_EQ(toHex(std::vector<std::uint8_t>(config.begin() + 0x90, config.begin() + 0x98)),
                      expectedSeed(kMasterKey0, toHex(nc)));
            programmed.insert({seat, toHex(nc)});
            // Nothing more happens to a chip that stays in its seat.
            EXPECT_EQ(records(seat), static_cast<std::size_t>(round));
            const std::size_t waiting = count(readFile(childOutput), waitingLine(seat));
            remove(seat);
            ASSERT_TRUE(waitFor([&] { return count(readFile(childOutput), waitingLine(seat)) > waiting; }));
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

    // The database holds one record per chip, each with the number its chip holds: the
    // sixteen numbers of the series from its start, none twice.
    const auto list = listed("line-16");
    ASSERT_EQ(list.size(), 16u);
    std::set<std::pair<int, std::string>> recorded;
    std::set<std::string> numbers;
    for (const auto& record : list) {
        EXPECT_EQ(record.at("result").asString(), "passed");
        EXPECT_EQ(record.at("command").asString(), "station");
        recorded.insert({static_cast<int>(record.at("seat").asNumber()), record.at("nc").asString()});
        numbers.insert(record.at("nc").asString());
    }
    EXPECT_EQ(recorded, programmed);
    std::set<std::string> series;
    for (int i = 0; i < 16; ++i)
        series.insert(toHex(std::vector<std::uint8_t>{0x0a, 0, 0, 0, 0, static_cast<std::uint8_t>(i < 8 ? 0 : 1),
                                                      static_cast<std::uint8_t>(0xf8 + i)}));
    EXPECT_EQ(numbers, series);
}

// A chip taken out in the middle of its user zones fails its seat alone, which stays failed
// until the chip is out; the seat beside it passes; Ctrl-C lets a seat at work finish.
TEST_F(VelmarStationTest, AChipPulledMidRunFailsOnlyItsSeat)
{
    startStation({"--user-zones", "--job", "pulled", "--serial-start", "00000000000001"});
    insert(1);
    insert(2);
    ASSERT_TRUE(waitFor([&] { return contains(readFile(childOutput), seatLine(2, msg::kStationWorking)); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // inside the user zones' pauses
    remove(2);
    ASSERT_TRUE(waitFor([&] {
        const std::string output = readFile(childOutput);
        return contains(output, seatLine(1, msg::kStationPassed)) && contains(output, seatLine(2, msg::kStationPulled));
    })) << readFile(childOutput);
    const auto lines = linesOf(readFile(logFile));
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        const auto record = parseJson(line);
        EXPECT_EQ(record.at("result").asString(), record.at("seat").asNumber() == 1 ? "passed" : "failed") << line;
    }
    EXPECT_EQ(seatFile(1).chip->fuses(), 0x00);
    // Each chip had its own number. The pulled chip's writes had begun and it could not be
    // read back, so its number may be on it: its row stays open in writing, with that number.
    const auto list = listed("pulled");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("seat").asNumber(), 1);
    const auto open =
        velmarJson({"records", "unfinished", "--records", database, "--job", "pulled"}, 0).at("unfinished").asArray();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].at("seat").asNumber(), 2);
    EXPECT_EQ(open[0].at("state").asString(), "writing");
    EXPECT_EQ((std::set<std::string>{list[0].at("nc").asString(), open[0].at("serial").asString()}),
              (std::set<std::string>{"00000000000001", "00000000000002"}));

    // Ctrl-C while seat 3 works: it is finished and recorded, then the station ends.
    insert(3);
    ASSERT_TRUE(waitFor([&] { return contains(readFile(childOutput), seatLine(3, msg::kStationWorking)); }));
    ASSERT_EQ(::kill(station.pid(), SIGINT), 0);
    const auto exitCode = station.waitForExit(20000);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 130);
    EXPECT_EQ(records(3), 1u);
    EXPECT_EQ(seatFile(3).chip->fuses(), 0x00);
    EXPECT_EQ(records(4), 0u);
}

// A chip of another type than the burn file's is refused before anything reaches it: no
// code presented, no attempt spent, its answer to reset as it was, no number taken.
TEST_F(VelmarStationTest, AChipOfAnotherTypeIsRefusedUntouched)
{
    startStation({"--job", "types", "--serial-start", "00000000000001"});
    ASSERT_EQ(velmar({"sim", "insert", "--seat", "2", "--type", "AT88SC1616"}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return records(2) == 1; })) << readFile(childOutput);
    interrupt(station);
    const std::string output = readFile(childOutput);
    EXPECT_TRUE(contains(output, "AT88SC1616") && contains(output, "AT88SC0104")) << output;
    const auto chip = seatFile(2).chip;
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->config()[0x07], 0x16);
    EXPECT_EQ(chip->config()[0xE8], 0xFF);  // write password 7's attempts, all left
    EXPECT_EQ(chip->config()[0x0C], 0xFF);
    EXPECT_EQ(chip->fuses(), 0x07);
}

// A mistyped code refused by the chip spends no number: no row holds one, nothing is left
// unfinished, and the next chip of the job gets the first number of the series.
TEST_F(VelmarStationTest, AMistypedCodeSpendsNoNumber)
{
    std::vector<std::string> arguments = stationArguments({"--job", "typo", "--serial-start", "00000000000700"});
    *(std::find(arguments.begin(), arguments.end(), "--secure-code") + 1) = "123456";
    ASSERT_TRUE(station.start(VELMAR_EXECUTABLE, arguments, childOutput));
    ASSERT_TRUE(waitFor([&] { return everySeatWaits(); }));
    insert(1);
    ASSERT_TRUE(waitFor([&] { return records(1) == 1; })) << readFile(childOutput);
    interrupt(station);
    for (const auto& record : listed("typo"))
        EXPECT_TRUE(record.at("nc").isNull() || record.at("nc").asString().empty()) << record.dump();
    EXPECT_TRUE(velmarJson({"records", "unfinished", "--records", database, "--job", "typo"}, 0)
                    .at("unfinished")
                    .asArray()
                    .empty());

    remove(1);
    // The output holds the first run's lines too: wait for this run's own.
    const std::size_t firstRun = readFile(childOutput).size();
    ASSERT_TRUE(station.start(VELMAR_EXECUTABLE, stationArguments({"--job", "typo"}), childOutput));
    ASSERT_TRUE(waitFor([&] { return readFile(childOutput).find(waitingLine(1), firstRun) != std::string::npos; }));
    insert(1);
    ASSERT_TRUE(waitFor([&] { return records(1) == 2; })) << readFile(childOutput);
    interrupt(station);
    const auto config = seatFile(1).chip->config();
    EXPECT_EQ(toHex(std::vector<std::uint8_t>(config.begin() + 0x19, config.begin() + 0x20)), "00000000000700");
}

// A chip whose run died after its writes is settled from its record when it is seated in the
// station: compared with its row's image, fused as the station blows fuses, its row closed
// passed, and no new number taken. Seated in a station again, it is shown as passed before
// and left alone.
TEST_F(VelmarStationTest, AChipOfAnUnfinishedRecordIsSettledNotProgrammedAgain)
{
    insert(1);
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "1", "lose-chip=40"}).exitCode, 0);
    EXPECT_NE(velmar({"gang", master, "--seats", "1", "--records", database, "--job", "again", "--secure-code",
                      kFactorySecureCode, "--serial-start", "0b000000000001"})
                  .exitCode,
              0);
    ASSERT_EQ(velmar({"sim", "fault", "--seat", "1", "none"}).exitCode, 0);
    const auto unfinished = [&] {
        return velmarJson({"records", "unfinished", "--records", database, "--job", "again"}, 0)
            .at("unfinished")
            .asArray();
    };
    ASSERT_EQ(unfinished().size(), 1u);

    ASSERT_TRUE(station.start(VELMAR_EXECUTABLE, stationArguments({"--job", "again"}), childOutput));
    const std::string settled =
        seatLine(1, msg::kStationPassed) + " 0b000000000001" + msg::kStationRecovered.in(Language::Chinese);
    ASSERT_TRUE(waitFor([&] { return contains(readFile(childOutput), settled); })) << readFile(childOutput);
    interrupt(station);
    EXPECT_EQ(seatFile(1).chip->fuses(), 0x00);
    EXPECT_TRUE(unfinished().empty());
    const auto list = listed("again");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("result").asString(), "passed");
    EXPECT_EQ(list[0].at("nc").asString(), "0b000000000001");
    EXPECT_EQ(records(1), 1u);

    ChildProcess again;
    ASSERT_TRUE(again.start(VELMAR_EXECUTABLE, stationArguments({"--job", "again"}), childOutput));
    const std::string leftAlone = std::string(msg::kCliSeat.in(Language::Chinese)) + "1" +
                                  punct::kColon.in(Language::Chinese) + "0b000000000001 " +
                                  msg::kStationAlreadyPassed.in(Language::Chinese);
    ASSERT_TRUE(waitFor([&] { return contains(readFile(childOutput), leftAlone); })) << readFile(childOutput);
    interrupt(again);
    EXPECT_EQ(listed("again").size(), 1u);
    EXPECT_EQ(records(1), 1u);
}

// Stopped with its chips still seated and started again, the station programs none of them a
// second time: the passed chips show 已通过，请取出 and keep their numbers, fuses and attempts
// counters; the chip the first run refused (another type, whose secure code differs) asks to
// be taken out and spends no further attempt; no record is added.
TEST_F(VelmarStationTest, ChipsSeatedAtTheStartAreNotProgrammedAgain)
{
    constexpr int kSecureCodeCounter = 0xE8;  // write password 7's attempts counter
    const std::vector<std::string> job{"--job", "seated", "--serial-start", "00000000000700"};
    startStation(job);
    for (int seat = 1; seat <= 3; ++seat)
        insert(seat);
    ASSERT_EQ(velmar({"sim", "insert", "--seat", "4", "--type", "AT88SC0204"}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return linesOf(readFile(logFile)).size() == 4; })) << readFile(childOutput);
    interrupt(station);
    const auto counterOf = [&](int seat) { return seatFile(seat).chip->config()[kSecureCodeCounter]; };
    const std::uint8_t refusedCounter = counterOf(4);
    const std::size_t rows = listed("seated").size();

    const auto number = [](int seat) { return "0000000000070" + std::to_string(seat - 1); };
    const auto alreadyPassed = [&](int seat) {
        return std::string(msg::kCliSeat.in(Language::Chinese)) + std::to_string(seat) +
               punct::kColon.in(Language::Chinese) + number(seat) + " " +
               msg::kStationAlreadyPassed.in(Language::Chinese);
    };
    startStation(job);  // every seat still holds its chip
    ASSERT_TRUE(waitFor([&] {
        const std::string output = readFile(childOutput);
        for (int seat = 1; seat <= 3; ++seat)
            if (!contains(output, alreadyPassed(seat)))
                return false;
        return contains(output, seatLine(4, msg::kStationSeatedBefore));
    })) << readFile(childOutput);
    interrupt(station);

    EXPECT_EQ(linesOf(readFile(logFile)).size(), 4u);
    const auto list = listed("seated");
    EXPECT_EQ(list.size(), rows);
    std::set<std::string> numbers;
    for (const auto& record : list)
        if (record.at("result").asString() == "passed")
            numbers.insert(record.at("nc").asString());
    EXPECT_EQ(numbers, (std::set<std::string>{number(1), number(2), number(3)}));
    for (int seat = 1; seat <= 3; ++seat) {
        const auto state = seatFile(seat);
        const auto& config = state.chip->config();
        EXPECT_EQ(toHex(std::vector<std::uint8_t>(config.begin() + 0x19, config.begin() + 0x20)), number(seat));
        EXPECT_EQ(state.chip->fuses(), 0x00) << seat;
        EXPECT_EQ(config[kSecureCodeCounter], 0xff) << seat;
    }
    EXPECT_EQ(counterOf(4), refusedCounter) << "no attempt spent on the refused chip";
    EXPECT_EQ(seatFile(4).chip->fuses() & chip::kOurFuseBits, chip::kOurFuseBits);
}

// Master keys in a token whose module fails from some moment on, as when the token is pulled
// out: the chip that met the failure is left as it came and its row void, and the station
// takes no chip after it.
TEST_F(VelmarStationTest, ATokenPulledMidRunStopsTheStationBeforeTheNextChipIsWritten)
{
    const SoftToken soft;
    const std::string key0 = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
    const std::string keyFile = dir.file("keys.txt");
    writeFile(keyFile, "G0 " + key0 + "\n");
    ::chmod(keyFile.c_str(), 0600);
    ASSERT_EQ(velmar({"keys", "import", keyFile, "--token", soft.uri()}, {{"VELMAR_TOKEN_PIN", kTokenPin}}).exitCode,
              0);
    insert(2);
    const auto fresh = seatFile(2).chip->config();
    remove(2);

    const std::string gone = dir.file("token-gone");
    ::setenv("VELMAR_TEST_TOKEN_GONE", gone.c_str(), 1);
    const std::string uri = soft.uri("", kFailingModule) + "&pin-source=" + soft.pinFile();
    startStation({"--job", "line-t", "--serial-start", "0a000000000010", "--diversify", uri});
    insert(1);
    ASSERT_TRUE(waitFor([&] { return records(1) == 1u; })) << readFile(childOutput);
    const auto programmed = seatFile(1).chip->config();
    EXPECT_EQ(toHex(std::vector<std::uint8_t>(programmed.begin() + 0x90, programmed.begin() + 0x98)),
              expectedSeed(key0, "0a000000000010"));

    writeFile(gone, "");
    insert(2);
    ASSERT_TRUE(waitFor([&] { return contains(readFile(childOutput), "CKR_DEVICE_REMOVED"); }))
        << readFile(childOutput);
    const auto exitCode = station.waitForExit(20000);
    ::unsetenv("VELMAR_TEST_TOKEN_GONE");
    ASSERT_TRUE(exitCode.has_value()) << readFile(childOutput);
    EXPECT_NE(*exitCode, 0);
    EXPECT_EQ(seatFile(2).chip->config(), fresh);
    const auto list = listed("line-t");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].at("seat").asNumber(), 2);
    EXPECT_EQ(list[1].at("result").asString(), "void");
}
