// The secure code: its six-digit form, the attempts counter guard, and presenting it over a recording driver.
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "driver/Status.h"
#include "support/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace velmar;
using namespace velmar::cli;
using velmar::test::RecordingDriver;

// Parsing takes text of exactly six hex digits and returns nothing for the rest, so a malformed
// code can be told apart from one the chip refuses.
TEST(SecureCode, ExactlySixHexDigits)
{
    // Each pair of digits becomes one byte, leftmost pair first, and letter case makes no
    // difference.
    EXPECT_EQ(parseSecureCode("dd4297"), (SecureCode{0xDD, 0x42, 0x97}));
    EXPECT_EQ(parseSecureCode("DD4297"), (SecureCode{0xDD, 0x42, 0x97}));
    // "dd 297" and "dd42g7" have the right length, so they fail on their characters alone; "-" is
    // the command line's word for taking the code from the environment, not a code.
    for (const char* bad : {"", "dd429", "dd42977", "dd42g7", "dd 297", "-"})
        EXPECT_EQ(parseSecureCode(bad), std::nullopt) << bad;
}

TEST(SecureCode, AttemptsLeftFollowTheCounterSequences)
{
    struct Case {
        std::uint8_t counter;
        bool eightTrials;
        int left;
    };
    // In these cases the eight-trial result equals the number of set bits (0xC0 has two, so 2),
    // and the four-trial result is half of that, rounded down: 0xEE has six set bits and gives 3,
    // 0x80 has one and gives 0.
    const Case
        cases[] =
            {
                {0xFF, false, 4}, {0xEE, false, 3}, {0xCC, false, 2}, {0x88, false, 1},
                {0x00, false, 0}, {0xFF, true, 8},  {0xFE, true, 7},  {0xC0, true, 2},
                {0x80, true, 1},  {0x00, true, 0},  {0x80, false, 0},  // off the four-trial sequence: counted down
                                                                       // conservatively
            };
    for (const Case& c : cases)
        EXPECT_EQ(attemptsLeft(c.counter, c.eightTrials), c.left) << int(c.counter) << " " << c.eightTrials;
}

namespace {
// A driver whose configuration reads answer from a fixed zone and whose password check answers a status.
struct FixedZoneDriver : RecordingDriver {
    // Indexed by configuration address; a byte the test does not set reads as zero.
    std::uint8_t zone[256]{};
    int passwordAnswer = status::kOk;
    FixedZoneDriver() : RecordingDriver(std::make_shared<velmar::test::Transcript>()) {}
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t, std::uint8_t* out) override
    {
        ++reads;
        std::copy(zone + address, zone + address + length, out);
        return status::kOk;
    }
    int Verify_Password(std::uint8_t, std::uint8_t, const std::uint8_t*, std::uint8_t* counter) override
    {
        // Counted before the answer is given, so a refused presentation counts as well.
        ++presented;
        *counter = 0xEE;
        return passwordAnswer;
    }
    int reads = 0;
    int presented = 0;
};

// Turns the guard's outcome into a number: a CommandError gives its exit code, and a return
// without an exception gives kSuccess.
int exitCodeOf(FixedZoneDriver& driver, bool force)
{
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    Output output(OutputMode{}, nowhere, nowhere);
    int exitCode = exitcode::kSuccess;
    {
        // The inner scope destroys the operator before the stream it reports to is closed.
        TerminalOperator op(output, nullptr);
        try {
            presentGuardedSecureCode(driver, op, {0xDD, 0x42, 0x97}, force);
        } catch (const CommandError& error) {
            exitCode = error.exitCode();
        }
    }
    std::fclose(nowhere);
    return exitCode;
}
}  // namespace

