// The emulated chip against its own commands: secure code and attempts counters, fuses and
// what they lock, hidden configuration bytes, user-zone access registers, chip type.
#include "ChipCommands.h"

#include "driver/ChipTypes.h"
#include "driver/sim/EmulatedChip.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::test;

namespace {
constexpr char kSecureCode[] = "BA 07 00 03 DD 42 97";  // the AT88SC0104's factory secure code

// A step that gives only a command expects 0x9000 and leaves the answer data unchecked.
struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
};

// gtest builds the test name from this, so each name has to be unique within its suite and made of
// letters, digits or underscores.
std::string caseName(const ::testing::TestParamInfo<SequenceCase>& info)
{
    return info.param.name;
}

// Each caller gets a new chip, so a lowered counter or a blown fuse cannot carry over into another
// case.
sim::EmulatedChip poweredChip()
{
    sim::EmulatedChip chip(chip::kChipTypes[0]);
    chip.powerOn();
    return chip;
}
}  // namespace

// ---- Configuration writes and the secure code ------------------------------------------------

class ConfigWriteSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ConfigWriteSequence, AnswersAndLeavesTheZoneAsExpected)
{
    sim::EmulatedChip chip = poweredChip();
    runSteps(chip, GetParam().steps);
}

// Some cases turn on numbers. Four bytes at 0x0E reach 0x11, and because 0x10 is never writable,
// the two allowed bytes stay FF as well. Two bytes at 0xFF run past the 256 bytes of the zone. P3
// of 2 with one data byte is a length error, 0x6700. The changed secure code is tried after a
// power cycle, because the earlier presentation would otherwise still be in force.
INSTANTIATE_TEST_SUITE_P(
    Chip, ConfigWriteSequence,
    ::testing::Values(
        SequenceCase{"WithoutSecureCodeRefused", {{"B4 00 18 01 EF", 0x6900}, {"B6 00 18 01", 0x9000, "ff"}}},
        SequenceCase{"WithSecureCodeWritten", {{kSecureCode}, {"B4 00 18 01 EF"}, {"B6 00 18 01", 0x9000, "ef"}}},
        SequenceCase{"PowerCycleForgetsSecureCode",
                     {{kSecureCode}, {"power"}, {"B4 00 18 01 EF", 0x6900}, {"B6 00 18 01", 0x9000, "ff"}}},
        SequenceCase{"WrongSecureCodeOpensNothing", {{"BA 07 00 03 DD 42 98", 0x6900}, {"B4 00 18 01 EF", 0x6900}}},
        SequenceCase{"AnotherPasswordReplacesSecureCode",
                     {{kSecureCode}, {"BA 00 00 03 FF FF FF"}, {"B4 00 18 01 EF", 0x6900}}},
        SequenceCase{"FailedPresentationDropsSecureCode",
                     {{kSecureCode}, {"BA 00 00 03 00 00 00", 0x6900}, {"B4 00 18 01 EF", 0x6900}}},
        SequenceCase{"MemoryTestZoneIsFree", {{"B4 00 0A 02 12 34"}, {"B6 00 0A 02", 0x9000, "1234"}}},
        SequenceCase{"LotHistoryNeverWritable", {{kSecureCode}, {"B4 00 10 01 00", 0x6900}}},
        SequenceCase{"WriteReachingForbiddenByteWritesNothing",
                     {{kSecureCode}, {"B4 00 0E 04 01 02 03 04", 0x6900}, {"B6 00 0C 06", 0x9000, "ffffffff2026"}}},
        SequenceCase{"ReservedTailNeverWritable", {{kSecureCode}, {"B4 00 F0 01 00", 0x6900}}},
        SequenceCase{"BeyondTheZone", {{kSecureCode}, {"B4 00 FF 02 00 00", 0x6B00}}},
        SequenceCase{"LengthMustMatchData", {{kSecureCode}, {"B4 00 18 02 EF", 0x6700}}},
        SequenceCase{"SecureCodeMayBeChangedAndThenOpens",
                     {{kSecureCode},
                      {"B4 00 E9 03 11 22 33"},
                      {"power"},
                      {kSecureCode, 0x6900},
                      {"BA 07 00 03 11 22 33"},
                      {"B4 00 18 01 EF"}}}),
    caseName);

// ---- Attempts counters -----------------------------------------------------------------------

