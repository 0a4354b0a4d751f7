// Real-card path end to end: the host side over PcscTransport, through pcscd and vpcd's four
// virtual readers, to emulated chips served by velmar-vcard.
#include "VirtualCardRig.h"
#include "config/ConfigZoneMap.h"
#include "driver/DriverFactory.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/crypto/SeedDerivation.h"
#include "driver/pcsc/PcscTransport.h"

#include <gtest/gtest.h>
#include <winscard.h>

#include <array>
#include <memory>
#include <vector>

using namespace velmar;
using velmar::test::kVirtualReaders;
using velmar::test::VirtualCardRig;
using Bytes = std::vector<std::uint8_t>;

namespace {
// Seats 1 to 4 hold chips of different types, so that a seat mixed up shows.
const std::array<const chip::ChipType*, 4> kSeatTypes{&chip::kChipTypes[0], &chip::kChipTypes[1], &chip::kChipTypes[2],
                                                      &chip::kChipTypes[4]};
const ConfigField& kIdentification = configField(ConfigFieldId::IdentificationNumber);
const ConfigField& kSecureCodeCounter = configField(writeCounter(7));
// The password set that holds the secure code. presentSecureCode passes it to the reader, and the
// raw command sent past the reader carries it as its third byte.
constexpr std::uint8_t kSecureCodeSet = 7;

// Seats count from 1 and the array from 0. Seat 4 gives the fourth entry, which is kChipTypes[4]
// and not kChipTypes[3].
const chip::ChipType& typeOf(int seat)
{
    return *kSeatTypes[static_cast<std::size_t>(seat - 1)];
}

// A distinct identification number per seat.
Bytes identificationOf(int seat)
{
    return {0x56, 0x52, 0x00, 0x00, 0x00, 0x10, static_cast<std::uint8_t>(seat)};
}

// A new chip of the seat's type, changed only in its identification number. Tests compare against
// the same helpers, so a chip served at the wrong seat gives the wrong number.
sim::EmulatedChip chipOfSeat(int seat)
{
    sim::EmulatedChip chip(typeOf(seat));
    const Bytes id = identificationOf(seat);
    std::copy(id.begin(), id.end(), chip.config().begin() + kIdentification.address);
    return chip;
}

// Taken from the seat's chip type, so the code has to be asked for with the seat that is powered.
Bytes secureCodeOf(int seat)
{
    return {typeOf(seat).secureCode.begin(), typeOf(seat).secureCode.end()};
}

// Test data that depends on the seat and the position, cut to a byte. Seat 3 starts 0x93, 0x9A,
// 0xA1: 3 * 0x31 is 0x93, and each step adds 7. Data from another seat or shifted by some bytes
// therefore does not match.
Bytes pattern(int seat, std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(seat * 0x31 + i * 7);
    return bytes;
}

// Hands the seat's chips to the base fixture through chipFor and gives the tests short forms of
// the reader calls. The calls act on the seat selected last, so a test powers a seat before it
// uses these helpers.
struct PcscEndToEnd : test::VirtualCardTest {
    sim::EmulatedChip chipFor(int seat) const override { return chipOfSeat(seat); }

    // An unchecked cast, valid only while the fixture's reader is built on PcscTransport.
    pcsc::PcscTransport& transport() { return static_cast<pcsc::PcscTransport&>(reader->transport()); }

    void powerSeat(int seat)
    {
        ASSERT_EQ(reader->SelectSeat(seat), status::kOk);
        ASSERT_EQ(reader->Chip_Power_On(), status::kOk);
    }

    Bytes readConfig(std::uint8_t address, std::uint8_t length, int expectedStatus = status::kOk)
    {
        // The buffer starts as zeros and is returned whatever the status. An unexpected status
        // fails the test but lets it run on to the comparison.
        Bytes bytes(length);
        EXPECT_EQ(reader->Read_Config_Zone(address, length, 0, bytes.data()), expectedStatus);
        return bytes;
    }

