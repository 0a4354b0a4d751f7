// Writing the configuration zone: the order, pauses and progress of the 64 writes, skipped
// incomplete fields, failures, and write-then-verify on the simulated reader.
#include "config/ConfigZoneRead.h"
#include "config/ConfigZoneWrite.h"
#include "config/SecureCode.h"
#include "driver/ChipTypes.h"

#include "SimulatedSeat.h"
#include "common/Messages.h"
#include "driver/Status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace velmar;
using namespace velmar::test;

namespace {
// Hex text of the bytes address, address + 1, ... (the address pattern).
std::string addressBytes(int address, int count)
{
    // A caller must keep every address at or below 0xFF, because the buffer holds two digits and a
    // terminator and snprintf would cut a third digit off. addressBytes(0x19, 3) gives "191a1b".
    std::string text;
    char pair[3];
    for (int a = address; a < address + count; ++a) {
        std::snprintf(pair, sizeof pair, "%02x", a);
        text += pair;
    }
    return text;
}

// Builds the line a configuration write is expected to leave in the transcript, with the address
// in upper-case hex and the data in lower case. writeLine(0x0A, 2, "0a0b") gives
// "Write_Config_Zone(0x0A, 2, 0, 0, 0a0b)".
std::string writeLine(int address, int count, const std::string& data)
{
    char head[40];
    std::snprintf(head, sizeof head, "Write_Config_Zone(0x%02X, %d, 0, 0, ", address, count);
    return head + data + ")";
}

// Fills each field with the bytes of its own addresses, so a write sent to the wrong place or with
// another field's data shows up in the transcript. It relies on image.fields and kConfigFields
// sharing one index order.
ConfigImage addressPatternImage()
{
    ConfigImage image;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i)
        image.fields[i] = addressBytes(kConfigFields[i].address, kConfigFields[i].length);
    return image;
}

// Runs the write against the simulated chip in seat 1. The callback puts "show fields" into the
// shared transcript, so the moment of the refresh can be checked against the driver calls and
// messages around it.
struct ConfigZoneWrite : SimulatedSeat {
    ConfigImage image;

    WriteOutcome write()
    {
        return writeConfigZone(driver, op, image, lastWritten, [this] { log->push_back("show fields"); });
    }
};

// A recording driver with no reader behind it: every call succeeds, and the chip's type
// byte is the one of the address pattern's answer to reset.
struct WriteWithoutReader : ::testing::Test {
    // The log must stay declared before the driver and the operator: members are initialised in
    // declaration order, and both are built from it.
    SharedTranscript log = std::make_shared<Transcript>();
    RecordingDriver driver{log};
    RecordingOperator op{log};
    ConfigImage image;
    LastWrittenConfiguration lastWritten;

    // The write asks for the byte at 0x07 before it sends anything, so this answer has to be in
    // place before a test calls write().
    WriteWithoutReader() { driver.answerConfigRead(0x07, {0x07}); }

    void write()
    {
        writeConfigZone(driver, op, image, lastWritten, [this] { log->push_back("show fields"); });
    }
};
}  // namespace