namespace {
// Presents a wrong password of the set (read password with readPassword) until the
// counter has gone through every value, then the right one.
std::vector<Step> exhaust(const std::string& verify, const std::string& right, const std::string& counterRead,
                          const std::vector<std::string>& counters)
{
    // Each wrong try is followed by a read of the counter, so every value on the way down is
    // checked. The wrong password is 00 00 00, so the right one must differ from it, and the list
    // has to end in 00 for the last refusal to hold.
    std::vector<Step> steps;
    for (const std::string& counter : counters) {
        steps.push_back({verify + " 00 00 00", 0x6900});
        steps.push_back({counterRead, 0x9000, counter});
    }
    steps.push_back({verify + " " + right, 0x6900});  // even the right one is refused now
    steps.push_back({counterRead, 0x9000, "00"});
    return steps;
}
}  // namespace

TEST(ChipCounters, FourTrialsThenLockedForEver)
{
    sim::EmulatedChip chip = poweredChip();
    // One failure clears a bit in each half of the counter at 0xE8, so four bring it from FF to
    // 00.
    runSteps(chip, exhaust("BA 07 00 03", "DD 42 97", "B6 00 E8 01", {"ee", "cc", "88", "00"}));
    // The lock outlives the power cycle, and the write that depends on the secure code stays
    // refused with it.
    runSteps(chip, {{"power"}, {kSecureCode, 0x6900}, {"B4 00 18 01 EF", 0x6900}});
}

TEST(ChipCounters, EightTrialsWhenTheDeviceConfigurationAsks)
{
    sim::EmulatedChip chip = poweredChip();
    // 0xEF clears bit 4 of the register, after which a failure clears one bit only, from the
    // lowest up: FE, FC and so on to 00 after eight. This has to come first, while the secure code
    // is in force.
    runSteps(chip, {{kSecureCode}, {"B4 00 18 01 EF"}});
    // P1 0x10 is the read password of set 0. Its counter is at 0xB4, apart from the one at 0xB0
    // for the write password.
    runSteps(chip, exhaust("BA 10 00 03", "FF FF FF", "B6 00 B4 01", {"fe", "fc", "f8", "f0", "e0", "c0", "80", "00"}));
}

TEST(ChipCounters, RightPasswordRestoresTheCounter)
{
    sim::EmulatedChip chip = poweredChip();
    // Two failures take the counter through EE to CC. One success before it reaches 00 brings it
    // all the way back to FF, not just one step.
    runSteps(chip, {{"BA 07 00 03 00 00 00", 0x6900},
                    {"BA 07 00 03 00 00 00", 0x6900},
                    {"B6 00 E8 01", 0x9000, "cc"},
                    {kSecureCode},
                    {"B6 00 E8 01", 0x9000, "ff"}});
}

TEST(ChipCounters, MalformedPresentationsCostNothing)
{
    sim::EmulatedChip chip = poweredChip();
    // A wrong length and a set number past 7 are turned down without charging a trial, so the
    // counter still reads FF.
    runSteps(chip, {{"BA 07 00 02 DD 42", 0x6700}, {"BA 08 00 03 DD 42 97", 0x6B00}, {"B6 00 E8 01", 0x9000, "ff"}});
}

// ---- Fuses -----------------------------------------------------------------------------------

class FuseSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(FuseSequence, AnswersAndFuseByteAsExpected)
{
    sim::EmulatedChip chip = poweredChip();
    runSteps(chip, GetParam().steps);
}

// P2 names a fuse by the value the fuse byte has once it is blown: 06, 04, then 00, each clearing
// one more of the three bits in 07. A fuse is refused with 0x6900 while the one before it is
// intact, and blowing one again succeeds without effect. A P2 that names no fuse, such as 05, gets
// 0x6B00.
INSTANTIATE_TEST_SUITE_P(
    Chip, FuseSequence,
    ::testing::Values(
        SequenceCase{"NewChipReads07", {{"B6 01 00 01", 0x9000, "07"}}},
        SequenceCase{"NeedTheSecureCode", {{"B4 01 06 00", 0x6900}, {"B6 01 00 01", 0x9000, "07"}}},
        SequenceCase{"InOrder",
                     {{kSecureCode},
                      {"B4 01 06 00"},
                      {"B6 01 00 01", 0x9000, "06"},
                      {"B4 01 04 00"},
                      {"B6 01 00 01", 0x9000, "04"},
                      {"B4 01 00 00"},
                      {"B6 01 00 01", 0x9000, "00"}}},
        SequenceCase{"CmaOrPerBeforeFabRefused",
                     {{kSecureCode}, {"B4 01 04 00", 0x6900}, {"B4 01 00 00", 0x6900}, {"B6 01 00 01", 0x9000, "07"}}},
        SequenceCase{"PerBeforeCmaRefused",
                     {{kSecureCode}, {"B4 01 06 00"}, {"B4 01 00 00", 0x6900}, {"B6 01 00 01", 0x9000, "06"}}},
        SequenceCase{"BlowingAgainChangesNothing",
                     {{kSecureCode}, {"B4 01 06 00"}, {"B4 01 06 00"}, {"B6 01 00 01", 0x9000, "06"}}},
        SequenceCase{"SecIsTheFactorysOnly", {{kSecureCode}, {"B4 01 07 00", 0x6900}}},
        SequenceCase{"UnknownFuse", {{kSecureCode}, {"B4 01 05 00", 0x6B00}}}),
    caseName);

