// The simulated reader end to end: port, seat and power rules, state that survives a new
// reader, the authentication demo on a fresh chip, fault injection and the timing model.
#include "common/HexText.h"
#include "driver/ChipTypes.h"
#include "driver/DriverFactory.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/crypto/SeedDerivation.h"
#include "driver/sim/SimSeatTransport.h"
#include "driver/sim/SimulatedTransport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace velmar;
using velmar::test::TempDir;

namespace {
// Each call puts a new transport on the same folder, so swapping one reader for another shows what
// was kept in the folder and what lived only in the old reader's memory.
std::unique_ptr<HostReaderDriver> simulatedReader(const std::string& folder)
{
    return std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(folder));
}

struct SimFixture : ::testing::Test {
    // Must stay declared before reader: members are built in this order, and reader's initialiser
    // already asks dir for its path. On the way out the reader goes first, while the folder object
    // still exists.
    TempDir dir;
    std::unique_ptr<HostReaderDriver> reader = simulatedReader(dir.path());

    // Leaves the port open, the power on and seat 1 selected. An ASSERT in here ends only this
    // helper, so after a failure the calling test still runs on from its next line.
    void openAndPower()
    {
        ASSERT_EQ(reader->Open_Device(), 0);
        ASSERT_EQ(reader->Chip_Power_On(), 0);
        ASSERT_EQ(reader->SelectSeat(1), 0);
    }
};
}  // namespace

// Walks through the states in order: closed, open without power, powered, closed again. The same
// read is repeated in each, so only the state can explain the different status.
TEST_F(SimFixture, ChipOperationsNeedOpenPortAndPower)
{
    // Filled with 0xAA rather than zero, so that a buffer left alone can be told from one that was
    // cleared.
    std::uint8_t buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(reader->Read_Config_Zone(0x00, 4, 0, buffer), status::kPortNotOpen);
    ASSERT_EQ(reader->Open_Device(), 0);
    EXPECT_EQ(reader->Read_Config_Zone(0x00, 4, 0, buffer), status::kNotPowered);
    EXPECT_EQ(buffer[0], 0xAA);  // out-buffers untouched on failure
    ASSERT_EQ(reader->Chip_Power_On(), 0);
    EXPECT_EQ(reader->Read_Config_Zone(0x00, 4, 0, buffer), 0);
    EXPECT_EQ(buffer[0], 0x3B);
    // The power was on when the port closed, yet the answer is kPortNotOpen and not kNotPowered:
    // the closed port is what gets reported.
    reader->Close_Serial_Port(1);
    EXPECT_EQ(reader->Read_Config_Zone(0x00, 4, 0, buffer), status::kPortNotOpen);
}

// The port is not opened here, so the device check and the seat choice have to work without it.
// Seats run from 1 to 4, and 0 and 5 are the nearest values outside.
TEST_F(SimFixture, IfDeviceAndSeatRange)
{
    EXPECT_EQ(reader->IfDevice(), 0);
    EXPECT_EQ(reader->SelectSeat(0), status::kBadArgument);
    EXPECT_EQ(reader->SelectSeat(5), status::kBadArgument);
    EXPECT_EQ(reader->SelectSeat(4), 0);
}

// The read needs no secure code. The tests further down lean on these bytes: 0x3B at address 0x00
// and 0x01 at address 0x07 mark a chip nobody has rewritten.
TEST_F(SimFixture, FreshChipHasItsFactoryContent)
{
    openAndPower();
    std::uint8_t atr[8] = {};
    ASSERT_EQ(reader->Read_Config_Zone(0x00, 8, 0, atr), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(atr, atr + 8),
              (std::vector<std::uint8_t>{0x3B, 0xB2, 0x11, 0x00, 0x10, 0x80, 0x00, 0x01}));
    std::uint8_t fuse = 0;
    ASSERT_EQ(reader->Read_Fuse(&fuse), 0);
    // Three low bits set is the state before any fuse is blown; blowing clears bits, down to 0x00
    // when all three are gone.
    EXPECT_EQ(fuse, 0x07);
}

