// The user-zone and fuse dialog: each button's transcript, size checks, data exchange and a simulated round trip.
#include "common/ControlIds.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/sim/SimulatedTransport.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"
#include "userzone/CUserZoneDlg.h"
#include "userzone/UserZoneControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace velmar;
using namespace velmar::test;

namespace {
namespace id = velmar::userzone;

// The form in which the recording operator logs a message. The tests on the simulated reader pick
// such lines out by this first word.
std::string message(const std::string& text)
{
    return "message " + text;
}

// A failing call: what it means in the main text, the call and its status in the details.
std::string failureMessage(const std::string& operation, int result)
{
    // A closed port has a text of its own, which tells the user what to do; other results give the
    // general failure text followed by the meaning of the status.
    const std::string summary =
        result == status::kPortNotOpen ? std::string(msg::kOpenPortFirst) : msg::kOperationFailed + statusText(result);
    return message(summary + " | " + failureText(operation, result));
}

// Driver and operator write to one log, so comparing it checks the order between reader calls and
// messages, not just their presence. The dialog is declared last and so destroyed first, while the
// driver and operator it was given still exist.
struct UserZoneDialog : ::testing::Test {
    SharedTranscript log = std::make_shared<Transcript>();
    RecordingDriver driver{log};
    RecordingOperator op{log};
    std::unique_ptr<CUserZoneDlg> dialog = std::make_unique<CUserZoneDlg>(driver, &op);