    int presentSecureCode(const Bytes& code, std::uint8_t* counter)
    {
        // The status is returned rather than checked, since some tests present a wrong code on
        // purpose. The counter receives the value the reader reports for the set.
        return reader->Verify_Password(kSecureCodeSet, 0, code.data(), counter);
    }
};

// Authentication as the demo makes it: the card personalised with the seed that the default
// key byte gives for its identification number, then Ci and Nc read from it.
struct PcscAuthentication : PcscEndToEnd {
    // The key byte for both sides: giveSeed derives the chip's seed from it, and authenticate must
    // be given the same one to succeed.
    static constexpr std::uint8_t kKey = cipher::kDefaultGcKey;

    // Room for the three 8-byte answers of Authenticate_op. After a success q2 is the chip's new
    // Ci and q3 the session key, which the encrypted round takes as its input.
    struct Answers {
        Bytes q1 = Bytes(8), q2 = Bytes(8), q3 = Bytes(8);
    };

    // Writes the seed of set 0 into the powered seat's chip with its secure code.
    void giveSeed(int seat)
    {
        // The number is read back from the chip, so the seed fits the chip that is really in the
        // seat.
        const Bytes nc = readConfig(kIdentification.address, kIdentification.length);
        Bytes gc(8);
        ASSERT_EQ(reader->ComputeGc(kKey, nc.data(), gc.data()), status::kOk);
        std::uint8_t counter = 0;
        // The chip takes the seed only after its secure code, so this must come before the write.
        ASSERT_EQ(presentSecureCode(secureCodeOf(seat), &counter), status::kOk);
        const ConfigField& g0 = configField(secretSeed(0));
        ASSERT_EQ(reader->Write_Config_Zone(g0.address, g0.length, 0, 0, gc.data()), status::kOk);
    }

    // Reads Ci and Nc of set 0, computes the seed with key and authenticates with it.
    int authenticate(std::uint8_t key, const Bytes& q0, Answers& answers)
    {
        // Ci is read anew each time because every attempt changes it: a success replaces it with
        // q2, and a failure changes its counter byte.
        const Bytes ci = readConfig(configField(authCounter(0)).address, 8);
        const Bytes nc = readConfig(kIdentification.address, kIdentification.length);
        Bytes gc(8);
        EXPECT_EQ(reader->ComputeGc(key, nc.data(), gc.data()), status::kOk);
        EXPECT_EQ(reader->Init_Auth(ci.data(), gc.data(), q0.data()), status::kOk);
        // Returned unchecked, as the test with a wrong key expects a refusal here.
        return reader->Authenticate_op(0, q0.data(), answers.q1.data(), answers.q2.data(), answers.q3.data());
    }
};
}  // namespace

TEST_F(PcscEndToEnd, DetectsFourReadersAndTheCardInEach)
{
    EXPECT_EQ(reader->IfDevice(), status::kOk);
    const auto seats = transport().seatReaders();
    EXPECT_EQ(std::vector<std::string>(seats.begin(), seats.end()),
              std::vector<std::string>(kVirtualReaders.begin(), kVirtualReaders.end()));
    for (int seat = 1; seat <= 4; ++seat) {
        SCOPED_TRACE(seat);
        // Goes through the transport and not the reader, because the test needs the answer to
        // reset that powerOn hands out.
        ASSERT_EQ(transport().selectSeat(seat), status::kOk);
        Bytes atr;
        ASSERT_EQ(transport().powerOn(atr), status::kOk);
        EXPECT_EQ(atr, Bytes(typeOf(seat).answerToReset.begin(), typeOf(seat).answerToReset.end()));
        // Byte 7 of the answer to reset is what the type name is looked up from. As the seats hold
        // different types, it also shows that each seat reached its own reader.
        EXPECT_EQ(CardTypeName(atr.at(7)), typeOf(seat).name);
        EXPECT_EQ(readConfig(kIdentification.address, kIdentification.length), identificationOf(seat));
    }

    ASSERT_TRUE(rig->pull(3));
    ASSERT_EQ(reader->SelectSeat(3), status::kOk);
    EXPECT_EQ(reader->Chip_Power_On(), status::kNoChip);
    // An empty seat 3 must not disturb its neighbour, so seat 4 is powered and read afterwards.
    powerSeat(4);
    EXPECT_EQ(readConfig(kIdentification.address, kIdentification.length), identificationOf(4));
}