// Takes the chip out of seat 2 through a second transport, then checks that a command to that seat
// reports the empty seat and leaves the caller's byte as it was.
TEST_F(SimFixture, EmptySeatFails)
{
    openAndPower();
    // The folder is one process's at a time: the seat is changed by hand with the port closed.
    reader->Close_Serial_Port(1);
    {
        // The inner block ends this transport before the new reader opens the folder, which has
        // one holder at a time.
        sim::SimulatedTransport transport(dir.path());
        ASSERT_TRUE(transport.load(nullptr));
        // The chip is an optional, so reset() is what empties the seat. Only the save below puts
        // that into the folder, where the next reader can find it.
        transport.seat(2).chip.reset();
        ASSERT_TRUE(transport.save(2, nullptr));
    }
    reader = simulatedReader(dir.path());
    // Opening and powering succeed although seat 2 is empty. The missing chip is reported only
    // when a command is sent to that seat.
    openAndPower();
    ASSERT_EQ(reader->SelectSeat(2), 0);
    std::uint8_t byte = 0x55;
    EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, &byte), status::kNoChip);
    EXPECT_EQ(byte, 0x55);
}

// Nothing here asks for a save, so the bytes written to zone 1 must have reached the folder by the
// time the first reader is gone.
TEST_F(SimFixture, StateSurvivesANewReaderOnTheSameFolder)
{
    openAndPower();
    const std::uint8_t data[] = {0x12, 0x34};
    ASSERT_EQ(reader->Select_Zone(0, 1), 0);
    ASSERT_EQ(reader->Write_User_Zone(4, 2, 0, 0, data), 0);
    // The right-hand side is built first and the old reader destroyed afterwards, so for a moment
    // both exist. That works because the new one opens its port only in openAndPower, when the old
    // one is gone.
    reader = simulatedReader(dir.path());
    openAndPower();
    ASSERT_EQ(reader->Select_Zone(0, 1), 0);
    std::uint8_t back[2] = {};
    ASSERT_EQ(reader->Read_User_Zone(4, 2, 0, back), 0);
    EXPECT_EQ(back[0], 0x12);
    EXPECT_EQ(back[1], 0x34);
}

// The stray file starts with the seat file's own name and holds half a line. If the loader picked
// files by that beginning, it would read the stray and refuse to open or lose the chip.
TEST_F(SimFixture, TornWriteLeavesThePreviousStateIntact)
{
    openAndPower();
    // A crash during a save leaves at most a stray temporary file beside the seat file.
    std::ofstream(dir.file("seat1.chip.Ab12Cd")) << "type AT88SC01";
    reader = simulatedReader(dir.path());
    openAndPower();
    // One byte from address 0x07, the last of the answer to reset, and 0x01 on an untouched chip.
    std::uint8_t atr[1] = {};
    EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, atr), 0);
    EXPECT_EQ(atr[0], 0x01);
}

// One unreadable seat file stops the whole reader from opening, even though the damage is in seat
// 3 and the helper works with seat 1. Replacing the damaged seat by a fresh chip would hide the
// loss of its content.
TEST_F(SimFixture, CorruptSeatFileRefusesToOpen)
{
    openAndPower();
    // Opening the stream truncates the file, and the temporary is destroyed at the semicolon, so
    // the bad text is complete on disk before the next reader looks at it.
    std::ofstream(dir.file("seat3.chip")) << "type AT88SC9999\n";
    reader = simulatedReader(dir.path());
    EXPECT_EQ(reader->Open_Device(), status::kTransportError);
}

namespace {
// Fixed, so that each run is the same. Both rounds hand this one value to Init_Auth and then to
// Authenticate_op.
const std::uint8_t kChallenge[8] = {0x3e, 0x81, 0xd4, 0xa7, 0xc0, 0x5b, 0x92, 0xf6};

// The authentication demo's steps, one driver call each, as the dialog makes them.
struct DemoRun {
    // Borrowed, not owned: a DemoRun must not be used after its fixture has replaced the reader.
    ReaderDriver& reader;
    int set;
    // The zeros matter when a step fails. A refused authentication leaves q2 and q3 as they are,
    // and initialiseAgain then passes on zeros instead of random memory.
    std::uint8_t ci[8] = {}, nc[7] = {}, gc[8] = {};
    std::uint8_t q1[8] = {}, q2[8] = {}, q3[8] = {};
    std::uint8_t newQ1[8] = {}, newQ2[8] = {}, newQ3[8] = {};