    QLineEdit* edit(int control) { return findControl<QLineEdit>(dialog.get(), control); }
    QPlainTextEdit* box(int control) { return findControl<QPlainTextEdit>(dialog.get(), control); }
    // A control is either a one-line edit or a plain text box. The lookup as QLineEdit comes
    // first, and a null result means the other kind.
    std::string text(int control)
    {
        if (auto* line = edit(control))
            return line->text().toStdString();
        return box(control)->toPlainText().toStdString();
    }
    // Replaces the whole content, as opposed to adding to it; an empty value empties the box.
    void type(int control, const std::string& value)
    {
        if (auto* line = edit(control))
            line->setText(QString::fromStdString(value));
        else
            box(control)->setPlainText(QString::fromStdString(value));
    }
    // Takes push buttons and radio buttons alike; the control must be one of the two, as the
    // second lookup is used without a check.
    void click(int control)
    {
        if (auto* button = findControl<QPushButton>(dialog.get(), control))
            button->click();
        else
            findControl<QRadioButton>(dialog.get(), control)->click();
    }
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand to stand for that choice.
    void chooseZone(int index)
    {
        auto* combo = findControl<QComboBox>(dialog.get(), id::kZone);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};

// One button pressed with the given boxes; what the reader and the operator saw.
struct ButtonCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    // Text as typed, so that values which are no 16-bit integers can be tried. The boxes are taken
    // in from the address on, and a refusal stops there: with "1O" and "4" the read goes out as
    // (0, 0, 0), because the length was not taken in either.
    const char* address;
    // With address "3" and length "4k" the address is already taken in when the length is refused,
    // so the read goes out as (3, 0, 0).
    const char* length;
    // Hex digits in pairs, sent in lower case. An odd last digit is dropped, so "12345" is the two
    // bytes 12 34. The length decides how many pairs go out: length 1 with "A1b2" sends a1 alone.
    std::string writeData;
    // The first two characters count: "06xyz" is code 6, and a single "6" is the same code. "0x06"
    // is refused because its second character is no hex digit.
    const char* fuseCode;
    int button;
    // The complete log, so a call or message too many fails the case just as a missing one does.
    Transcript expected;
    const char* failingOperation = "";  // injected failure, if any
};

// Must stay above kButtonCases, which copies it: objects with dynamic initialisation are set up
// from top to bottom within a source file.
const std::string kRangeRefused = message(msg::kTransferOutOfRange);

// The question before a fuse on the chosen seat's chip.
std::string fuseQuestion(const char* fuse)
{
    // Only the name of the fuse varies. The word in front is how the operator's log marks a
    // question, as against a message.
    return "confirm 熔丝烧断后不能恢复。确要烧断当前座子芯片的 " + std::string(fuse) + " 熔丝吗？";
}

// The code is given with two digits, as the refusal shows it: a typed "f" is expected back as
// "0f".
std::string unknownFuse(const char* code)
{
    return fillPlaceholders(msg::kFuseCodeUnknown, {code});
}

// Blowing a fuse on the recorder, whose fuse byte reads 00: asked, sent, the new byte shown.
Transcript blown(int code, const char* fuse)
{
    // For blown(4, "CMA") this is a read, the question naming CMA, Write_Fuse(4), a pause and a
    // second read. The message ends in 00 whatever the code, since the recorder has no chip behind
    // it whose fuse byte could change.
    return {"Read_Fuse()", fuseQuestion(fuse), "Write_Fuse(" + std::to_string(code) + ")",
            "pause 10",    "Read_Fuse()",      message(std::string(msg::kFuseBlownNowByte) + "00")};
}

// The range rows sit on both sides of a limit of 3000 bytes: 2990 + 10 = 3000 is read, while 2990
// + 11 and 2999 + 2 both make 3001 and are refused before the reader is called. The overlong write
// text has 6002 digits, which is 3001 bytes. The wait lines enclose the transfer, also when it
// fails, and the message comes after "wait off", so the wait state has ended by the time the user
// must answer.
const ButtonCase kButtonCases[] = {
    {"ReadOfLengthZeroCallsTheReader", "0", "0", "", "", id::kRead, {"wait on", "Read_User_Zone(0, 0, 0)", "wait off"}},
    {"ReadAtAddress", "16", "4", "", "", id::kRead, {"wait on", "Read_User_Zone(16, 4, 0)", "wait off"}},
    {"ReadUpToTheEndOfTheBuffer",
     "2990",
     "10",
     "",
     "",
     id::kRead,
     {"wait on", "Read_User_Zone(2990, 10, 0)", "wait off"}},
    {"ReadBeyondTheBufferIsRefused", "2990", "11", "", "", id::kRead, {kRangeRefused}},
    {"ReadAtNegativeAddressIsRefused", "-1", "4", "", "", id::kRead, {kRangeRefused}},
    {"ReadOfNegativeLengthIsRefused", "0", "-4", "", "", id::kRead, {kRangeRefused}},
    {"FailedReadIsReported",
     "0",
     "4",
     "",
     "",
     id::kRead,
     {"wait on", "Read_User_Zone(0, 4, 0)", "wait off", failureMessage("Read_User_Zone", status::kNoChip)},
     "Read_User_Zone"},
    {"NonIntegerAddressGoesOnWithTheLastAcceptedValues",
     "1O",
     "4",
     "",
     "",
     id::kRead,
     {message(std::string("地址：") + msg::kIntegerRequired), "wait on", "Read_User_Zone(0, 0, 0)", "wait off"}},
    {"AddressBeyondSixteenBitsIsNotAnInteger",
     "40000",
     "4",
     "",
     "",
     id::kRead,
     {message(std::string("地址：") + msg::kIntegerRequired), "wait on", "Read_User_Zone(0, 0, 0)", "wait off"}},
    {"NonIntegerLength",
     "3",
     "4k",
     "",
     "",
     id::kRead,
     {message(std::string("长度：") + msg::kIntegerRequired), "wait on", "Read_User_Zone(3, 0, 0)", "wait off"}},
    {"FiveCharacterWriteTextGivesTwoBytes",
     "0",
     "2",
     "12345",
     "",
     id::kWrite,
     {"wait on", "Small_Write_User_Zone(0, 2, 0, 0, 1234)", "wait off", message(msg::kWriteOk)}},
    {"WriteSendsTheLengthNotEveryPair",
     "8",
     "1",
     "A1b2",
     "",
     id::kWrite,
     {"wait on", "Small_Write_User_Zone(8, 1, 0, 0, a1)", "wait off", message(msg::kWriteOk)}},
    {"LengthBeyondTheWriteTextIsRefused",
     "0",
     "3",
     "1234",
     "",
     id::kWrite,
     {message(std::string(msg::kWriteTextTooShort) + " | 长度 3，写数据只有 2 个字节")}},
    {"NonHexPairIsRefused",
     "0",
     "1",
     "12zz",
     "",
     id::kWrite,
     {message(std::string(msg::kWriteTextNotHex) + " | 第 2 对字符：zz")}},
    {"WriteBeyondTheBufferIsRefused", "2999", "2", "1234", "", id::kWrite, {kRangeRefused}},
    {"WriteTextLongerThanTheBufferIsRefused",
     "0",
     "1",
     std::string(6002, 'a'),
     "",
     id::kWrite,
     {message(msg::kWriteTextTooLong)}},
    {"FailedWriteSaysSoInsteadOfWriteOk",
     "0",
     "1",
     "12",
     "",
     id::kWrite,
     {"wait on", "Small_Write_User_Zone(0, 1, 0, 0, 12)", "wait off",
      failureMessage("Small_Write_User_Zone", status::kNoChip)},
     "Small_Write_User_Zone"},
    {"ReadFuse", "0", "0", "", "", id::kReadFuse, {"Read_Fuse()"}},
    {"FailedReadFuseIsReported",
     "0",
     "0",
     "",
     "06",
     id::kReadFuse,
     {"Read_Fuse()", failureMessage("Read_Fuse", status::kNoChip)},
     "Read_Fuse"},
    {"WriteFuseWithTwoDigits", "0", "0", "", "04", id::kWriteFuse, blown(4, "CMA")},
    {"WriteFuseWithOneDigit", "0", "0", "", "6", id::kWriteFuse, blown(6, "FAB")},
    {"WriteFuseCountsTwoCharactersOnly", "0", "0", "", "06xyz", id::kWriteFuse, blown(6, "FAB")},
    // A code that is none of the three fuses' reaches neither the chip nor a question.
    {"WriteFuseOfAnUnnamedCodeIsRefused", "0", "0", "", "05", id::kWriteFuse, {message(unknownFuse("05"))}},
    {"WriteFuseOfAFuseByteIsRefused", "0", "0", "", "07", id::kWriteFuse, {message(unknownFuse("07"))}},
    {"WriteFuseOfOneOtherDigitIsRefused", "0", "0", "", "f", id::kWriteFuse, {message(unknownFuse("0f"))}},
    {"WriteFuseWithEmptyCodeSendsNothing", "0", "0", "", "", id::kWriteFuse, {message(msg::kFuseCodeNotHex)}},
    {"WriteFuseWithNonHexCodeSendsNothing", "0", "0", "", "x6", id::kWriteFuse, {message(msg::kFuseCodeNotHex)}},
    {"WriteFuseWithPrefixedCodeSendsNothing", "0", "0", "", "0x06", id::kWriteFuse, {message(msg::kFuseCodeNotHex)}},
    {"FailedWriteFuseIsReported",
     "0",
     "0",
     "",
     "00",
     id::kWriteFuse,
     {"Read_Fuse()", fuseQuestion("PER"), "Write_Fuse(0)", "pause 10", failureMessage("Write_Fuse", status::kNoChip)},
     "Write_Fuse"},
};

// Joins the fixture with the table, so a row runs with a dialog, driver and log of its own.
class UserZoneButtons : public UserZoneDialog, public ::testing::WithParamInterface<ButtonCase> {};
}  // namespace