TEST_F(WriteWithoutReader, FullWriteOrderPausesAndProgress)
{
    image = addressPatternImage();
    write();
    struct Row {
        int address, bytes, pauseMs, progress;
    };
    // One row per write, in the order sent. A nonzero progress is the bar's position reported
    // after that row's pause; 0 means no report. The bar moves after writes 4, 8, 14, 21, 26, 35,
    // 42, 50, 60 and 64. Addresses are not ascending: 0x20, 0x22, 0x24 and 0x26 go before 0x21,
    // 0x23, 0x25 and 0x27, and the first byte of each block from 0x50 to 0x80 goes before its
    // other seven.
    const Row rows[] = {
        {0x00, 8, 50, 0}, {0x08, 2, 50, 0}, {0x0A, 2, 50, 0}, {0x0C, 4, 50, 1},  {0x18, 1, 50, 0}, {0x19, 7, 50, 0},
        {0x20, 1, 50, 0}, {0x22, 1, 50, 2}, {0x24, 1, 50, 0}, {0x26, 1, 10, 0},  {0x21, 1, 10, 0}, {0x23, 1, 10, 0},
        {0x25, 1, 10, 0}, {0x27, 1, 10, 3}, {0x40, 8, 30, 0}, {0x48, 8, 50, 0},  {0x50, 1, 10, 0}, {0x60, 1, 10, 0},
        {0x70, 1, 10, 0}, {0x80, 1, 10, 0}, {0x51, 7, 10, 4}, {0x61, 7, 10, 0},  {0x71, 7, 10, 0}, {0x81, 7, 10, 0},
        {0x58, 8, 10, 0}, {0x68, 8, 10, 5}, {0x78, 8, 10, 0}, {0x88, 8, 10, 0},  {0x90, 8, 10, 0}, {0x98, 8, 10, 0},
        {0xA0, 8, 10, 0}, {0xA8, 8, 10, 0}, {0xB0, 1, 10, 0}, {0xB8, 1, 10, 0},  {0xC0, 1, 10, 6}, {0xC8, 1, 10, 0},
        {0xD0, 1, 10, 0}, {0xD8, 1, 10, 0}, {0xE0, 1, 10, 0}, {0xE8, 1, 10, 0},  {0xB4, 1, 10, 0}, {0xBC, 1, 10, 7},
        {0xC4, 1, 10, 0}, {0xCC, 1, 10, 0}, {0xD4, 1, 10, 0}, {0xDC, 1, 10, 0},  {0xE4, 1, 10, 0}, {0xEC, 1, 10, 0},
        {0xB1, 3, 10, 0}, {0xB9, 3, 10, 8}, {0xC1, 3, 10, 0}, {0xC9, 3, 10, 0},  {0xD1, 3, 10, 0}, {0xD9, 3, 10, 0},
        {0xE1, 3, 10, 0}, {0xE9, 3, 10, 0}, {0xB5, 3, 10, 0}, {0xBD, 3, 10, 0},  {0xC5, 3, 10, 0}, {0xCD, 3, 10, 9},
        {0xD5, 3, 10, 0}, {0xDD, 3, 10, 0}, {0xE5, 3, 10, 0}, {0xED, 3, 10, 10},
    };
    // The type byte is read before the bar is set up and the wait cursor is turned on.
    Transcript expected = {"Read_Config_Zone(0x07, 1, 0)", "range 1169 0 10", "progress 1169 0", "wait on"};
    for (const Row& row : rows) {
        expected.push_back(writeLine(row.address, row.bytes, addressBytes(row.address, row.bytes)));
        expected.push_back("pause " + std::to_string(row.pauseMs));
        if (row.progress != 0)
            expected.push_back("progress 1169 " + std::to_string(row.progress));
    }
    // The fields are refreshed and the wait cursor is off before the operator is told that the
    // write is done.
    for (const char* line : {"show fields", "wait off", "message 写完成"})
        expected.push_back(line);
    // This has to stop the test on failure, since the iterator arithmetic below would run past the
    // end of a shorter log. It is strictly greater because the verify's lines must follow.
    ASSERT_GT(log->size(), expected.size());
    EXPECT_EQ(Transcript(log->begin(), log->begin() + static_cast<long>(expected.size())), expected);
    // The sum of the table's pauses: nine of 50 ms before 0x26 (450), five of 10 (50), then 30 and
    // 50 for the issuer code's halves, and 48 of 10 (480), which makes 1060.
    EXPECT_EQ(op.pausedMilliseconds, 1060);
    // Compared with a newly built pattern, because the verify can replace the fixture's image with
    // what it read from the chip.
    EXPECT_EQ(lastWritten.text, BuildConfigurationText(addressPatternImage()));

    // Then the verify, and the bar back to 0.
    const Transcript verify(log->begin() + static_cast<long>(expected.size()), log->end());
    // The verify makes 14 reads, and the ranges 0x10 to 0x17 and 0x28 to 0x3F are not among them.
    // Its bar runs from 0 to 5, not to 10. The bar goes back to 0 twice: at the end of the reads
    // and again after the fields are refreshed.
    const Transcript expectedVerify = {
        "wait on",
        "range 1169 0 5",
        "progress 1169 0",
        "Read_Config_Zone(0x00, 16, 0)",
        "Read_Config_Zone(0x18, 8, 0)",
        "progress 1169 1",
        "Read_Config_Zone(0x20, 8, 0)",
        "Read_Config_Zone(0x40, 16, 0)",
        "Read_Config_Zone(0x50, 16, 0)",
        "Read_Config_Zone(0x60, 16, 0)",
        "progress 1169 2",
        "Read_Config_Zone(0x70, 16, 0)",
        "Read_Config_Zone(0x80, 16, 0)",
        "Read_Config_Zone(0x90, 16, 0)",
        "Read_Config_Zone(0xA0, 16, 0)",
        "Read_Config_Zone(0xB0, 16, 0)",
        "progress 1169 3",
        "Read_Config_Zone(0xC0, 16, 0)",
        "progress 1169 4",
        "Read_Config_Zone(0xD0, 16, 0)",
        "Read_Config_Zone(0xE0, 16, 0)",
        "progress 1169 5",
        "progress 1169 0",
        "wait off",
        "message 校验错误",  // nothing behind the recorder: every byte reads as zero
        "show fields",
        "progress 1169 0",
    };
    EXPECT_EQ(verify, expectedVerify);
}