    // Fetches what the later steps need: ci from the chosen set's block and nc from 0x19. The
    // first failing read ends it and its status is returned, so nc is not read after a failed ci.
    int readConfig()
    {
        // The sets lie 0x10 apart starting at 0x50, so set 2 is read from 0x50 + 0x20 = 0x70.
        const int first = reader.Read_Config_Zone(static_cast<std::uint8_t>(0x50 + 0x10 * set), 8, 0, ci);
        return first != 0 ? first : reader.Read_Config_Zone(0x19, 7, 0, nc);
    }
    // Works on nc, so readConfig has to come first; the result in gc is what initialise passes on.
    int computeGc(std::uint8_t key) { return reader.ComputeGc(key, nc, gc); }
    int initialise() { return reader.Init_Auth(ci, gc, kChallenge); }
    // Fills q1, q2 and q3. The last two are the input of the second round, which is why the calls
    // must keep this order.
    int authenticate() { return reader.Authenticate_op(static_cast<std::uint8_t>(set), kChallenge, q1, q2, q3); }
    // The second round repeats the first with q2 in the place of ci and q3 in the place of gc.
    int initialiseAgain() { return reader.Init_Auth(q2, q3, kChallenge); }
    // Adding 16 to the set number tells the second round from the first, so set 3 is sent as 19.
    // The results go to buffers of their own and the first round's values stay readable.
    int authenticateEncrypted()
    {
        return reader.Authenticate_op(static_cast<std::uint8_t>(16 + set), kChallenge, newQ1, newQ2, newQ3);
    }
};
}  // namespace

// Runs both rounds for each of the four sets, then proves the session by moving data with the
// encryption flag set to 1 in the user zone and in the configuration zone.
TEST_F(SimFixture, AuthenticationDemoSucceedsOnAFreshChipWithTheDefaultKeyByte)
{
    for (int set = 0; set < 4; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        // From the second pass on, the port is already open and the power on, so both calls must
        // also accept being repeated.
        openAndPower();
        DemoRun demo{*reader, set};
        ASSERT_EQ(demo.readConfig(), 0);
        ASSERT_EQ(demo.computeGc(cipher::kDefaultGcKey), 0);
        ASSERT_EQ(demo.initialise(), 0);
        ASSERT_EQ(demo.authenticate(), 0);
        ASSERT_EQ(demo.initialiseAgain(), 0);
        ASSERT_EQ(demo.authenticateEncrypted(), 0);

        ASSERT_EQ(reader->Select_Zone(0, 2), 0);
        const std::uint8_t text[7] = {0x48, 0x65, 0x6c, 0x6c, 0x6f, 0x21, 0x00};
        ASSERT_EQ(reader->Write_User_Zone(5, 7, 1, 0, text), 0);
        std::uint8_t back[7] = {};
        ASSERT_EQ(reader->Read_User_Zone(5, 7, 1, back), 0);
        EXPECT_EQ(toHex(back), toHex(text));
        std::uint8_t aac = 0;
        ASSERT_EQ(reader->Read_Config_Zone(static_cast<std::uint8_t>(0x50 + 0x10 * set), 1, 1, &aac), 0);
        // The first byte of a set's block is its attempts counter, and 0xFF means that no failed
        // attempt is on record after the two rounds.
        EXPECT_EQ(aac, 0xFF);
        std::uint8_t scratch = 0;
        ASSERT_EQ(reader->Reset_Crypto(&scratch), 0);
        // The same read succeeded a few lines up. Only Reset_Crypto came between, so the refusal
        // shows that the session has ended.
        EXPECT_EQ(reader->Read_User_Zone(5, 7, 1, back), status::kNoSecureSession);
    }
}