TEST_P(UserZoneButtons, Transcript)
{
    const ButtonCase& c = GetParam();
    // An empty name means that the row injects no failure. Injection comes before the click, as
    // the click runs the whole exchange.
    if (*c.failingOperation)
        driver.injectFailure(c.failingOperation, 0, status::kNoChip);
    type(id::kAddress, c.address);
    type(id::kLength, c.length);
    type(id::kWriteData, c.writeData);
    type(id::kFuseCode, c.fuseCode);
    // One Yes for the fuse question. Without an answer the recording operator says No, and the
    // fuse rows would end at the question.
    op.confirmAnswers = {true};
    click(c.button);
    EXPECT_EQ(*log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserZoneButtons, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserZoneDialog, ReadShowsTheBytesAndAFailedReadEmptiesTheBox)
{
    type(id::kAddress, "0");
    type(id::kLength, "3");
    click(id::kRead);
    // Three bytes give six digits.
    EXPECT_EQ(text(id::kReadData), "000000");  // the buffer starts zeroed; the recorder fills nothing
    driver.injectFailure("Read_User_Zone", 2, status::kNotAuthorised);
    click(id::kRead);
    // The zeros of the read before must go, or they would pass for the result of the failed one.
    EXPECT_EQ(text(id::kReadData), "");
    type(id::kLength, "0");
    click(id::kRead);
    EXPECT_EQ(text(id::kReadData), "");
}

// The refusal used to be followed by "write ok": the bytes went to the address taken in before.
TEST_F(UserZoneDialog, RefusedAddressOrLengthWritesNothing)
{
    // A word, a hex prefix and a number beyond 16 bits are three different ways not to be an
    // accepted integer.
    for (const char* badAddress : {"seven", "0x10", "99999"}) {
        SCOPED_TRACE(badAddress);
        // This first write succeeds and makes 7 and 2 the last accepted values, so there is an
        // older address that the refused one could wrongly fall back to. The log is cleared
        // afterwards to leave the second write alone in it.
        type(id::kAddress, "7");
        type(id::kLength, "2");
        type(id::kWriteData, "aabb");
        click(id::kWrite);
        log->clear();
        type(id::kAddress, badAddress);
        type(id::kWriteData, "ccdd");
        click(id::kWrite);
        // The refusal is the only line: no write call and no success message. A read, by contrast,
        // does go on with the accepted values, as the table above shows.
        EXPECT_EQ(*log, Transcript{message(std::string("地址：") + msg::kIntegerRequired)});
        EXPECT_EQ(text(id::kAddress), badAddress);  // the typing stays for the next try
        EXPECT_EQ(text(id::kWriteData), "ccdd");
    }
    // The address is good again, so the refusal now comes from the length.
    type(id::kAddress, "7");
    type(id::kLength, "99999");
    log->clear();
    click(id::kWrite);
    EXPECT_EQ(*log, Transcript{message(std::string("长度：") + msg::kIntegerRequired)});
}

TEST_F(UserZoneDialog, WriteFuseBlowsNothingAfterARefusedControl)
{
    click(id::kCma);
    // The fuse write has no use for an address, yet the dialog takes in its boxes before acting,
    // and a bad one stops the action.
    type(id::kAddress, "x");
    type(id::kFuseCode, "06");
    click(id::kWriteFuse);
    // The fuse byte was not read and no question was asked, although 06 is a valid code.
    EXPECT_EQ(*log, Transcript{message(std::string("地址：") + msg::kIntegerRequired)});
    EXPECT_EQ(text(id::kFuseCode), "06");  // the typing stays for the next try
}

// SEC used to leave FAB's code behind, and "写熔丝" then blew FAB.
TEST_F(UserZoneDialog, SecEmptiesTheFuseCode)
{
    // Puts 06 into the box, the code that must not survive the click on SEC.
    click(id::kFab);
    EXPECT_EQ(text(id::kFuseCode), "06");
    click(id::kSec);
    EXPECT_EQ(text(id::kFuseCode), "");
    // With a Yes waiting, a leftover code would get past the question and show up as Write_Fuse in
    // the log.
    op.confirmAnswers = {true};
    click(id::kWriteFuse);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(*log, (Transcript{message(msg::kSecFuseBlownAtFactory), message(msg::kFuseCodeNotHex)}));
}

TEST_F(UserZoneDialog, RadioButtonsSetTheirFuseCodes)
{
    for (const auto& [radio, code] : {std::pair{id::kCma, "04"}, {id::kPer, "00"}, {id::kFab, "06"}}) {
        // Overwrites the code of the former round, so the value checked can only come from this
        // click.
        type(id::kFuseCode, "zz");
        click(radio);
        EXPECT_EQ(text(id::kFuseCode), code);
    }
    // Choosing a fuse only fills the box; neither the reader nor the operator hears of it.
    EXPECT_TRUE(log->empty());
}

TEST_F(UserZoneDialog, ReadFuseShowsTheByteAndAFailedOneEmptiesTheBox)
{
    // Differs from the recorder's 00, so the next check shows that the box was really rewritten.
    type(id::kFuseCode, "06");
    click(id::kReadFuse);
    EXPECT_EQ(text(id::kFuseCode), "00");
    driver.injectFailure("Read_Fuse", 2, status::kNoChip);
    click(id::kReadFuse);
    // An emptied box keeps the byte read earlier from being taken for the present one.
    EXPECT_EQ(text(id::kFuseCode), "");
}

TEST_F(UserZoneDialog, ClearKeepsAddressAndLengthAsLastTakenIn)
{
    type(id::kAddress, "12");
    type(id::kLength, "3");
    // The read takes in 12 and 3. The 99 typed after it is not taken in by any button, so clearing
    // brings back 12.
    click(id::kRead);
    type(id::kAddress, "99");
    type(id::kWriteData, "abcd");
    type(id::kFuseCode, "06");
    click(id::kClear);
    EXPECT_EQ(text(id::kAddress), "12");
    EXPECT_EQ(text(id::kLength), "3");
    EXPECT_EQ(text(id::kReadData), "");
    EXPECT_EQ(text(id::kWriteData), "");
    EXPECT_EQ(text(id::kFuseCode), "");
}

TEST_F(UserZoneDialog, ZoneChoiceSelectsAtOnceWithoutExchange)
{
    // Not an integer on purpose. The zone choice logs no complaint and leaves the text alone, so
    // it does not take in the other boxes.
    type(id::kAddress, "5x");
    chooseZone(2);
    EXPECT_EQ(*log, Transcript{"Select_Zone(0, 2)"});
    EXPECT_EQ(text(id::kAddress), "5x");
    driver.injectFailure("Select_Zone", 2, status::kNotPowered);
    chooseZone(3);
    // Only the last line is compared, since the log still holds the first selection.
    EXPECT_EQ(log->back(), failureMessage("Select_Zone", status::kNotPowered));
    type(id::kAddress, "5");
    click(id::kClear);
    // Neither the failed selection nor the clearing resets the list; it goes on showing the zone
    // last picked.
    EXPECT_EQ(findControl<QComboBox>(dialog.get(), id::kZone)->currentIndex(), 3);
}

TEST_F(UserZoneDialog, ExitStaysOpenOnANonIntegerAddress)
{
    // Must be shown first, or isVisible() would be false from the start and say nothing about
    // closing.
    dialog->show();
    type(id::kAddress, "abc");
    click(id::kExit);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(*log, Transcript{message(std::string("地址：") + msg::kIntegerRequired)});
    type(id::kAddress, "7");
    click(id::kExit);
    EXPECT_FALSE(dialog->isVisible());
    // Leaving by the button ends the dialog as accepted, once its boxes hold valid numbers.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Typed write data that never reached the chip is not lost to a stray close: 退出, Esc and the
// window's close ask first (default No); written or cleared data closes at once.
TEST_F(UserZoneDialog, ClosingAsksBeforeUnwrittenWriteDataIsLost)
{
    const std::string question = "confirm " + std::string(msg::kDiscardWriteDataQuestion);
    // The lambdas reach the dialog through the fixture when they are called, so they act on the
    // one created in the current round, not on the one present when the list was made.
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"退出", [&] { click(id::kExit); }},
        {"Esc", [&] { dialog->reject(); }},
    };
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        // A new dialog per way of closing, as the former round ends with a closed one.
        dialog = std::make_unique<CUserZoneDlg>(driver, &op);
        dialog->show();
        log->clear();
        type(id::kWriteData, "abcd");
        // No answer is prepared, so the operator says No and the dialog must stay open with its
        // text.
        close();
        EXPECT_EQ(*log, Transcript{question});
        EXPECT_TRUE(dialog->isVisible()) << "No keeps the typing";
        op.confirmAnswers = {true};
        close();
        EXPECT_FALSE(dialog->isVisible());
    }

    // Written, then closed: no question. Cleared: none either.
    dialog = std::make_unique<CUserZoneDlg>(driver, &op);
    dialog->show();
    // Two bytes cover all of "abcd", so nothing typed is left unwritten.
    type(id::kLength, "2");
    type(id::kWriteData, "abcd");
    click(id::kWrite);
    // Drops the lines of the write, so that a question on leaving would be the only thing in the
    // log.
    log->clear();
    click(id::kExit);
    EXPECT_TRUE(log->empty());
    EXPECT_FALSE(dialog->isVisible());

    dialog = std::make_unique<CUserZoneDlg>(driver, &op);
    dialog->show();
    type(id::kWriteData, "abcd");
    click(id::kClear);
    log->clear();
    // Closes as Esc does; the written case above leaves by the button.
    dialog->reject();
    EXPECT_TRUE(log->empty());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(UserZoneDialog, ReopeningStartsWithEmptyBoxes)
{
    type(id::kAddress, "12");
    type(id::kLength, "3");
    type(id::kWriteData, "abcd");
    chooseZone(1);
    click(id::kRead);
    // Stands for closing and opening again: the driver and operator stay the same, so what the new
    // boxes show depends on the dialog alone.
    dialog = std::make_unique<CUserZoneDlg>(driver, &op);
    EXPECT_EQ(text(id::kAddress), "0");
    EXPECT_EQ(text(id::kLength), "0");
    EXPECT_EQ(text(id::kReadData), "");
    EXPECT_EQ(text(id::kWriteData), "");
    EXPECT_EQ(text(id::kFuseCode), "");
    // -1 is Qt's index for no selection, so the zone picked before is not carried over.
    EXPECT_EQ(findControl<QComboBox>(dialog.get(), id::kZone)->currentIndex(), -1);
}