TEST(SecureCode, GuardRefusesTheLastAttemptUnlessForced)
{
    struct Case {
        std::uint8_t dcr;
        std::uint8_t counter;
        bool force;
        int exitCode;
        bool presented;
    };
    // The first byte selects the counting. Counter 0x88 is one attempt left under 0xFF and is
    // refused, but two left under 0xEF and passes; 0x80 under 0xEF is the last of eight and is
    // refused.
    const Case cases[] = {
        {0xFF, 0xFF, false, exitcode::kSuccess, true},     {0xFF, 0xCC, false, exitcode::kSuccess, true},
        {0xFF, 0x88, false, exitcode::kSecureCode, false}, {0xFF, 0x00, false, exitcode::kSecureCode, false},
        {0xFF, 0x88, true, exitcode::kSuccess, true},      {0xEF, 0x88, false, exitcode::kSuccess, true},
        {0xEF, 0x80, false, exitcode::kSecureCode, false}, {0xEF, 0x00, false, exitcode::kSecureCode, false},
    };
    for (const Case& c : cases) {
        // A new driver for each case starts the presentation count at zero.
        FixedZoneDriver driver;
        driver.zone[0x18] = c.dcr;
        driver.zone[0xE8] = c.counter;
        EXPECT_EQ(exitCodeOf(driver, c.force), c.exitCode) << int(c.dcr) << " " << int(c.counter);
        // The exit code alone cannot tell a guard refusal from a code the chip rejects, as both
        // give kSecureCode; the count shows whether the code was sent.
        EXPECT_EQ(driver.presented, c.presented ? 1 : 0) << int(c.dcr) << " " << int(c.counter);
    }
}

TEST(SecureCode, RefusedCodeAndFailingReaderHaveTheirOwnExitCodes)
{
    FixedZoneDriver driver;
    driver.zone[0x18] = 0xFF;
    // A full counter lets the guard pass, so both exit codes come from the driver's answer. The
    // fake never changes its zone, so the second call starts from the same counter.
    driver.zone[0xE8] = 0xFF;
    driver.passwordAnswer = status::kNotAuthorised;
    EXPECT_EQ(exitCodeOf(driver, false), exitcode::kSecureCode);
    driver.passwordAnswer = status::kTransportError;
    EXPECT_EQ(exitCodeOf(driver, false), exitcode::kReader);
}

TEST(ReaderSession, PowersOffAndClosesAlsoAfterAFailure)
{
    auto transcript = std::make_shared<velmar::test::Transcript>();
    RecordingDriver driver(transcript);
    driver.injectFailure("Read_Fuse", 0, status::kCardRemoved);
    // Leaving this block by the exception destroys the session before the handler runs, so the
    // transcript is complete when it is checked.
    try {
        ReaderSession session(driver);
        session.selectAndPower(3);
        std::uint8_t fuses = 0;
        if (session.driver().Read_Fuse(&fuses) != status::kOk)
            throw CommandError(exitcode::kReader, "read failed");
    } catch (const CommandError&) {
    }
    // Without two entries, size() - 2 below would wrap around to a huge index.
    ASSERT_GE(transcript->size(), 2u);
    EXPECT_EQ(transcript->front(), "Open_Device()");
    // Power goes off while the port is still open; closing comes last.
    EXPECT_EQ(transcript->at(transcript->size() - 2), "Chip_Power_Off()");
    EXPECT_EQ(transcript->back(), "Close_Serial_Port(1)");
    EXPECT_EQ(driver.calls("SelectSeat"), 1);
}

TEST(ReaderSession, EmptySeatIsAReaderFailureThatStillSwitchesPowerOff)
{
    auto transcript = std::make_shared<velmar::test::Transcript>();
    RecordingDriver driver(transcript);
    driver.injectFailure("Chip_Power_On", 0, status::kNoChip);
    int exitCode = 0;
    try {
        ReaderSession session(driver);
        // This call throws when power-on fails, yet the session's destructor still has to switch
        // off and close once each.
        session.selectAndPower(2);
    } catch (const CommandError& error) {
        exitCode = error.exitCode();
        EXPECT_NE(std::string(error.what()).find("Chip_Power_On"), std::string::npos);
    }
    EXPECT_EQ(exitCode, exitcode::kReader);
    EXPECT_EQ(driver.calls("Chip_Power_Off"), 1);
    EXPECT_EQ(driver.calls("Close_Serial_Port"), 1);
}