TEST_F(SimFixture, DemoWithAnotherKeyByteIsRefusedAndCounted)
{
    openAndPower();
    DemoRun demo{*reader, 0};
    ASSERT_EQ(demo.readConfig(), 0);
    ASSERT_EQ(demo.computeGc(static_cast<std::uint8_t>(cipher::kDefaultGcKey + 1)), 0);
    // The wrong key byte does not show yet: Init_Auth still returns 0, and the mismatch comes out
    // only when Authenticate_op is called.
    ASSERT_EQ(demo.initialise(), 0);
    EXPECT_EQ(demo.authenticate(), status::kNotAuthorised);
    ASSERT_EQ(demo.initialiseAgain(), 0);  // zeros: nothing was authenticated
    EXPECT_EQ(demo.authenticateEncrypted(), status::kNotAuthorised);
    std::uint8_t aac = 0;
    // Read with the flag at 0, since there is no session to encrypt with. After both refusals the
    // counter stands at 0xEE, where the successful demo finds 0xFF.
    ASSERT_EQ(reader->Read_Config_Zone(0x50, 1, 0, &aac), 0);
    EXPECT_EQ(aac, 0xEE);
}

// Separates two kinds of state. The bytes written at 0x40 are in the folder and come back, while
// the right to write them belonged to the reader that presented the code.
TEST_F(SimFixture, SecureCodeAndAuthenticationDoNotOutliveTheReader)
{
    openAndPower();
    const std::uint8_t secureCode[3] = {0xDD, 0x42, 0x97};
    std::uint8_t counter = 0;
    ASSERT_EQ(reader->Verify_Password(7, 0, secureCode, &counter), 0);
    const std::uint8_t issuer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(reader->Write_Config_Zone(0x40, 8, 0, 0, issuer), 0);
    reader = simulatedReader(dir.path());
    openAndPower();
    std::uint8_t back[8] = {};
    ASSERT_EQ(reader->Read_Config_Zone(0x40, 8, 0, back), 0);
    EXPECT_EQ(toHex(back), "0102030405060708");
    // The very write that worked before, now without Verify_Password: the new reader has to
    // present the code again.
    EXPECT_EQ(reader->Write_Config_Zone(0x40, 8, 0, 0, issuer), status::kNotAuthorised);
}