TEST_F(ConfigZoneWrite, EmptyImageWritesNothingButPausesAndVerifies)
{
    const WriteOutcome outcome = write();
    EXPECT_EQ(driver.calls("Write_Config_Zone"), 0);
    // Thirteen pauses happen whether or not their field is written. They make up the 130 ms that
    // the table of incomplete fields below starts from.
    EXPECT_EQ(linesStartingWith(*log, "pause"), Transcript(13, "pause 10"));
    Transcript progress = linesStartingWith(*log, "progress");
    // The first eleven reports belong to the write, which moves the bar through all its steps even
    // with nothing to send. Later ones come from the verify.
    EXPECT_EQ(Transcript(progress.begin(), progress.begin() + 11),
              (Transcript{"progress 1169 0", "progress 1169 1", "progress 1169 2", "progress 1169 3", "progress 1169 4",
                          "progress 1169 5", "progress 1169 6", "progress 1169 7", "progress 1169 8", "progress 1169 9",
                          "progress 1169 10"}));
    // An empty image still gives 25 line ends, so the stored text keeps its line layout when no
    // field has a value.
    std::string emptyLines;
    for (int i = 0; i < 25; ++i)
        emptyLines += "\r\n";
    EXPECT_EQ(lastWritten.text, emptyLines);
    // Skipping everything still counts as a completed write, but the stored empty lines do not
    // match the chip's bytes, so the verify reports a difference.
    EXPECT_EQ(linesStartingWith(*log, "message"), (Transcript{"message 写完成", "message 校验错误"}));
    // The same number of reads as the verify makes in the full write above.
    EXPECT_EQ(driver.calls("Read_Config_Zone"), 14);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.verified, VerifyOutcome::Differs);
}

namespace {
// Each case sets only the listed fields and leaves the rest empty. It expects exactly these write
// calls and this total pause, so an extra write or pause fails it as well.
struct SkipCase {
    const char* name;
    std::vector<std::pair<ConfigFieldId, std::string>> fields;
    Transcript writes;
    long long pausedMs;
};

class IncompleteFields : public ::testing::TestWithParam<SkipCase> {};

// Exactly 32 digits, the full width of the 16-byte issuer code, so the cases below can miss it by
// one digit on either side.
const std::string kIssuer = "00112233445566778899aabbccddeeff";
}  // namespace

TEST_P(IncompleteFields, AreSkippedSilently)
{
    const SkipCase& c = GetParam();
    SharedTranscript log = std::make_shared<Transcript>();
    RecordingDriver driver(log);
    driver.answerConfigRead(0x07, {chip::kChipTypes[0].typeByte});  // the AT88SC0104 of the table's files
    RecordingOperator op(log);
    ConfigImage image;
    for (const auto& [field, text] : c.fields)
        image[field] = text;
    LastWrittenConfiguration lastWritten;
    // No refresh callback is given here, so the transcript holds no "show fields" line.
    writeConfigZone(driver, op, image, lastWritten, {});
    EXPECT_EQ(linesStartingWith(*log, "Write_Config_Zone"), c.writes);
    EXPECT_EQ(op.pausedMilliseconds, c.pausedMs);
    // The first message is the write's own result and the verify's comes after it. A skipped field
    // must not turn "write done" into a failure.
    EXPECT_EQ(linesStartingWith(*log, "message").front(), "message 写完成");
}