TEST_F(PcscEndToEnd, ReadsAChipsConfigurationField_ByField)
{
    powerSeat(2);
    // With the secure code presented the chip shows every field as it holds it.
    std::uint8_t counter = 0;
    ASSERT_EQ(presentSecureCode(secureCodeOf(2), &counter), status::kOk);
    ConfigImage read, expected;
    // The expected image comes from the chip's file and the other from the reader, both through
    // the same decoding, so a difference points to the bytes that were read.
    const sim::EmulatedChip chip = rig->chipInFile(2);
    for (const ConfigField& field : kConfigFields) {
        const Bytes bytes = readConfig(field.address, field.length);
        fillFieldsFromBytes(read, field.address, bytes.data(), field.length);
        fillFieldsFromBytes(expected, field.address, chip.config().data() + field.address, field.length);
    }
    EXPECT_EQ(BuildConfigurationText(read), BuildConfigurationText(expected));
    // A literal value as well, since a decoding error would be the same in both texts. Seat 2
    // holds 56 52 00 00 00 10 02.
    EXPECT_EQ(read[ConfigFieldId::IdentificationNumber], "56520000001002");
}

TEST_F(PcscEndToEnd, WritesAConfigurationFieldWithTheSecureCodeAndVerifiesIt)
{
    powerSeat(4);
    std::uint8_t counter = 0;
    ASSERT_EQ(presentSecureCode(secureCodeOf(4), &counter), status::kOk);
    // 0xFF is the counter with no failed attempt on it.
    EXPECT_EQ(counter, 0xFF);
    const Bytes id{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
    ASSERT_EQ(reader->Write_Config_Zone(kIdentification.address, kIdentification.length, 0, 0, id.data()), status::kOk);
    EXPECT_EQ(readConfig(kIdentification.address, kIdentification.length), id);

    // Kept by the chip across a power cycle, and in its file.
    ASSERT_EQ(reader->Chip_Power_Off(), status::kOk);
    powerSeat(4);
    // Read without presenting the secure code again: the write needed it, reading this field does
    // not.
    EXPECT_EQ(readConfig(kIdentification.address, kIdentification.length), id);
    const sim::EmulatedChip kept = rig->chipInFile(4);
    EXPECT_TRUE(std::equal(id.begin(), id.end(), kept.config().begin() + kIdentification.address));
    // The other seats' chips are untouched.
    const Bytes other = identificationOf(3);
    EXPECT_TRUE(std::equal(other.begin(), other.end(), rig->chipInFile(3).config().begin() + kIdentification.address));
}

TEST_F(PcscEndToEnd, AWrongSecureCodeIsCountedDownAndTheRightOneRestoresTheCounter)
{
    powerSeat(1);
    const Bytes wrong{0x00, 0x00, 0x01};
    // The start values are chosen so that an untouched variable fails its check: 0xFF is not below
    // 0xFF, and 0 is not the restored 0xFF.
    std::uint8_t first = 0xFF, second = 0xFF, restored = 0;
    EXPECT_EQ(presentSecureCode(wrong, &first), status::kNotAuthorised);
    EXPECT_LT(first, 0xFF);
    EXPECT_EQ(presentSecureCode(wrong, &second), status::kNotAuthorised);
    // Only the direction is checked, each failure giving a lower value than the one before, and
    // not the exact steps.
    EXPECT_LT(second, first);

    // The count survives a power cycle.
    ASSERT_EQ(reader->Chip_Power_Off(), status::kOk);
    powerSeat(1);
    // The counter in the configuration zone must equal the one the reader reported, now that the
    // chip has been without power.
    EXPECT_EQ(readConfig(kSecureCodeCounter.address, 1), Bytes{second});

    EXPECT_EQ(presentSecureCode(secureCodeOf(1), &restored), status::kOk);
    EXPECT_EQ(restored, 0xFF);
}

TEST_F(PcscEndToEnd, BlowsTheFusesInOrder)
{
    powerSeat(3);
    std::uint8_t fuses = 0;
    ASSERT_EQ(reader->Read_Fuse(&fuses), status::kOk);
    // Only the low four bits are compared. 0x07 means that three fuses are still unblown.
    EXPECT_EQ(fuses & 0x0F, 0x07);
    std::uint8_t counter = 0;
    ASSERT_EQ(presentSecureCode(secureCodeOf(3), &counter), status::kOk);
    // Each step clears one more bit: 0x07 to 0x06, then 0x04, then 0x00. The code passed to
    // Write_Fuse equals the low bits expected afterwards, and the steps must run in this order.
    const struct {
        std::uint8_t code;
        std::uint8_t after;
    } steps[] = {{6, 0x06}, {4, 0x04}, {0, 0x00}};  // FAB, CMA, PER
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.code));
        ASSERT_EQ(reader->Write_Fuse(step.code), status::kOk);
        ASSERT_EQ(reader->Read_Fuse(&fuses), status::kOk);
        EXPECT_EQ(fuses & 0x0F, step.after);
    }
    EXPECT_EQ(rig->chipInFile(3).fuses() & 0x0F, 0x00);
}