// Writes 0xF0 bytes in blocks of 8 and reads them back in blocks of 16, so a mistake tied to one
// block size cannot cancel itself out.
TEST_F(SimFixture, WholeConfigurationProgrammedWithTheSecureCodeReadsBackUnchanged)
{
    openAndPower();
    const std::uint8_t secureCode[3] = {0xDD, 0x42, 0x97};
    std::uint8_t counter = 0;
    ASSERT_EQ(reader->Verify_Password(7, 0, secureCode, &counter), 0);
    std::uint8_t image[0xF0];
    // 7 is odd, so i * 7 + 3 modulo 256 gives a different value for each of the 240 positions, and
    // a byte that lands at the wrong address shows. The value wraps after i = 36, which gives 255;
    // i = 37 gives 6.
    for (int i = 0; i < 0xF0; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // Sixteen bytes, at 0xB0, 0xB4 and so on up to 0xEC. One of them is 0xE8, the counter of the
    // code presented above.
    for (int at = 0xB0; at < 0xF0; at += 4)
        image[at] = 0xFF;  // attempts counters
    std::uint8_t lotHistory[8] = {};
    // This block is skipped when writing, so the expected image has to take over the chip's own
    // bytes for the comparison at the end to hold.
    ASSERT_EQ(reader->Read_Config_Zone(0x10, 8, 0, lotHistory), 0);
    std::copy(std::begin(lotHistory), std::end(lotHistory), image + 0x10);
    for (int at = 0; at < 0xF0; at += 8) {
        if (at == 0x10)
            continue;  // lot history: the factory's
        SCOPED_TRACE("write at " + std::to_string(at));
        ASSERT_EQ(reader->Write_Config_Zone(static_cast<std::uint8_t>(at), 8, 0, 0, image + at), 0);
    }
    std::uint8_t back[0xF0] = {};
    for (int at = 0; at < 0xF0; at += 16)
        ASSERT_EQ(reader->Read_Config_Zone(static_cast<std::uint8_t>(at), 16, 0, back + at), 0);
    EXPECT_EQ(toHex(back), toHex(image));
}

// The byte at 0x07 normally tells the type, but it can be rewritten. The chip's size must come
// from the kept type and not from this byte, or a reload would turn a small chip into a large one.
TEST_F(SimFixture, RewrittenAnswerToResetKeepsTheChipsType)
{
    openAndPower();
    const std::uint8_t secureCode[3] = {0xDD, 0x42, 0x97};
    std::uint8_t counter = 0;
    ASSERT_EQ(reader->Verify_Password(7, 0, secureCode, &counter), 0);
    const std::uint8_t type6416 = 0x64;
    ASSERT_EQ(reader->Write_Config_Zone(0x07, 1, 0, 0, &type6416), 0);
    reader = simulatedReader(dir.path());
    openAndPower();
    std::uint8_t typeByte = 0;
    ASSERT_EQ(reader->Read_Config_Zone(0x07, 1, 0, &typeByte), 0);
    EXPECT_EQ(typeByte, 0x64);
    std::uint8_t out[2] = {};
    // Two bytes from 31 would need address 32, one past the end of a 32-byte zone. Zone 4 below is
    // likewise one past the last of zones 0 to 3.
    EXPECT_EQ(reader->Read_User_Zone(31, 2, 0, out), status::kBadAddress);
    EXPECT_EQ(reader->Select_Zone(0, 4), status::kBadAddress);
}

// ---- Fault injection ---------------------------------------------------------------------

namespace {
struct FaultFixture : SimFixture {
    // Faults are set through a transport of their own and then met by a new reader, so each test
    // also goes through the seat file. On return the port is open, the power on and seat 1
    // selected.
    void setFaults(int seat, const sim::SeatFaults& faults)
    {
        // By hand, with the reader's port closed: the folder is one holder's at a time.
        reader->Close_Serial_Port(1);
        {
            sim::SimulatedTransport transport(dir.path());
            ASSERT_TRUE(transport.load(nullptr));
            // Keeps the faults in the seat file by itself; no save call follows.
            ASSERT_TRUE(transport.setSeatFaults(seat, faults, nullptr));
        }
        reader = simulatedReader(dir.path());
        openAndPower();
    }
};
}  // namespace

TEST_F(FaultFixture, RefusedWritesShowAsNotAuthorised)
{
    setFaults(1, {.refuseWrites = true});
    const std::uint8_t secureCode[3] = {0xDD, 0x42, 0x97};
    std::uint8_t counter = 0;
    // The code is accepted despite the fault. The refusals below therefore come from the fault and
    // not from a code that was never presented.
    EXPECT_EQ(reader->Verify_Password(7, 0, secureCode, &counter), 0);
    const std::uint8_t data[2] = {0x12, 0x34};
    EXPECT_EQ(reader->Write_User_Zone(0, 2, 0, 0, data), status::kNotAuthorised);
    EXPECT_EQ(reader->Write_Config_Zone(0x0A, 2, 0, 0, data), status::kNotAuthorised);
    EXPECT_EQ(reader->Write_Fuse(6), status::kNotAuthorised);
    std::uint8_t back[2] = {};
    ASSERT_EQ(reader->Read_User_Zone(0, 2, 0, back), 0);
    // The status alone could hide a write that took place, so the bytes are read back and must
    // still be the erased value.
    EXPECT_EQ(toHex(back), "ffff");
    EXPECT_EQ(failureText("Write_User_Zone", status::kNotAuthorised),
              "Write_User_Zone 失败：状态 -6（芯片拒绝：未授权或密码、认证错误）");
    ASSERT_EQ(reader->SelectSeat(2), 0);
    EXPECT_EQ(reader->Write_User_Zone(0, 2, 0, 0, data), 0);  // other seats unaffected
}

TEST_F(FaultFixture, EveryNthReadFails)
{
    setFaults(1, {.failReadsEvery = 3});
    std::uint8_t byte = 0;
    // With 3, reads 3 and 6 fail and those between succeed. Opening, powering and selecting in
    // setFaults are no reads, so the count starts with the loop.
    const int expected[] = {0, 0, status::kTransportError, 0, 0, status::kTransportError};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("read " + std::to_string(i + 1));
        EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, &byte), expected[i]);
    }
    EXPECT_EQ(reader->Select_Zone(0, 1), 0);  // not a read: never fails
}