// Fuses on a chip whose secure code was presented: asked first, in the chip's order only.
TEST(UserZoneOnSimulatedReader, FusesAreAskedForAndBlownInTheirOrder)
{
    // A folder of its own for the simulator's state, so fuses blown here do not show in another
    // test.
    TempDir state;
    HostReaderDriver reader(std::make_unique<sim::SimulatedTransport>(state.path()));
    // ASSERT, because the rest has no meaning without an open device, a chosen seat and a powered
    // chip.
    ASSERT_EQ(reader.Open_Device(), 0);
    ASSERT_EQ(reader.SelectSeat(1), 0);
    ASSERT_EQ(reader.Chip_Power_On(), 0);
    std::uint8_t code[3] = {0xDD, 0x42, 0x97}, counter = 0;
    ASSERT_EQ(reader.Verify_Password(7, 0, code, &counter), 0);
    SharedTranscript log = std::make_shared<Transcript>();
    // The recorder logs the calls and hands them on to the reader, so the log and the chip's state
    // can both be checked.
    RecordingDriver driver(log, &reader);
    RecordingOperator op(log);
    CUserZoneDlg dialog(driver, &op);
    // Asks the reader directly, past the recorder, so that checking the byte adds nothing to the
    // log.
    const auto fuseByte = [&] {
        // Equal to none of the bytes expected below, so a read that left it untouched would be
        // noticed.
        std::uint8_t fuses = 0xAA;
        EXPECT_EQ(reader.Read_Fuse(&fuses), 0);
        return fuses;
    };
    // Clears the log, picks the fuse, presses the write button and returns the messages alone. The
    // full log of the attempt stays behind for the checks on calls and questions.
    const auto blow = [&](int radio) {
        log->clear();
        findControl<QRadioButton>(&dialog, radio)->click();
        findControl<QPushButton>(&dialog, id::kWriteFuse)->click();
        return linesStartingWith(*log, "message");
    };

    // All three fuses are still whole. CMA needs FAB blown first and PER needs CMA, so both
    // attempts are turned down.
    EXPECT_EQ(blow(id::kCma),
              Transcript{message("熔丝要按 FAB、CMA、PER 的顺序烧断：CMA 之前须先烧断 FAB，没有烧写熔丝")});
    EXPECT_EQ(blow(id::kPer),
              Transcript{message("熔丝要按 FAB、CMA、PER 的顺序烧断：PER 之前须先烧断 CMA，没有烧写熔丝")});
    // blow() starts with an empty log, so this looks at the attempt just made, the one on PER.
    EXPECT_EQ(linesStartingWith(*log, "Write_Fuse"), Transcript{});
    // FAB is first in order, so the question does come. The No ends the attempt without a message,
    // and the byte stays 07.
    EXPECT_EQ(blow(id::kFab), Transcript{}) << "No, the default answer";
    EXPECT_EQ(linesStartingWith(*log, "confirm"), Transcript{fuseQuestion("FAB")});
    EXPECT_EQ(fuseByte(), 0x07);

    op.confirmAnswers = {true};
    EXPECT_EQ(blow(id::kFab), Transcript{message(std::string(msg::kFuseBlownNowByte) + "06")});
    // A blown fuse clears one bit: FAB takes 07 (binary 111) to 06 (110), and CMA then takes it to
    // 04 (100).
    EXPECT_EQ(fuseByte(), 0x06);
    op.confirmAnswers = {true};
    EXPECT_EQ(blow(id::kCma), Transcript{message(std::string(msg::kFuseBlownNowByte) + "04")});
    EXPECT_EQ(fuseByte(), 0x04);
}