TEST_F(PcscEndToEnd, WritesAndReadsUserZones)
{
    powerSeat(3);  // 128-byte zones: writes and reads take several commands
    const Bytes data = pattern(3, 100);
    // The zone stays selected until the next Select_Zone, so each group of reads or writes selects
    // its own first.
    ASSERT_EQ(reader->Select_Zone(0, 2), status::kOk);
    ASSERT_EQ(reader->Write_User_Zone(10, static_cast<std::uint16_t>(data.size()), 0, 0, data.data()), status::kOk);
    // The 7 is no seat here; it only makes the data for zone 3 differ from that for zone 2.
    const Bytes small = pattern(7, 20);
    ASSERT_EQ(reader->Select_Zone(0, 3), status::kOk);
    ASSERT_EQ(reader->Small_Write_User_Zone(5, 20, 0, 0, small.data()), status::kOk);

    Bytes zone2(128), zone3(128);
    ASSERT_EQ(reader->Select_Zone(0, 2), status::kOk);
    ASSERT_EQ(reader->Read_User_Zone(0, 128, 0, zone2.data()), status::kOk);
    ASSERT_EQ(reader->Select_Zone(0, 3), status::kOk);
    ASSERT_EQ(reader->Read_User_Zone(0, 128, 0, zone3.data()), status::kOk);

    // Bytes never written read 0xFF. Zone 2 changes only at 10 to 109 and zone 3 only at 5 to 24,
    // so a write that spills over or lands in the other zone shows.
    Bytes expected2(128, 0xFF), expected3(128, 0xFF);
    std::copy(data.begin(), data.end(), expected2.begin() + 10);
    std::copy(small.begin(), small.end(), expected3.begin() + 5);
    EXPECT_EQ(zone2, expected2);
    EXPECT_EQ(zone3, expected3);
    EXPECT_EQ(rig->chipInFile(3).userZones().at(2), expected2);

    // Past the end of the zone the chip refuses, and the answer says so.
    Bytes beyond(16);
    // 120 + 16 is 136, eight bytes past the end of the 128-byte zone.
    EXPECT_EQ(reader->Read_User_Zone(120, 16, 0, beyond.data()), status::kBadAddress);
}