namespace {
struct LockCase {
    const char* field;
    const char* write;
    // Status of the write with the secure code presented, with no fuse blown, then FAB,
    // then FAB and CMA, then all three.
    std::array<std::uint16_t, 4> sw;
};

constexpr std::uint16_t kOk = 0x9000;
constexpr std::uint16_t kNo = 0x6900;
// In the same order as the columns of LockCase, since one index picks from both. A change to one
// needs the same change to the other.
constexpr std::array<std::uint8_t, 4> kFuseStates = {0x07, 0x06, 0x04, 0x00};

// The answer to reset and the fab code close with the first fuse, the card manufacturer code with
// the second, and the other writable fields with the third. The memory test zone ignores the
// fuses, and the lot history code is refused even with all of them intact. The last row writes to
// set 0 while the password in force is that of set 7.
const LockCase kLockCases[] = {
    {"answer to reset", "B4 00 00 01 3B", {kOk, kNo, kNo, kNo}},
    {"fab code", "B4 00 08 01 10", {kOk, kNo, kNo, kNo}},
    {"memory test zone", "B4 00 0A 01 00", {kOk, kOk, kOk, kOk}},
    {"card manufacturer code", "B4 00 0C 01 00", {kOk, kOk, kNo, kNo}},
    {"lot history code", "B4 00 10 01 00", {kNo, kNo, kNo, kNo}},
    {"device configuration register", "B4 00 18 01 FF", {kOk, kOk, kOk, kNo}},
    {"identification number", "B4 00 19 01 00", {kOk, kOk, kOk, kNo}},
    {"access register", "B4 00 20 01 FF", {kOk, kOk, kOk, kNo}},
    {"issuer code", "B4 00 40 01 00", {kOk, kOk, kOk, kNo}},
    {"authentication attempts counter", "B4 00 50 01 FF", {kOk, kOk, kOk, kNo}},
    {"session key", "B4 00 58 01 00", {kOk, kOk, kOk, kNo}},
    {"secret seed", "B4 00 90 01 00", {kOk, kOk, kOk, kNo}},
    {"password attempts counter", "B4 00 B0 01 FF", {kOk, kOk, kOk, kNo}},
    {"password of another set", "B4 00 B1 01 00", {kOk, kOk, kOk, kNo}},
};
}  // namespace

TEST(ChipFuses, EachFuseLocksItsPartOfTheConfiguration)
{
    for (const LockCase& lock : kLockCases) {
        for (std::size_t column = 0; column < kFuseStates.size(); ++column) {
            SCOPED_TRACE(std::string(lock.field) + ", fuse byte " + std::to_string(kFuseStates[column]));
            // Every pair of field and fuse state gets its own chip, 14 rows by 4 states, so a
            // write that succeeds cannot influence the next.
            sim::EmulatedChip chip(chip::kChipTypes[0]);
            // Set directly before power-on, which avoids the fuse commands and the order they
            // insist on.
            chip.fuses() = kFuseStates[column];
            chip.powerOn();
            runSteps(chip, {{kSecureCode}, {lock.write, lock.sw[column]}});
        }
    }
}

TEST(ChipFuses, AfterPerASetsOwnWritePasswordStillChangesItsPasswords)
{
    sim::EmulatedChip chip(chip::kChipTypes[0]);
    chip.fuses() = 0x00;
    chip.powerOn();
    // The write password of set 1 still lets its two passwords at 0xB9 and 0xBD be changed, but
    // not its counter at 0xB8 or the password of set 2 at 0xC1. The last read shows the new values
    // in clear, so the refusals left the password in force.
    runSteps(chip, {{"BA 01 00 03 FF FF FF"},
                    {"B4 00 B9 03 11 22 33"},
                    {"B4 00 BD 03 44 55 66"},
                    {"B4 00 B8 01 FF", 0x6900},
                    {"B4 00 C1 03 11 22 33", 0x6900},
                    {"B6 00 B8 08", 0x9000, "ff112233ff445566"}});
}

// ---- Configuration reads ---------------------------------------------------------------------