// Every total starts from the 130 ms of fixed pauses, and a written field adds its own: 130 + 50 =
// 180 for the answer to reset, 130 + 30 + 50 = 210 for the issuer code's halves, 130 + 10 = 140
// for the write counter. PR0 stays at 130 because its pause is already one of the fixed ones. Too
// many digits are skipped just as too few are, and upper-case input is recorded in lower case.
INSTANTIATE_TEST_SUITE_P(
    Table, IncompleteFields,
    ::testing::Values(SkipCase{"AnswerToResetOf15", {{ConfigFieldId::AnswerToReset, "3bb211001080000"}}, {}, 130},
                      SkipCase{"AnswerToResetOf16",
                               {{ConfigFieldId::AnswerToReset, "3BB2110010800001"}},
                               {"Write_Config_Zone(0x00, 8, 0, 0, 3bb2110010800001)"},
                               180},
                      SkipCase{"IssuerCodeOf31", {{ConfigFieldId::IssuerCode, kIssuer.substr(0, 31)}}, {}, 130},
                      SkipCase{"IssuerCodeOf33", {{ConfigFieldId::IssuerCode, kIssuer + "0"}}, {}, 130},
                      SkipCase{"IssuerCodeOf32InTwoHalves",
                               {{ConfigFieldId::IssuerCode, kIssuer}},
                               {"Write_Config_Zone(0x40, 8, 0, 0, 0011223344556677)",
                                "Write_Config_Zone(0x48, 8, 0, 0, 8899aabbccddeeff)"},
                               210},
                      SkipCase{"WriteCounterBesideEmptyReadCounter",
                               {{writeCounter(0), "ff"}, {readCounter(0), ""}},
                               {"Write_Config_Zone(0xB0, 1, 0, 0, ff)"},
                               140},
                      SkipCase{"AlwaysRowPausesOnceWhenWritten",
                               {{ConfigFieldId::PR0, "f9"}},
                               {"Write_Config_Zone(0x21, 1, 0, 0, f9)"},
                               130}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigZoneWrite, FailedWriteIsNamedInsteadOfWriteDoneAndTheVerifyStillRuns)
{
    seedAddressPattern();
    image = addressPatternImage();
    // The seeded chip holds 0xff at 0x18 and 0xE8 instead of the address. The image needs the same
    // two values, or the verify at the end would find a difference.
    image[ConfigFieldId::DeviceConfigurationRegister] = "ff";
    image[writeCounter(7)] = "ff";
    // The second write is the two bytes at 0x08, which the expected message names together with
    // the call and the status.
    driver.injectFailure("Write_Config_Zone", 2, status::kNotAuthorised);  // the fab code
    const WriteOutcome outcome = write();
    EXPECT_FALSE(outcome.written);
    // One failed write does not stop the others: all 64 are still attempted.
    EXPECT_EQ(driver.calls("Write_Config_Zone"), 64);
    EXPECT_EQ(linesStartingWith(*log, "message"),
              (Transcript{std::string("message ") + msg::kWriteZoneFailed + " | " +
                              failureText("工厂号 Write_Config_Zone(0x08, 2)", status::kNotAuthorised),
                          "message 校验正确"}));
    EXPECT_EQ(outcome.verified, VerifyOutcome::Verified);  // the chip held those bytes already
}

// A closed port fails the chip type's read: one message says so, and nothing else is sent.
TEST_F(ConfigZoneWrite, AClosedPortIsSaidOnceAndNothingIsSent)
{
    // SetUp opened the port, so it has to be closed again here, before the write starts.
    reader.Close_Serial_Port(1);
    image = addressPatternImage();
    const WriteOutcome outcome = write();
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.verified, VerifyOutcome::ReadFailed);
    const Transcript messages = linesStartingWith(*log, "message");
    // Stops the test when there is no message, because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    // rfind with position 0 can only match at the start, so this is a prefix test. What follows
    // the line break is left unchecked.
    EXPECT_EQ(
        messages[0].rfind(std::string("message ") + msg::kOpenPortFirst + " | " + msg::kWriteZoneFailed + "\n", 0), 0u);
    // The attempted type read is still recorded, since the recorder notes calls that fail. No
    // verify read follows it, although the outcome is ReadFailed.
    EXPECT_EQ(linesStartingWith(*log, "Read_Config_Zone"), Transcript{"Read_Config_Zone(0x07, 1, 0)"});
    EXPECT_TRUE(linesStartingWith(*log, "Write_Config_Zone").empty());
}