TEST_F(PcscEndToEnd, ACardPulledOutFailsItsSeatWhileTheOthersWork)
{
    // Every seat in use, as in a gang run, before the card of seat 3 is pulled out.
    ASSERT_EQ(reader->Chip_Power_On(), status::kOk);
    // One power on came before the loop; from there each seat is expected to answer after
    // SelectSeat alone.
    for (int seat = 1; seat <= 4; ++seat) {
        ASSERT_EQ(reader->SelectSeat(seat), status::kOk);
        EXPECT_EQ(readConfig(kIdentification.address, kIdentification.length), identificationOf(seat));
    }
    ASSERT_TRUE(rig->pull(3));

    // The results are collected and compared at the end, so that the failure expected at seat 3
    // does not keep seat 4 from its turn.
    std::array<int, 4> results{};
    for (int seat = 1; seat <= 4; ++seat) {
        ASSERT_EQ(reader->SelectSeat(seat), status::kOk);
        const Bytes data = pattern(seat, 32);
        results[static_cast<std::size_t>(seat - 1)] = reader->Select_Zone(0, 1);
        // The write runs only after a successful selection, so the first error of a seat is the
        // one that stays in results.
        if (results[static_cast<std::size_t>(seat - 1)] == status::kOk)
            results[static_cast<std::size_t>(seat - 1)] = reader->Write_User_Zone(0, 32, 0, 0, data.data());
    }
    EXPECT_EQ(results, (std::array<int, 4>{status::kOk, status::kOk, status::kCardRemoved, status::kOk}));

    // Each seat must hold its own pattern, which shows that no write went to a neighbour while
    // seat 3 was failing.
    for (const int seat : {1, 2, 4}) {
        SCOPED_TRACE(seat);
        ASSERT_EQ(reader->SelectSeat(seat), status::kOk);
        Bytes zone(32);
        ASSERT_EQ(reader->Read_User_Zone(0, 32, 0, zone.data()), status::kOk);
        EXPECT_EQ(zone, pattern(seat, 32));
    }
    // The seat keeps saying so until the next power on, which finds it empty.
    ASSERT_EQ(reader->SelectSeat(3), status::kOk);
    Bytes id(7);
    // kCardRemoved is the answer for a card lost after it was powered, kNoChip the one for a seat
    // found empty at power on.
    EXPECT_EQ(reader->Read_Config_Zone(kIdentification.address, 7, 0, id.data()), status::kCardRemoved);
    EXPECT_EQ(reader->Chip_Power_On(), status::kNoChip);

    // Put back, the card holds what it held.
    ASSERT_TRUE(rig->insert({3}));
    ASSERT_EQ(reader->Chip_Power_On(), status::kOk);
    EXPECT_EQ(readConfig(kIdentification.address, kIdentification.length), identificationOf(3));
    // Zone 1 is still all 0xFF: the write tried while the card was out left nothing behind.
    EXPECT_EQ(rig->chipInFile(3).userZones().at(1), Bytes(static_cast<std::size_t>(typeOf(3).zoneSize), 0xFF));
}