TEST_F(FaultFixture, ChipIsLostAfterSoManyCommandsUntilThePortIsOpenedAgain)
{
    // Two commands get through and the third finds the chip gone. The power-up and seat choice in
    // setFaults do not use up the two.
    setFaults(1, {.loseChipAfter = 2});
    std::uint8_t byte = 0;
    EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, &byte), 0);
    EXPECT_EQ(reader->Read_Fuse(&byte), 0);
    EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, &byte), status::kCardRemoved);
    // Power alone does not bring the chip back. Seat 3 goes on working, and seat 1 answers again
    // once the port has been opened anew.
    EXPECT_EQ(reader->Chip_Power_On(), status::kCardRemoved);
    ASSERT_EQ(reader->SelectSeat(3), 0);
    EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, &byte), 0);
    openAndPower();
    EXPECT_EQ(reader->Read_Config_Zone(0x07, 1, 0, &byte), 0);
}

TEST_F(FaultFixture, FaultsAreKeptAsReadableKeysInTheSeatFile)
{
    setFaults(2, {.refuseWrites = true, .failReadsEvery = 5, .loseChipAfter = 40, .holdFuses = true});
    const std::string text = test::readFile(dir.file("seat2.chip"));
    // The newlines on both sides pin the whole line, so a value of 50 could not pass for the 5
    // looked for below.
    EXPECT_NE(text.find("\nfault-refuse-writes yes\n"), std::string::npos);
    EXPECT_NE(text.find("\nfault-fail-reads-every 5\n"), std::string::npos);
    EXPECT_NE(text.find("\nfault-lose-chip-after 40\n"), std::string::npos);
    EXPECT_NE(text.find("\nfault-hold-fuses yes\n"), std::string::npos);
    reader->Close_Serial_Port(1);
    sim::SimulatedTransport again(dir.path());
    ASSERT_TRUE(again.load(nullptr));
    // In the order of the fields: refuse writes, fail every 5th read, lose the chip after 40, hold
    // the fuses. Seat 1 must still have the defaults, as faults belong to one seat.
    EXPECT_EQ(again.seatFaults(2), (sim::SeatFaults{true, 5, 40, true}));
    EXPECT_EQ(again.seatFaults(1), sim::SeatFaults{});
}

TEST_F(FaultFixture, SettingFaultsKeepsTheChipAsItIs)
{
    openAndPower();
    const std::uint8_t data[2] = {0x12, 0x34};
    ASSERT_EQ(reader->Write_User_Zone(0, 2, 0, 0, data), 0);
    reader->Close_Serial_Port(1);
    {
        sim::SimulatedTransport tool(dir.path());  // as a command-line tool would, without loading first
        // Called on a transport that has loaded nothing. If it wrote out its own blank seat
        // instead of the one on disk, the 1234 written above would be lost.
        ASSERT_TRUE(tool.setRefuseWrites(1, true, nullptr));
    }
    reader = simulatedReader(dir.path());
    openAndPower();
    std::uint8_t back[2] = {};
    ASSERT_EQ(reader->Read_User_Zone(0, 2, 0, back), 0);
    EXPECT_EQ(toHex(back), "1234");
    EXPECT_EQ(reader->Write_User_Zone(0, 2, 0, 0, data), status::kNotAuthorised);
}

