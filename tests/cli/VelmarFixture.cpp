/*
 * Runs velmar as a separate process on a simulated reader and gives tests a way into that reader's
 * seats. The two sides meet in the files of simFolder: a change made here is saved there before
 * the next process loads it, and what a process did is read back from the seat files. Tests with a
 * master file first have it read from seat 1, then edit its text in place.
 */
#include "VelmarFixture.h"

#include "cli/SecureCode.h"
#include "driver/sim/SeatFileIo.h"
#include "support/BurnFileText.h"
#include "support/TempDir.h"

#include <sstream>

namespace velmar::test {

ProcessResult VelmarTest::velmar(std::vector<std::string> arguments,
                                 std::map<std::string, std::optional<std::string>> environment) const
{
    arguments.insert(arguments.begin(), "--reader=sim:" + simFolder);
    // try_emplace keeps a value the caller gave. Otherwise the variable is removed, so a secure
    // code set in the developer's shell cannot make a test pass.
    environment.try_emplace(cli::kSecureCodeVariable, std::nullopt);
    return runProcess(VELMAR_EXECUTABLE, arguments, environment);
}

ProcessResult VelmarTest::velmarBare(const std::vector<std::string>& arguments) const
{
    return runProcess(VELMAR_EXECUTABLE, arguments, {{cli::kSecureCodeVariable, std::nullopt}});
}

cli::json::Value VelmarTest::velmarJson(std::vector<std::string> arguments, int expectedExitCode,
                                        std::map<std::string, std::optional<std::string>> environment) const
{
    arguments.push_back("--json");
    const ProcessResult result = velmar(arguments, std::move(environment));
    // gtest's ASSERT macros need a function returning void, so failures here are recorded and the
    // function goes on to return a value.
    EXPECT_EQ(result.exitCode, expectedExitCode) << result.err;
    try {
        const auto document = parseJson(result.out);
        EXPECT_EQ(document.at("exitCode").asNumber(), expectedExitCode);
        EXPECT_EQ(document.at("ok").asBool(), expectedExitCode == 0);
        return document;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not one JSON document (" << error.what() << "): " << result.out;
        return cli::json::Value::object();
    }
}

void VelmarTest::changeSeat(int seat, const std::function<void(sim::SeatState&)>& change) const
{
    sim::SimulatedTransport transport(simFolder);
    std::string error;
    // A failed ASSERT leaves this helper and not the calling test. On success the one seat handed
    // to change is saved, so change must not touch other seats.
    ASSERT_TRUE(transport.load(&error)) << error;
    change(transport.seat(seat));
    ASSERT_TRUE(transport.save(seat, &error)) << error;
}

sim::SeatState VelmarTest::seatState(int seat) const
{
    // Read from the file, without the folder's lock, so that a running velmar can be watched.
    sim::SeatState state;
    std::string error;
    EXPECT_EQ(sim::readSeatFile(sim::SimulatedTransport(simFolder).seatFile(seat), state, &error),
              sim::SeatFileRead::Loaded)
        << error;
    return state;
}

std::uint8_t VelmarTest::configByte(int seat, int address) const
{
    const auto state = seatState(seat);
    // An empty seat gives 0 instead of following a null chip. setConfigByte has no such check and
    // needs a chip in the seat.
    return state.chip ? state.chip->config()[static_cast<std::size_t>(address)] : 0;
}

void VelmarTest::setConfigByte(int seat, int address, std::uint8_t value) const
{
    changeSeat(seat, [&](sim::SeatState& state) { state.chip->config()[static_cast<std::size_t>(address)] = value; });
}

void VelmarTest::releaseSeat(int seat) const
{
    writeFile(simFolder + "/seat" + std::to_string(seat) + ".release", "");
}

void VelmarMasterTest::SetUp()
{
    // The read creates the master file that setMasterField then edits, so a derived SetUp has to
    // call this one before changing the master.
    ASSERT_EQ(velmar({"read", "-o", master, "--secure-code", kFactorySecureCode}).exitCode, 0);
    setMasterField(ConfigFieldId::CardManufacturerCode, "c0ffee11");
}

void VelmarMasterTest::setMasterField(ConfigFieldId field, std::string_view hex) const
{
    std::string text = readFile(master);
    setBurnField(text, field, hex);
    writeFile(master, text);
}

void VelmarMasterTest::setMasterUserZone(int zone, std::string_view hex) const
{
    std::string text = readFile(master);
    setBurnUserZone(text, zone, hex);
    writeFile(master, text);
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline splits at LF and leaves the CR of a CRLF ending on the line. "a\r\nb\r\n" gives
        // "a" and "b": the final line end adds no empty line, so a log's line count is its record
        // count.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace velmar::test