TEST_F(PcscEndToEnd, NamedReadersAreTheSeatsInTheOrderGiven)
{
    std::string error;
    // The fourth virtual reader is named first and the first one second, so seat 1 must find card
    // 4 and seat 2 card 1.
    auto named = createReaderDriver("pcsc:" + kVirtualReaders[3] + "," + kVirtualReaders[0], error);
    ASSERT_TRUE(named) << error;
    // The fixture's reader is closed first, so that only the new driver works with the virtual
    // readers.
    reader->Close_Serial_Port(1);
    ASSERT_EQ(named->Open_Device(), status::kOk);
    const struct {
        int seat;
        int cardOfSeat;
    } seats[] = {{1, 4}, {2, 1}};
    for (const auto& expected : seats) {
        SCOPED_TRACE(expected.seat);
        ASSERT_EQ(named->SelectSeat(expected.seat), status::kOk);
        ASSERT_EQ(named->Chip_Power_On(), status::kOk);
        Bytes id(7);
        ASSERT_EQ(named->Read_Config_Zone(kIdentification.address, 7, 0, id.data()), status::kOk);
        EXPECT_EQ(id, identificationOf(expected.cardOfSeat));
    }
    // Two readers were named, so seat 3 has none. Selecting it still succeeds; the power on
    // reports it, with kNoReader and not the kNoChip of an empty reader.
    ASSERT_EQ(named->SelectSeat(3), status::kOk);
    EXPECT_EQ(named->Chip_Power_On(), status::kNoReader);
    named->Close_Serial_Port(1);
}

TEST_F(PcscEndToEnd, AReaderHeldByAnotherProgramIsReportedBusy)
{
    SCARDCONTEXT context = 0;
    ASSERT_EQ(SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context), SCARD_S_SUCCESS);
    SCARDHANDLE other = 0;
    DWORD protocol = 0;
    // Index 1 is the reader of seat 2. The exclusive connection keeps every other one out until it
    // is disconnected.
    ASSERT_EQ(
        SCardConnect(context, kVirtualReaders[1].c_str(), SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T0, &other, &protocol),
        SCARD_S_SUCCESS);
    ASSERT_EQ(reader->SelectSeat(2), status::kOk);
    EXPECT_EQ(reader->Chip_Power_On(), status::kReaderBusy);
    SCardDisconnect(other, SCARD_LEAVE_CARD);
    SCardReleaseContext(context);
    // The same call works once the other connection is gone, with no new SelectSeat or reopening
    // of the reader.
    EXPECT_EQ(reader->Chip_Power_On(), status::kOk);
}