TEST_F(ConfigZoneWrite, FullWidthTextThatIsNotHexIsNotWrittenButReported)
{
    // Two characters are the full width of this one-byte field, so it passes the length rule that
    // skips incomplete fields silently and fails only as hex.
    image[ConfigFieldId::DeviceConfigurationRegister] = "z1";
    const WriteOutcome outcome = write();
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(driver.calls("Write_Config_Zone"), 0);
    // The report names the call the field would have used, although that call was never made.
    EXPECT_EQ(linesStartingWith(*log, "message").front(), std::string("message ") + msg::kWriteZoneFailed +
                                                              " | 器件配置寄存器 Write_Config_Zone(0x18, 1) " +
                                                              msg::kFieldNotHex);
}

// The issuer code is written in two halves but is one field: a half that is not hex keeps
// the other half off the chip too, and the report names the field once.
class IssuerCodeNotHex : public WriteWithoutReader, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(IssuerCodeNotHex, NeitherHalfIsWritten)
{
    std::string issuer = "00112233445566778899aabbccddeeff";
    // Digits 0 to 15 form the first half and 16 to 31 the second, so one bad digit always leaves
    // the other half valid.
    issuer[GetParam()] = 'g';
    image[ConfigFieldId::IssuerCode] = issuer;
    const WriteOutcome outcome = writeConfigZone(driver, op, image, lastWritten, {});
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(driver.calls("Write_Config_Zone"), 0);
    // Unlike the single-write field above, no call is named here, because the fault belongs to the
    // whole field and not to one of its two writes.
    EXPECT_EQ(linesStartingWith(*log, "message").front(),
              std::string("message ") + msg::kWriteZoneFailed + " | 发卡记录 " + msg::kFieldNotHex);
}

// A digit inside the first half, the digits on both sides of the split, and the last digit of all.
INSTANTIATE_TEST_SUITE_P(FirstOrSecondHalf, IssuerCodeNotHex, ::testing::Values(3u, 15u, 16u, 31u));

namespace {
// Presents the factory secure code, reads the chip, changes a few fields as the operator
// would, and returns the image to write.
ConfigImage readAndEdit(ReaderDriver& driver, Operator& op, bool upperCase)
{
    // The code is presented before the read and the later write so that the chip is already open
    // for both. These checks are EXPECT because gtest's ASSERT macros need a function that returns
    // void.
    EXPECT_EQ(presentSecureCode(driver, op, "dd4297"), SecureCodeOutcome::Presented);
    ConfigImage image;
    EXPECT_TRUE(readConfigZone(driver, op, image, {}));
    image[ConfigFieldId::IdentificationNumber] = upperCase ? "0123456789ABCD" : "0123456789abcd";
    image[ConfigFieldId::IssuerCode] =
        upperCase ? "FEDCBA9876543210FEDCBA9876543210" : "fedcba9876543210fedcba9876543210";
    image[ConfigFieldId::G0] = "1122334455667788";
    image[readPassword(1)] = upperCase ? "ABCDEF" : "abcdef";
    return image;
}
}  // namespace