TEST(ChipConfigRead, HiddenBytesReadAsTheFuseByteUntilTheSecureCodeOpensThem)
{
    sim::EmulatedChip chip = poweredChip();
    const cipher::Block8 seedBytes = defaultSeed(chip);
    const std::string seed = hex({seedBytes.begin(), seedBytes.end()});
    // A hidden byte reads as 07, the fuse byte of a new chip, and the status is still 0x9000, so
    // only the data shows that something was withheld. In the last step 0xE8 holds a counter and
    // the secure code, then a second counter and the read password, all FF.
    runSteps(chip, {{"B6 00 58 02", 0x9000, "0707"},
                    {"B6 00 90 08", 0x9000, "0707070707070707"},
                    {"B6 00 E8 08", 0x9000, "ff070707ff070707"},  // counters stay readable
                    {"B6 00 50 08", 0x9000, "ffffffffffffffff"},  // AAC and C are free
                    {kSecureCode},
                    {"B6 00 90 08", 0x9000, seed},
                    {"B6 00 E8 08", 0x9000, "ffdd4297ffffffff"}});
}

TEST(ChipConfigRead, AWholeZoneReadOfAFreshChipSucceeds)
{
    sim::EmulatedChip chip = poweredChip();
    // P3 of 00 asks for 256 bytes, the whole zone.
    const CardAnswer answer = chip.execute(apdu("B6 00 00 00"));
    ASSERT_EQ(answer.sw, 0x9000);
    ASSERT_EQ(answer.data.size(), 256u);
    EXPECT_EQ(hex({answer.data.begin(), answer.data.begin() + 8}), "3bb2110010800001");
    // 0xA8 is 0x90 + 3 * 8, the first byte of the seed of set 3, so it reads as the fuse byte.
    EXPECT_EQ(answer.data[0xA8], 0x07);
}

TEST(ChipConfigRead, AfterPerTheSecureCodeNoLongerShowsSeedsOrPasswords)
{
    sim::EmulatedChip chip(chip::kChipTypes[0]);
    chip.fuses() = 0x00;
    chip.powerOn();
    // With all fuses blown, hidden bytes read as 00. The secure code still shows its own set at
    // 0xE8, but no longer the seeds at 0x90 or the passwords of set 0 at 0xB0.
    runSteps(chip, {{kSecureCode},
                    {"B6 00 90 02", 0x9000, "0000"},
                    {"B6 00 E8 04", 0x9000, "ffdd4297"},
                    {"B6 00 B0 04", 0x9000, "ff000000"}});
}

// ---- Chip type -------------------------------------------------------------------------------

TEST(ChipType, RewritingTheAnswerToResetKeepsTheZones)
{
    sim::EmulatedChip chip = poweredChip();
    // Address 7 is the last byte of the answer to reset, the one that carries the chip type. The
    // power cycle makes the chip start up with the new value.
    runSteps(chip, {{kSecureCode}, {"B4 00 07 01 64"}, {"power"}});
    EXPECT_EQ(chip.powerOn()[7], 0x64);
    // The chip still has four zones of 32 bytes: zone 3 and address 0x1F are accepted, zone 4 and
    // address 0x20 are not.
    runSteps(chip, {{"B4 03 03 00"}, {"B2 00 1F 01"}, {"B2 00 20 01", 0x6B00}, {"B4 03 04 00", 0x6B00}});
    EXPECT_EQ(chip.type().name, "AT88SC0104");
}

// ---- User zones under their access registers -------------------------------------------------

namespace {
// A cleared bit in the access register sets a restriction, and FF sets none. In the cases below,
// bit 7 asks for a password for reads and writes, bit 6 for writes only, bit 5 for authentication
// and bit 3 for encryption. Bit 2 turns on the write lock bytes, bit 1 forbids changes and bit 0
// lets writes only clear bits.
struct ZoneCase {
    const char* name;
    std::uint8_t ar;  // AR0
    std::uint8_t pr;  // PR0
    std::vector<Step> steps;
};

std::string zoneCaseName(const ::testing::TestParamInfo<ZoneCase>& info)
{
    return info.param.name;
}

// P1 is the set number, plus 0x10 for the read password. The digits must match what UserZoneAccess
// stores for set 1.
constexpr char kWritePassword1[] = "BA 01 00 03 11 22 33";
constexpr char kReadPassword1[] = "BA 11 00 03 44 55 66";
}  // namespace