TEST_F(FaultFixture, BadFaultValuesAreRefused)
{
    openAndPower();
    std::ofstream(dir.file("seat4.chip")) << "type none\nfault-fail-reads-every -3\n";
    reader = simulatedReader(dir.path());
    EXPECT_EQ(reader->Open_Device(), status::kTransportError);
    sim::SimulatedTransport transport(dir.path());
    std::string error;
    // A negative interval is refused on a valid seat; the next call has a valid value but names
    // seat 5, so there it is the seat that is refused.
    EXPECT_FALSE(transport.setFailReadsEvery(1, -1, &error));
    EXPECT_FALSE(transport.setLoseChipAfter(5, 1, &error));
}

// ---- Timing model ------------------------------------------------------------------------

TEST(SimTiming, CountsHardwareTimeOnlyWhenOn)
{
    TempDir dir;
    auto transport = std::make_unique<sim::SimulatedTransport>(dir.path());
    // Taken before the move. The transport itself stays where it is on the heap and only its
    // ownership goes to the reader, so the reference holds as long as the reader lives.
    sim::SimulatedTransport& simulated = *transport;
    HostReaderDriver reader(std::move(transport));
    ASSERT_EQ(reader.Open_Device(), 0);
    ASSERT_EQ(reader.Chip_Power_On(), 0);
    std::uint8_t bytes[16] = {};
    ASSERT_EQ(reader.Read_User_Zone(0, 16, 0, bytes), 0);
    EXPECT_EQ(simulated.hardwareTime().count(), 0);

    sim::TimingModel model;
    model.enabled = true;
    simulated.setTimingModel(model);
    ASSERT_EQ(reader.Read_User_Zone(0, 16, 0, bytes), 0);
    // A 16-byte transfer is charged as 24 bytes: 8 on top of the data. A write costs the same plus
    // one write cycle.
    EXPECT_EQ(simulated.hardwareTime(), model.perByte * (8 + 16));
    // Without this the read's 24 bytes would still be in the sum and the write could not be
    // checked by itself.
    simulated.resetHardwareTime();
    ASSERT_EQ(reader.Write_User_Zone(0, 16, 0, 0, bytes), 0);
    EXPECT_EQ(simulated.hardwareTime(), model.perByte * (8 + 16) + model.writeCycle);
}