TEST_F(ConfigZoneWrite, WriteThenVerifyOnTheSimulatedReader)
{
    // Both passes use the same chip, and the second writes the same byte values typed in upper
    // case. The log is cleared so that back() finds a message of the current pass.
    for (bool upperCase : {false, true}) {
        SCOPED_TRACE(upperCase ? "upper case" : "lower case");
        log->clear();
        image = readAndEdit(driver, op, upperCase);
        const WriteOutcome outcome = write();
        EXPECT_TRUE(outcome.written);
        EXPECT_EQ(outcome.verified, VerifyOutcome::Verified);
        EXPECT_EQ(linesStartingWith(*log, "message").back(), "message 校验正确");
        // Read straight from the chip's zone, past the driver, so the verify's own verdict is not
        // the only evidence. The expected text is lower case in both passes because zoneText
        // formats bytes, not what was typed.
        EXPECT_EQ(zoneText(0x19, 7), "0123456789abcd");
        EXPECT_EQ(zoneText(0x40, 16), "fedcba9876543210fedcba9876543210");
        EXPECT_EQ(zoneText(0xBD, 3), "abcdef");
        // The stored text keeps what the operator typed; the fields now show the chip's bytes.
        EXPECT_EQ(lastWritten.text.find("ABCDEF") != std::string::npos, upperCase);
        // The image went in as "0123456789ABCD" on the second pass and comes back in lower case,
        // so a caller must not expect its typed text to survive a write. Among the edited fields,
        // only read password 1 contains the run "ABCDEF" looked for above.
        EXPECT_EQ(image[ConfigFieldId::IdentificationNumber], "0123456789abcd");
    }
}

TEST_F(ConfigZoneWrite, SecondChipIsComparedWithTheFirstChipsText)
{
    image = readAndEdit(driver, op, false);
    ASSERT_EQ(write().verified, VerifyOutcome::Verified);
    // A copy, not a reference, so it keeps chip 1's bytes while the other seats are used.
    const auto written = chip(1).config();

    chip(2).config() = written;  // a second chip holding exactly what was written
    ASSERT_EQ(reader.SelectSeat(2), 0);
    presentDirectly(2, {0xDD, 0x42, 0x97});
    // Starts empty and still verifies, which shows that the comparison is with lastWritten and not
    // with the image passed in.
    ConfigImage second;
    EXPECT_EQ(verifyChip(driver, op, second, lastWritten, {}), VerifyOutcome::Verified);

    presentDirectly(3, {0xDD, 0x42, 0x97});  // a fresh chip
    EXPECT_EQ(verifyChip(driver, op, second, lastWritten, {}), VerifyOutcome::Differs);
    EXPECT_EQ(log->back(), "message 校验错误");
}

TEST(SecureCodeText, ShortOrNonHexCodesNeverReachTheChip)
{
    // In turn: empty, one digit short, one too long, a space in the middle of six characters, and
    // a letter beyond f.
    for (const char* text : {"", "dd429", "dd4297a", "dd 297", "dd429g"}) {
        SharedTranscript log = std::make_shared<Transcript>();
        RecordingDriver driver(log);
        RecordingOperator op(log);
        EXPECT_EQ(presentSecureCode(driver, op, text), SecureCodeOutcome::Refused) << text;
        // The whole transcript is compared, so any Verify_Password call would fail the test.
        EXPECT_EQ(*log, Transcript{std::string("message ") + msg::kSecureCodeIncomplete}) << text;
    }
}

TEST_F(ConfigZoneWrite, SecureCodeBytesInTextOrderAndTheCounter)
{
    // Upper-case input is accepted, and the bytes go out in the order they are typed. The good
    // code comes first so that the counter is seen at ff before the wrong code changes it.
    EXPECT_EQ(presentSecureCode(driver, op, "DD4297"), SecureCodeOutcome::Presented);
    EXPECT_EQ(*log, (Transcript{"Verify_Password(7, 0, dd4297)", "message 写密码7计数器=ff"}));

    log->clear();
    EXPECT_EQ(presentSecureCode(driver, op, "dd4296"), SecureCodeOutcome::WrongCode);
    // The counter is taken from the chip after the attempt, so the test requires the message to
    // show the chip's value without fixing what a wrong code leaves there.
    const std::string counter = zoneText(0xE8, 1);
    EXPECT_NE(counter, "ff");
    EXPECT_EQ(*log, (Transcript{"Verify_Password(7, 0, dd4296)",
                                "message 写密码7计数器=" + counter + " | " +
                                    failureText("Verify_Password", status::kNotAuthorised)}));

    log->clear();
    reader.Close_Serial_Port(1);
    // A closed port gives Failed, not WrongCode: the code was never judged, so the message carries
    // no counter.
    EXPECT_EQ(presentSecureCode(driver, op, "dd4297"), SecureCodeOutcome::Failed);
    EXPECT_EQ(log->back(), std::string("message ") + msg::kSecureCodeFailed + " | " +
                               failureText("Verify_Password", status::kPortNotOpen));
}
