// Runs the built velmar executable against a simulated reader in a temporary folder, and
// reaches into that reader's seats to set up chips and look at them afterwards.
#pragma once

#include "JsonReader.h"
#include "ProcessRunner.h"
#include "config/ConfigZoneMap.h"
#include "driver/sim/SimulatedTransport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmar::test {

inline constexpr char kFactorySecureCode[] = "dd4297";  // an AT88SC0104 as it leaves the factory

class VelmarTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string simFolder = dir.path() + "/sim";

    // velmar on the simulated reader in simFolder. VELMAR_SECURE_CODE is unset unless given.
    ProcessResult velmar(std::vector<std::string> arguments,
                         std::map<std::string, std::optional<std::string>> environment = {}) const;
    // velmar without the --reader option.
    ProcessResult velmarBare(const std::vector<std::string>& arguments) const;
    // velmar with --json; the document on standard output, parsed.
    cli::json::Value velmarJson(std::vector<std::string> arguments, int expectedExitCode,
                                std::map<std::string, std::optional<std::string>> environment = {}) const;

    // Changes the simulated seats (loaded from and saved back to simFolder).
    void changeSeat(int seat, const std::function<void(sim::SeatState&)>& change) const;
    // The simulated seat as it stands in simFolder.
    sim::SeatState seatState(int seat) const;
    // Byte of the configuration zone of the chip in a seat.
    std::uint8_t configByte(int seat, int address) const;
    void setConfigByte(int seat, int address, std::uint8_t value) const;
    // The fuse byte of the chip in a seat.
    std::uint8_t fuses(int seat) const { return seatState(seat).chip->fuses(); }
    // Lets a seat held after a fuse write go on (sim fault hold-fuses).
    void releaseSeat(int seat) const;
};

// A test with a master burn file: read from seat 1 with its secure code, its card
// manufacturer code then set to c0ffee11 so that every chip programmed from it shows it.
class VelmarMasterTest : public VelmarTest {
protected:
    std::string master = dir.file("master.txt");

    void SetUp() override;
    // Sets a field, or the first characters of a user zone, in the master file.
    void setMasterField(ConfigFieldId field, std::string_view hex) const;
    void setMasterUserZone(int zone, std::string_view hex) const;
};

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace velmar::test