TEST_F(PcscEndToEnd, PowerOnForgetsTheSecureCodeAnotherProgramLeftPresented)
{
    // Another program presents the secure code and leaves the card powered, as pcscd then
    // keeps it for a while.
    SCARDCONTEXT context = 0;
    ASSERT_EQ(SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context), SCARD_S_SUCCESS);
    SCARDHANDLE other = 0;
    DWORD protocol = 0;
    ASSERT_EQ(
        SCardConnect(context, kVirtualReaders[1].c_str(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0, &other, &protocol),
        SCARD_S_SUCCESS);
    // The last header byte, 0x03, is the length of the code that follows, so the whole command is
    // eight bytes.
    Bytes command{0x00, 0xBA, kSecureCodeSet, 0x00, 0x03};
    const Bytes code = secureCodeOf(2);
    command.insert(command.end(), code.begin(), code.end());
    BYTE response[2] = {};
    DWORD responseLength = sizeof response;
    ASSERT_EQ(SCardTransmit(other, SCARD_PCI_T0, command.data(), static_cast<DWORD>(command.size()), nullptr, response,
                            &responseLength),
              SCARD_S_SUCCESS);
    // 90 00 is the card's status for success. Without this check a refused code would let the rest
    // of the test pass without proving anything.
    ASSERT_EQ(Bytes(response, response + responseLength), (Bytes{0x90, 0x00}));
    // SCARD_LEAVE_CARD neither resets nor powers down the card, so the presented code is still in
    // force when the reader takes over.
    SCardDisconnect(other, SCARD_LEAVE_CARD);
    SCardReleaseContext(context);

    powerSeat(2);
    std::uint8_t fuses = 0;
    ASSERT_EQ(reader->Read_Fuse(&fuses), status::kOk);
    // While the code is not presented, the chip answers with its fuse byte in place of each byte
    // of this field. Three fuse bytes therefore mean that the earlier presentation is forgotten.
    EXPECT_EQ(readConfig(0xE9, 3), Bytes(3, fuses)) << "the secure code reads in the clear";
    const Bytes id{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
    // The second proof: a write that needs the secure code is refused, and the old number is still
    // there.
    EXPECT_EQ(reader->Write_Config_Zone(kIdentification.address, kIdentification.length, 0, 0, id.data()),
              status::kNotAuthorised);
    EXPECT_EQ(readConfig(kIdentification.address, kIdentification.length), identificationOf(2));
}

TEST_F(PcscAuthentication, AuthenticatesWithTheRightSeedAndRoundTripsEncryptedUserData)
{
    powerSeat(1);
    giveSeed(1);
    const std::uint8_t aac = configField(authCounter(0)).address;
    const Bytes q0{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    Answers first;
    ASSERT_EQ(authenticate(kKey, q0, first), status::kOk);
    EXPECT_EQ(first.q2.at(0), 0xFF) << "the new cryptogram starts with the counter byte";
    // The chip must have stored the same new cryptogram that the host computed, or the next
    // authentication would start from different values.
    EXPECT_EQ(readConfig(aac, 8), first.q2);

    // Encrypted authentication with the new cryptogram and the session key, then user data
    // that goes out and comes back encrypted; each write waits for its checksum.
    ASSERT_EQ(reader->Init_Auth(first.q2.data(), first.q3.data(), q0.data()), status::kOk);
    Answers second;
    ASSERT_EQ(reader->Authenticate_op(16, q0.data(), second.q1.data(), second.q2.data(), second.q3.data()),
              status::kOk);
    const Bytes data = pattern(1, 16);
    ASSERT_EQ(reader->Select_Zone(0, 1), status::kOk);
    // The third argument, 1, asks for encryption here and in the read below; the later read with 0
    // goes in the clear.
    ASSERT_EQ(reader->Write_User_Zone(8, 16, 1, 0, data.data()), status::kOk);
    Bytes back(16);
    ASSERT_EQ(reader->Read_User_Zone(8, 16, 1, back.data()), status::kOk);
    EXPECT_EQ(back, data);
    // Still 0xFF, so neither round was counted as a failed attempt.
    EXPECT_EQ(readConfig(aac, 1), Bytes{0xFF});

    // The chip holds the data in the clear, so the checksum reached it and was right.
    const Bytes kept = rig->chipInFile(1).userZones().at(1);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), kept.begin() + 8));

    // Once the session ends, nothing more travels encrypted.
    std::uint8_t ended = 0;
    // ended starts at 0 and must become 1, which shows that there was a session to end.
    ASSERT_EQ(reader->Reset_Crypto(&ended), status::kOk);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(reader->Read_User_Zone(8, 16, 1, back.data()), status::kNoSecureSession);
    // The clear read gives the same bytes, so the data does not depend on the session that wrote
    // it.
    ASSERT_EQ(reader->Read_User_Zone(8, 16, 0, back.data()), status::kOk);
    EXPECT_EQ(back, data);
}

TEST_F(PcscAuthentication, AWrongKeyByteFailsAndIsCounted)
{
    powerSeat(2);
    giveSeed(2);
    const Bytes q0{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    Answers answers;
    // The next key byte gives another seed than the one giveSeed wrote, so the chip must refuse
    // it.
    EXPECT_EQ(authenticate(static_cast<std::uint8_t>(kKey + 1), q0, answers), status::kNotAuthorised);
    // One failure takes the counter byte from 0xFF to 0xEE, both as read through the reader and in
    // the chip's file.
    EXPECT_EQ(readConfig(configField(authCounter(0)).address, 1), Bytes{0xEE});
    EXPECT_EQ(rig->chipInFile(2).config().at(configField(authCounter(0)).address), 0xEE);

    // The right seed still works, and restores the counter.
    ASSERT_EQ(authenticate(kKey, q0, answers), status::kOk);
    EXPECT_EQ(readConfig(configField(authCounter(0)).address, 1), Bytes{0xFF});
}