TEST(UserZoneOnSimulatedReader, WrittenBytesReadBackAndTheFactoryFuseByte)
{
    TempDir state;
    HostReaderDriver reader(std::make_unique<sim::SimulatedTransport>(state.path()));
    ASSERT_EQ(reader.Open_Device(), 0);
    ASSERT_EQ(reader.Chip_Power_On(), 0);
    ASSERT_EQ(reader.SelectSeat(1), 0);
    SharedTranscript log = std::make_shared<Transcript>();
    RecordingDriver driver(log, &reader);
    RecordingOperator op(log);
    CUserZoneDlg dialog(driver, &op);
    auto* combo = findControl<QComboBox>(&dialog, id::kZone);
    combo->setCurrentIndex(1);
    // Emitted by hand, as in chooseZone, since setting the index does not count as the user's
    // choice.
    emit combo->activated(1);
    findControl<QLineEdit>(&dialog, id::kAddress)->setText("4");
    findControl<QLineEdit>(&dialog, id::kLength)->setText("8");
    // Sixteen digits for the eight bytes of the length. They are typed in capitals and read back
    // in small letters, so the box shows what came from the reader and not the typed text.
    findControl<QPlainTextEdit>(&dialog, id::kWriteData)->setPlainText("0123456789ABCDEF");
    findControl<QPushButton>(&dialog, id::kWrite)->click();
    findControl<QPushButton>(&dialog, id::kRead)->click();
    EXPECT_EQ(findControl<QPlainTextEdit>(&dialog, id::kReadData)->toPlainText(), QStringLiteral("0123456789abcdef"));
    findControl<QPushButton>(&dialog, id::kReadFuse)->click();
    // 07 means that none of the three fuses is blown. It also lands in the box the fuse code is
    // taken from, which the last part of this test builds on.
    EXPECT_EQ(findControl<QLineEdit>(&dialog, id::kFuseCode)->text(), QStringLiteral("07"));
    // The write is the only action that reports success; the two reads just fill their boxes.
    EXPECT_EQ(linesStartingWith(*log, "message"), Transcript{message(msg::kWriteOk)});

    // The fuse byte shown is no fuse code: writing it is refused, and the chip keeps its fuses.
    log->clear();
    findControl<QPushButton>(&dialog, id::kWriteFuse)->click();
    EXPECT_EQ(*log, Transcript{message(unknownFuse("07"))});
    // Starts at 0 so that 07 can only come from the chip, which is asked directly and not through
    // the dialog.
    std::uint8_t fuses = 0;
    ASSERT_EQ(reader.Read_Fuse(&fuses), 0);
    EXPECT_EQ(fuses, 0x07);
}