class UserZoneAccess : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(UserZoneAccess, AnswersAndContentsAsExpected)
{
    sim::EmulatedChip chip(chip::kChipTypes[0]);
    auto& config = chip.config();
    // Written straight into the memory, so no secure code is needed. The steps start in zone 0, to
    // which these two registers belong.
    config[0x20] = GetParam().ar;
    // The low three bits name the password set, so 0xF9, ending in 001, asks for set 1. The top
    // two name the authentication set.
    config[0x21] = GetParam().pr;
    // A counter and the write password, then a counter and the read password. Both counters start
    // at FF, with all trials left.
    const std::uint8_t set1[] = {0xFF, 0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66};
    std::copy(std::begin(set1), std::end(set1), config.begin() + 0xB8);
    chip.powerOn();
    runSteps(chip, GetParam().steps);
}

// In the program-only case 0F over 00 stays 00 and FF over F0 stays F0. In the write lock case
// byte 0 becomes FD, whose clear bit 1 locks byte 1. A write over bytes 1 and 2 then fails whole,
// byte 2 alone still changes, and FF sent to byte 0 is accepted but leaves FD. Byte 9 is beyond
// the reach of that lock byte. Two bytes at 0x0F cross a 16-byte page, 0x6B00, and 17 bytes are
// too long for one, 0x6700.
INSTANTIATE_TEST_SUITE_P(
    Chip, UserZoneAccess,
    ::testing::Values(
        ZoneCase{"OpenZone",
                 0xFF,
                 0xFF,
                 {{"B2 00 00 02", 0x9000, "ffff"}, {"B0 00 00 02 12 34"}, {"B2 00 00 02", 0x9000, "1234"}}},
        ZoneCase{"ReadAndWritePasswords",
                 0x7F,
                 0xF9,
                 {{"B2 00 00 01", 0x6900},
                  {"B0 00 00 01 00", 0x6900},
                  {kReadPassword1},
                  {"B2 00 00 01", 0x9000, "ff"},
                  {"B0 00 00 01 00", 0x6900},
                  {kWritePassword1},
                  {"B0 00 00 01 00"},
                  {"B2 00 00 01", 0x9000, "00"}}},
        ZoneCase{"WritePasswordForWritesOnly",
                 0xBF,
                 0xF9,
                 {{"B2 00 00 01", 0x9000}, {"B0 00 00 01 00", 0x6900}, {kWritePassword1}, {"B0 00 00 01 00"}}},
        ZoneCase{"AnotherSetsPasswordOpensNothing", 0x7F, 0xF9, {{"BA 00 00 03 FF FF FF"}, {"B2 00 00 01", 0x6900}}},
        ZoneCase{"PasswordForgottenAtPowerOff", 0x7F, 0xF9, {{kWritePassword1}, {"power"}, {"B2 00 00 01", 0x6900}}},
        ZoneCase{"AuthenticationNeeded", 0xDF, 0x3F, {{"B2 00 00 01", 0x6900}, {"B0 00 00 01 00", 0x6900}}},
        ZoneCase{"EncryptionNeeded", 0xF7, 0x3F, {{"B2 00 00 01", 0x6900}, {"B0 00 00 01 00", 0x6900}}},
        ZoneCase{"ModifyForbidden", 0xFD, 0xFF, {{"B0 00 00 01 00", 0x6900}, {"B2 00 00 01", 0x9000, "ff"}}},
        ZoneCase{"ProgramOnlyClearsBitsNeverSetsThem",
                 0xFE,
                 0xFF,
                 {{"B0 00 00 02 00 F0"}, {"B0 00 00 02 0F FF"}, {"B2 00 00 02", 0x9000, "00f0"}}},
        ZoneCase{"WriteLockByteLocksItsPage",
                 0xFB,
                 0xFF,
                 {{"B0 00 00 01 FD"},
                  {"B0 00 01 01 00", 0x6900},
                  {"B0 00 01 02 00 00", 0x6900},
                  {"B0 00 02 01 00"},
                  {"B0 00 00 01 FF"},
                  {"B2 00 00 03", 0x9000, "fdff00"},
                  {"B0 00 09 01 00"}}},
        ZoneCase{"OutsideTheZone",
                 0xFF,
                 0xFF,
                 {{"B2 00 1F 02", 0x6B00}, {"B0 00 20 01 00", 0x6B00}, {"B4 03 04 00", 0x6B00}}},
        ZoneCase{"WriteAcrossAPage",
                 0xFF,
                 0xFF,
                 {{"B0 00 0F 02 00 00", 0x6B00}, {"B0 00 10 11 " + std::string(34, '0'), 0x6700}}},
        ZoneCase{"EachZoneHasItsOwnRegisters",
                 0x7F,
                 0xF9,
                 {{"B4 03 01 00"}, {"B2 00 00 01", 0x9000}, {"B4 03 00 00"}, {"B2 00 00 01", 0x6900}}}),
    zoneCaseName);