TEST(SimTiming, RealTimeSleepsForTheModelledTime)
{
    TempDir dir;
    auto transport = std::make_unique<sim::SimulatedTransport>(dir.path());
    sim::SimulatedTransport& simulated = *transport;
    simulated.setTimingModel(sim::TimingModel::realTimeModel());
    HostReaderDriver reader(std::move(transport));
    ASSERT_EQ(reader.Open_Device(), 0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(reader.Chip_Power_On(), 0);
    std::uint8_t bytes[16] = {};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(reader.Write_User_Zone(0, 16, 0, 0, bytes), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Guards the next check, which would hold for any duration if no time had been modelled. A
    // sleep may last longer than asked but not shorter, hence the one-sided comparison.
    EXPECT_GT(simulated.hardwareTime().count(), 0);
    EXPECT_GE(elapsed, simulated.hardwareTime());
}

// The reader names of the simulated reader, with and without the timing option.
TEST(SimTiming, ReaderNamesChooseTheTiming)
{
    TempDir dir;
    struct Case {
        std::string suffix;
        bool made;
        bool enabled;
        bool realTime;
    };
    const Case cases[] = {
        {"", true, false, false},           {"?timing=count", true, true, false},
        {"?timing=real", true, true, true}, {"?timing=fast", false, false, false},
        {"?timing=", false, false, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto driver = createReaderDriver("sim:" + dir.path() + c.suffix, error);
        // An unknown or empty timing value gives no driver at all; it does not fall back to a
        // reader without timing.
        ASSERT_EQ(driver != nullptr, c.made) << c.suffix << " " << error;
        if (!driver)
            continue;
        auto& host = dynamic_cast<HostReaderDriver&>(*driver);
        auto& simulated = dynamic_cast<sim::SimulatedTransport&>(host.transport());
        // The option must be cut off before the folder is used, or the state would go to a folder
        // with the option in its name.
        EXPECT_EQ(simulated.stateFolder(), dir.path()) << c.suffix;
        EXPECT_EQ(simulated.timingModel().enabled, c.enabled) << c.suffix;
        EXPECT_EQ(simulated.timingModel().realTime, c.realTime) << c.suffix;
    }
    std::string error;
    // Without a colon there is no folder in the name, and that is accepted; with a colon but
    // nothing before the option, the name is refused.
    EXPECT_NE(createReaderDriver("sim?timing=real", error), nullptr) << error;
    EXPECT_EQ(createReaderDriver("sim:?timing=real", error), nullptr);
    // A folder whose name holds a '?' is still a folder.
    const auto odd = createReaderDriver("sim:" + dir.path() + "/a?b", error);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(dynamic_cast<sim::SimulatedTransport&>(dynamic_cast<HostReaderDriver&>(*odd).transport()).stateFolder(),
              dir.path() + "/a?b");
}

// Seats of one reader, each with its own driver on its own thread: powering one up does
// not reset another's chip, and each seat's writes land on its own chip.
TEST(SimSeats, SeatsWorkInParallelOnTheirOwnChips)
{
    TempDir dir;
    auto transport = std::make_unique<sim::SimulatedTransport>(dir.path());
    sim::SimulatedTransport& simulated = *transport;
    HostReaderDriver reader(std::move(transport));
    ASSERT_EQ(reader.Open_Device(), 0);
    // These work through the reader and are declared after it, so they are destroyed before it.
    auto seats = createSeatDrivers(reader);
    ASSERT_EQ(seats.size(), 4u);
    EXPECT_EQ(seats[0]->SelectSeat(2), status::kBadArgument);
    std::vector<std::thread> threads;
    // One element per thread, so the threads share no counter and need no lock. The main thread
    // reads the array only after the joins.
    std::array<int, 4> failures{};
    for (int seat = 1; seat <= 4; ++seat) {
        // The seat is captured by value, because the loop changes it while the thread runs. The
        // rest is captured by reference and outlives the threads thanks to the joins below.
        threads.emplace_back([&, seat] {
            ReaderDriver& driver = *seats[static_cast<std::size_t>(seat - 1)];
            int& failed = failures[static_cast<std::size_t>(seat - 1)];
            failed += driver.SelectSeat(seat) != 0;
            for (int round = 0; round < 20; ++round) {
                // Powered up again in each round, while the other threads may be between their
                // write and their read. If this reached another seat, that thread would count a
                // failure.
                failed += driver.Chip_Power_On() != 0;
                std::uint8_t bytes[16];
                // The value tells seat and round: seat 2 in round 5 writes 37. The last round
                // leaves 35, 51, 67 and 83, all different, so a chip that got a neighbour's write
                // is noticed at the end.
                std::fill(std::begin(bytes), std::end(bytes), static_cast<std::uint8_t>(seat * 16 + round));
                failed += driver.Write_User_Zone(0, 16, 0, 0, bytes) != 0;
                std::uint8_t back[16] = {};
                failed += driver.Read_User_Zone(0, 16, 0, back) != 0;
                failed += !std::equal(std::begin(bytes), std::end(bytes), std::begin(back));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, (std::array<int, 4>{}));
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(simulated.seat(seat).chip->userZones()[0][0], seat * 16 + 19);
}

TEST_F(SimFixture, AChipWithSixteenZonesSurvivesANewReader)
{
    // Zones 10 to 15 are numbered in decimal in the seat file, and read back so.
    {
        sim::SimulatedTransport transport(dir.path());
        ASSERT_TRUE(transport.load(nullptr));
        transport.seat(2).chip.emplace(chip::kChipTypes[4]);
        transport.seat(2).chip->userZones()[15][0] = 0x5A;
        ASSERT_TRUE(transport.save(2, nullptr));
    }

    sim::SimulatedTransport reloaded(dir.path());
    std::string error;
    ASSERT_TRUE(reloaded.load(&error)) << error;
    // Checked before the dereference below: a seat can load without error and still hold no chip.
    ASSERT_TRUE(reloaded.seat(2).chip);
    EXPECT_EQ(reloaded.seat(2).chip->userZones()[15][0], 0x5A);
}
