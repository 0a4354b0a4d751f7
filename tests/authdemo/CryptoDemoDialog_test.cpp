// The authentication demo: each step's call and hand-over, password and settings, transfers, the simulated walk.
#include "authdemo/CCryptoDemoDlg.h"
#include "authdemo/CryptoDemoControls.h"
#include "authdemo/CryptoDemoSettings.h"
#include "authdemo/DemoState.h"
#include "common/ControlIds.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/sim/SimulatedTransport.h"
#include "records/RecordMessages.h"
#include "support/ExpectedSeed.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace velmar;
using namespace velmar::test;

namespace {
namespace id = velmar::demo;

// The Q0 that both Init steps are expected to send, although no test types it in. An
// authentication run before any Init sends eight zero bytes in its place, so the value in a
// transcript tells whether an Init came first.
const std::string kChallenge = "3e81d4a7c05b92f6";

// A reader whose answers are easy to recognise: configuration byte a reads as a, Gc is a0..a7,
// authentication answers 11.., 22.., 33.. (encrypted: 44.., 55.., 66..), the password counter ee.
class PatternDriver : public ReaderDriver {
public:
    int Open_Device() override { return 0; }
    int Close_Serial_Port(int) override { return 0; }
    int SelectSeat(int) override { return 0; }
    int Chip_Power_On() override { return 0; }
    int Chip_Power_Off() override { return 0; }
    int IfDevice() override { return 0; }
    // Each value is the address plus the offset, cut to a byte, so an expected box can be worked
    // out from the call: address 0x19 with length 7 gives 191a1b1c1d1e1f.
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t, std::uint8_t* out) override
    {
        for (int i = 0; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(address + i);
        return 0;
    }
    int Write_Config_Zone(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, const std::uint8_t*) override
    {
        return 0;
    }
    int Select_Zone(std::uint8_t, std::uint8_t) override { return 0; }
    // Same pattern as the configuration zone: address 2 with length 3 gives 020304. Writes are
    // accepted and dropped, so a read does not give back what a test wrote; the round trip needs
    // the simulated reader.
    int Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t, std::uint8_t* out) override
    {
        for (int i = 0; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(address + i);
        return 0;
    }
    int Write_User_Zone(std::uint16_t, std::uint16_t, std::uint8_t, std::uint8_t, const std::uint8_t*) override
    {
        return 0;
    }
    int Small_Write_User_Zone(std::uint16_t, std::uint16_t, std::uint8_t, std::uint8_t, const std::uint8_t*) override
    {
        return 0;
    }
    // The comma expression stores the byte first and then yields 0 as the status.
    int Read_Fuse(std::uint8_t* out) override { return *out = 0x07, 0; }
    int Write_Fuse(std::uint8_t) override { return 0; }
    int Verify_Password(std::uint8_t, std::uint8_t, const std::uint8_t*, std::uint8_t* counter) override
    {
        return *counter = 0xee, 0;
    }
    int ComputeGc(std::uint8_t, const std::uint8_t*, std::uint8_t* gc) override
    {
        for (int i = 0; i < 8; ++i)
            gc[i] = static_cast<std::uint8_t>(0xa0 + i);
        return 0;
    }
    int Init_Auth(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*) override { return 0; }
    int Authenticate_op(std::uint8_t code, const std::uint8_t*, std::uint8_t* q1, std::uint8_t* q2,
                        std::uint8_t* q3) override
    {
        // Codes 0 to 3 are the plain authentications of the four sets, 16 to 19 the encrypted
        // ones. Separate answers show in a box which call filled it: code 1 gives 11, 22, 33 and
        // code 17 gives 44, 55, 66.
        const std::uint8_t first = code >= 16 ? 0x44 : 0x11;
        std::fill_n(q1, 8, first);
        std::fill_n(q2, 8, static_cast<std::uint8_t>(first + 0x11));
        std::fill_n(q3, 8, static_cast<std::uint8_t>(first + 0x22));
        return 0;
    }
    int Reset_Crypto(std::uint8_t* out) override { return *out = 0, 0; }
};

// Eight pairs by default, for the eight-byte values: repeated("22") is the 16 digits of Q2 as
// boxes and transcript lines show it.
std::string repeated(const char* pair, int times = 8)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += pair;
    return text;
}

std::string message(const std::string& text)
{
    return "message " + text;
}

// A failing call: what it means in the main text, the call and its status in the details.
std::string failureMessage(const std::string& operation, int result)
{
    // A failed password check does not take this form: it is reported with failureText alone,
    // without kOperationFailed.
    return message(msg::kOperationFailed + statusText(result) + " | " + failureText(operation, result));
}

// Settings of this test alone: the test cases run in parallel processes, and one that stores a
// key byte must not change what another reads.
struct PrivateSettings {
    TempDir folder;
    // setPath acts on QSettings objects made afterwards, so this has to be built before the dialog
    // and before a test's own QSettings().
    PrivateSettings()
    {
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(folder.path()));
    }
};

// Driver and operator write to one transcript, so a test can check the order of chip calls and
// messages together. Members are built in the order written and destroyed in reverse: the private
// settings come first so that the dialog starts under them, and the dialog comes last because it
// uses driver, state and op.
struct CryptoDemoDialog : ::testing::Test {
    PrivateSettings settings;
    SharedTranscript log = std::make_shared<Transcript>();
    PatternDriver chip;
    RecordingDriver driver{log, &chip};
    RecordingOperator op{log};
    demo::DemoState state;  // the program's, as the window program keeps it
    std::unique_ptr<CCryptoDemoDlg> dialog;

    CryptoDemoDialog() { reopen(); }

    // The new dialog is built before the old one is destroyed. Driver, state and operator are
    // kept, so what a fresh dialog still knows comes from them or from the settings.
    void reopen() { dialog = std::make_unique<CCryptoDemoDlg>(driver, state, &op); }
    QLineEdit* edit(int control) { return findControl<QLineEdit>(dialog.get(), control); }
    std::string text(int control)
    {
        // Null means the control is not a single-line edit, and the text is then taken from a
        // QPlainTextEdit.
        if (auto* line = edit(control))
            return line->text().toStdString();
        return findControl<QPlainTextEdit>(dialog.get(), control)->toPlainText().toStdString();
    }
    // setText puts the value in without the checks a validator makes on keystrokes, so a test can
    // leave text such as "12345" or "many" for the dialog to refuse.
    void type(int control, const std::string& value)
    {
        if (auto* line = edit(control))
            line->setText(QString::fromStdString(value));
        else
            findControl<QPlainTextEdit>(dialog.get(), control)->setPlainText(QString::fromStdString(value));
    }
    void click(int control) { findControl<QPushButton>(dialog.get(), control)->click(); }
    void choose(int combo, int index)
    {
        auto* box = findControl<QComboBox>(dialog.get(), combo);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
        // signal is emitted by hand. That also makes choosing the index already shown count as a
        // choice.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Empties the transcript as well, so the next check sees just the lines added since. Tests
    // that read *log directly have to clear it themselves.
    Transcript take()
    {
        Transcript taken = *log;
        log->clear();
        return taken;
    }
    void expectBoxes(const std::map<int, std::string>& boxes)
    {
        for (const auto& [control, expected] : boxes)
            EXPECT_EQ(text(control), expected) << "control " << control;
    }
};
}  // namespace

// The first Init sends Ci and Gc. The authentication's Q2 and Q3 then take their places in the
// second Init, which is why kNewCi and kSk repeat kQ2 and kQ3.
TEST_F(CryptoDemoDialog, AuthenticationWalkHandsEachResultToTheNextStep)
{
    choose(id::kAuthSet, 1);
    click(id::kReadConfig);
    EXPECT_EQ(take(), (Transcript{"Read_Config_Zone(0x60, 8, 0)", "Read_Config_Zone(0x19, 7, 0)"}));
    expectBoxes({{id::kCi, "6061626364656667"}, {id::kNc, "191a1b1c1d1e1f"}, {id::kKs, "5a"}});

    click(id::kComputeGc);
    EXPECT_EQ(take(), Transcript{"ComputeGc(0x5A, 191a1b1c1d1e1f)"});
    click(id::kInit);
    EXPECT_EQ(take(), Transcript{"Init_Auth(6061626364656667, a0a1a2a3a4a5a6a7, " + kChallenge + ")"});
    click(id::kAuthenticate);
    EXPECT_EQ(take(), Transcript{"Authenticate_op(1, " + kChallenge + ")"});
    click(id::kInitEncrypted);
    EXPECT_EQ(take(), Transcript{"Init_Auth(" + repeated("22") + ", " + repeated("33") + ", " + kChallenge + ")"});
    click(id::kEncryptedAuth);
    EXPECT_EQ(take(), Transcript{"Authenticate_op(17, " + kChallenge + ")"});

    expectBoxes({{id::kGc, "a0a1a2a3a4a5a6a7"},
                 {id::kQ0, kChallenge},
                 {id::kQ1, repeated("11")},
                 {id::kQ2, repeated("22")},
                 {id::kQ3, repeated("33")},
                 {id::kNewCi, repeated("22")},
                 {id::kNewQ0, kChallenge},
                 {id::kSk, repeated("33")},
                 {id::kNewQ1, repeated("44")},
                 {id::kNewQ2, repeated("55")},
                 {id::kNewQ3, repeated("66")}});
}

// The address is 0x50 plus 0x10 times the set, and the encrypted code is 16 plus the set: set 2
// gives 0x70 and 18.
struct SetCase {
    int set;
    const char* configAddress;
    int encryptedCode;
};

class CryptoDemoSets : public CryptoDemoDialog, public ::testing::WithParamInterface<SetCase> {};

TEST_P(CryptoDemoSets, SetChoosesAddressAndEncryptedCode)
{
    const SetCase& c = GetParam();
    choose(id::kAuthSet, c.set);
    click(id::kReadConfig);
    click(id::kReadAac0);
    click(id::kAuthenticate);
    click(id::kEncryptedAuth);
    // No Init has run here, so the state still holds its zero challenge, and both authentications
    // send it.
    const std::string zero = repeated("00");
    EXPECT_EQ(*log, (Transcript{"Read_Config_Zone(" + std::string(c.configAddress) + ", 8, 0)",
                                "Read_Config_Zone(0x19, 7, 0)",
                                "Read_Config_Zone(" + std::string(c.configAddress) + ", 1, 1)",
                                "Authenticate_op(" + std::to_string(c.set) + ", " + zero + ")",
                                "Authenticate_op(" + std::to_string(c.encryptedCode) + ", " + zero + ")"}));
    // The pattern driver answers a one-byte read with the address itself, so set 3 shows 0x50 +
    // 0x30, that is 80.
    EXPECT_EQ(text(id::kAac0), toHex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(0x50 + 0x10 * c.set)}));
    EXPECT_EQ(findControl<QComboBox>(dialog.get(), id::kAuthSet)->currentIndex(), c.set);
}

INSTANTIATE_TEST_SUITE_P(Sets, CryptoDemoSets,
                         ::testing::Values(SetCase{0, "0x50", 16}, SetCase{1, "0x60", 17}, SetCase{2, "0x70", 18},
                                           SetCase{3, "0x80", 19}));

TEST_F(CryptoDemoDialog, EncryptedAuthenticationBeforeAnySetChoiceUsesSetZero)
{
    // Nothing has been chosen, so code 16, which is 16 + 0, comes from the starting state and not
    // from a combo box signal.
    click(id::kEncryptedAuth);
    EXPECT_EQ(*log, Transcript{"Authenticate_op(16, " + repeated("00") + ")"});
}

TEST_F(CryptoDemoDialog, ComputeGcBeforeReadingDerivesFromSevenZeroBytes)
{
    // The call is made even though Nc was never read: its seven bytes in the state are still zero,
    // and the key byte is the default.
    click(id::kComputeGc);
    EXPECT_EQ(*log, Transcript{"ComputeGc(0x5A, 00000000000000)"});
}

// Text with 0x is read as hexadecimal, other text as decimal: "010" is ten, 0x0A, and not octal
// eight. "256" does not fit a byte and "zz" is no number, so both fall back to 0x5A. "0x00" is a
// key byte in its own right and is not taken for an absent setting.
struct KeySettingCase {
    const char* stored;  // nullptr: not set
    const char* keyArgument;
    const char* ksBox;
};

class CryptoDemoKeySetting : public CryptoDemoDialog, public ::testing::WithParamInterface<KeySettingCase> {};

TEST_P(CryptoDemoKeySetting, KeyByteComesFromTheSettings)
{
    if (GetParam().stored)
        QSettings().setValue(demo::kKeyByteSetting, GetParam().stored);
    // The fixture's first dialog was built before the value was stored; a new one starts with it
    // in place.
    reopen();
    click(id::kReadConfig);
    click(id::kComputeGc);
    EXPECT_EQ(log->back(), "ComputeGc(" + std::string(GetParam().keyArgument) + ", 191a1b1c1d1e1f)");
    EXPECT_EQ(text(id::kKs), GetParam().ksBox);
}

INSTANTIATE_TEST_SUITE_P(Values, CryptoDemoKeySetting,
                         ::testing::Values(KeySettingCase{nullptr, "0x5A", "5a"}, KeySettingCase{"0x00", "0x00", "00"},
                                           KeySettingCase{"90", "0x5A", "5a"}, KeySettingCase{"010", "0x0A", "0a"},
                                           KeySettingCase{"256", "0x5A", "5a"}, KeySettingCase{"zz", "0x5A", "5a"}));

// With a master key file in the settings, Gc is the production line's seed of the chip:
// HMAC-SHA-256(master key of the authentication set, Nc), computed here by OpenSSL directly.
class CryptoDemoMasterKey : public CryptoDemoDialog {
protected:
    // Sixteen key bytes in hex. The file gives them to set 1 alone, so the chosen set decides
    // whether a key is found.
    static constexpr char kKey1[] = "000102030405060708090a0b0c0d0e0f";

    // The mode decides whether the dialog accepts the file: 0600 is accepted, 0644 refused. A
    // second call in the same test rewrites the same path and opens another dialog.
    std::string keyFile(mode_t mode)
    {
        const std::string path = settings.folder.file("master.keys");
        writeFile(path, std::string("G1 ") + kKey1 + "\n");
        ::chmod(path.c_str(), mode);
        QSettings().setValue(demo::kMasterKeyFileSetting, QString::fromStdString(path));
        reopen();
        return path;
    }
};

TEST_F(CryptoDemoMasterKey, GcIsTheHmacOfNcUnderTheAuthenticationSetsKey)
{
    keyFile(0600);
    choose(id::kAuthSet, 1);
    click(id::kReadConfig);
    // Drops the two configuration reads, so that an empty transcript after the next click shows
    // there was neither a chip call nor a message.
    log->clear();
    click(id::kComputeGc);
    EXPECT_TRUE(log->empty());  // computed on the host, no ComputeGc call
    EXPECT_EQ(text(id::kGc), expectedSeed(kKey1, "191a1b1c1d1e1f"));
    EXPECT_EQ(text(id::kKs), "");  // no key shown
    // Init must pass on the Gc computed by the host just as it passes on one from the reader.
    click(id::kInit);
    EXPECT_EQ(log->back(), "Init_Auth(" + text(id::kCi) + ", " + text(id::kGc) + ", " + kChallenge + ")");
}

TEST_F(CryptoDemoMasterKey, AnUnusableKeyFileOrAMissingSetLeavesGcEmptyAndSaysWhy)
{
    const std::string path = keyFile(0644);
    click(id::kComputeGc);
    // ASSERT stops the test on an empty transcript, where back() would be undefined. A size of one
    // also shows that a refused file does not lead to a ComputeGc call on the reader instead.
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->back(), message(msg::kKeyFileRefused.str() + path + "：" + msg::kPrivateFileNotPrivate.get()));
    EXPECT_EQ(text(id::kGc), "");

    keyFile(0600);
    log->clear();
    click(id::kComputeGc);  // the file names set 1 only; set 0 is chosen
    EXPECT_EQ(*log, Transcript{message(msg::kKeyFileNoKeyForSet.str() + std::string("0：") + path)});
    EXPECT_EQ(text(id::kGc), "");
    // The message names the set and the path; the digits of the key must not appear in it.
    for (const std::string& line : *log)
        EXPECT_EQ(line.find(kKey1), std::string::npos);
}

TEST_F(CryptoDemoDialog, ClearEmptiesTheBoxesButNotTheDemoState)
{
    click(id::kReadConfig);
    click(id::kComputeGc);
    click(id::kInit);
    click(id::kAuthenticate);
    type(id::kAddress, "5");
    type(id::kLength, "6");
    type(id::kWriteData, "abcd");
    choose(id::kPasswordSet, 2);
    click(id::kReadAac0);
    // Drops the lines of the setup, so the empty transcript below shows that Clear calls no driver
    // function and shows no message.
    log->clear();
    click(id::kClear);
    EXPECT_TRUE(log->empty());
    for (int box : {id::kCi, id::kNc, id::kKs, id::kGc, id::kQ0, id::kQ1, id::kQ2, id::kQ3, id::kNewCi, id::kNewQ0,
                    id::kSk, id::kNewQ1, id::kNewQ2, id::kNewQ3, id::kReadData, id::kWriteData})
        EXPECT_EQ(text(box), "") << "control " << box;
    // These boxes do not go blank: address and length return to 0, while the default password and
    // the AAC0 value stay.
    expectBoxes({{id::kAddress, "0"}, {id::kLength, "0"}, {id::kPassword, "5a3c96"}, {id::kAac0, "50"}});
    // The challenge from the earlier Init is sent, not zero bytes, although its box is now blank.
    click(id::kAuthenticate);
    EXPECT_EQ(*log, Transcript{"Authenticate_op(0, " + kChallenge + ")"});
}

TEST_F(CryptoDemoDialog, DemoStateOutlivesTheDialog)
{
    click(id::kReadConfig);
    click(id::kComputeGc);
    reopen();
    // The boxes start blank although the state has values, so the Init below can take Ci and Gc
    // from the state alone. Its Ci, 5051525354555657, is the one of set 0, read at 0x50.
    for (int box : {id::kCi, id::kNc, id::kGc, id::kPassword})
        EXPECT_EQ(text(box), "") << "control " << box;
    log->clear();
    click(id::kInit);
    EXPECT_EQ(*log, Transcript{"Init_Auth(5051525354555657, a0a1a2a3a4a5a6a7, " + kChallenge + ")"});
}

TEST_F(CryptoDemoDialog, SecondInitShowsTheBytesItSendsNotTheEditedBoxes)
{
    click(id::kAuthenticate);
    // This text is not even hex, yet the second Init succeeds, because Q2 and Q3 are taken from
    // the state. The step fills its own boxes and leaves this one as typed.
    type(id::kQ2, "edited");
    click(id::kInitEncrypted);
    EXPECT_EQ(log->back(), "Init_Auth(" + repeated("22") + ", " + repeated("33") + ", " + kChallenge + ")");
    expectBoxes({{id::kNewCi, repeated("22")}, {id::kSk, repeated("33")}, {id::kQ2, "edited"}});
}

TEST_F(CryptoDemoDialog, FailedStepsAreReportedAndShowNothingNew)
{
    click(id::kAuthenticate);
    // Calls are counted from 1, and 0 fails both authentication clicks below. For
    // Read_Config_Zone, call 1 is the Ci read of the first click, which stops there. The second
    // click makes calls 2 and 3, so Ci is read and Nc fails. The AAC0 read is call 4 and succeeds.
    driver.injectFailure("Authenticate_op", 0, status::kNotAuthorised);
    driver.injectFailure("Read_Config_Zone", 1, status::kNoChip);
    driver.injectFailure("ComputeGc", 0, status::kNotSupported);
    driver.injectFailure("Read_Config_Zone", 3, status::kNoChip);
    log->clear();
    click(id::kAuthenticate);
    click(id::kEncryptedAuth);
    click(id::kReadConfig);
    click(id::kComputeGc);
    click(id::kReadConfig);  // the second read of Ci succeeds and the read of Nc fails
    click(id::kReadAac0);
    const std::string auth = failureMessage("Authenticate_op", status::kNotAuthorised);
    const std::string config = failureMessage("Read_Config_Zone", status::kNoChip);
    EXPECT_EQ(linesStartingWith(*log, "message"),
              (Transcript{auth, auth, config, failureMessage("ComputeGc", status::kNotSupported), config}));
    // Q1 to Q3 were filled by the first authentication. The failed one blanks them, so old answers
    // cannot be taken for its result, while the state keeps the old bytes.
    expectBoxes({{id::kQ1, ""},
                 {id::kQ2, ""},
                 {id::kQ3, ""},
                 {id::kNewQ1, ""},
                 {id::kGc, ""},
                 {id::kCi, "5051525354555657"},
                 {id::kNc, ""},
                 {id::kAac0, "50"}});
    EXPECT_EQ(toHex(state.q2), repeated("22"));  // kept from the authentication that succeeded
    log->clear();
    driver.injectFailure("Reset_Crypto", 0, status::kNotPowered);
    findControl<QPushButton>(dialog.get(), id::kSoftReset)->click();
    EXPECT_EQ(*log, (Transcript{"Reset_Crypto()", failureMessage("Reset_Crypto", status::kNotPowered)}));
}

TEST_F(CryptoDemoDialog, PasswordSetFillsTheDefaultPasswordMasked)
{
    // Choosing a set replaces whatever was typed, and the chosen index goes on as the first
    // argument of Verify_Password.
    type(id::kPassword, "123");
    choose(id::kPasswordSet, 3);
    EXPECT_EQ(text(id::kPassword), "5a3c96");
    EXPECT_EQ(edit(id::kPassword)->echoMode(), QLineEdit::Password);
    click(id::kVerify);
    EXPECT_EQ(*log, (Transcript{"Verify_Password(3, 1, 5a3c96)",
                                message(std::string(msg::kPasswordAccepted) + " | " + msg::kPasswordCounter + "ee")}));
}

TEST_F(CryptoDemoDialog, DefaultPasswordComesFromTheSettings)
{
    QSettings().setValue(demo::kDefaultPasswordSetting, "11aa22");
    reopen();
    choose(id::kPasswordSet, 0);
    EXPECT_EQ(text(id::kPassword), "11aa22");
    QSettings().setValue(demo::kDefaultPasswordSetting, "11aa2");  // not six hex digits: the built-in one
    reopen();
    choose(id::kPasswordSet, 0);
    EXPECT_EQ(text(id::kPassword), "5a3c96");
}

TEST_F(CryptoDemoDialog, PasswordBoxTakesSixHexDigitsOnly)
{
    QLineEdit* password = edit(id::kPassword);
    // Key events are used because they go through the box's own input check. The g is refused and
    // the digits after the sixth are dropped, which leaves 123456.
    QTest::keyClicks(password, "12g3456789");
    EXPECT_EQ(password->text(), QStringLiteral("123456"));
    // A shorter text must stay possible while the user edits; Verify is the step that refuses it.
    QTest::keyClick(password, Qt::Key_Backspace);
    EXPECT_EQ(password->text(), QStringLiteral("12345"));
}

TEST_F(CryptoDemoDialog, VerifyOutcomes)
{
    choose(id::kPasswordSet, 1);
    type(id::kPassword, "12345");
    click(id::kVerify);
    EXPECT_EQ(take(), Transcript{message(msg::kPasswordNeedsSixDigits)});
    type(id::kPassword, "");
    click(id::kVerify);
    EXPECT_EQ(take(), Transcript{message(msg::kPasswordNeedsSixDigits)});

    type(id::kPassword, "ABCDEF");
    // The two refused clicks above made no call, so this is call 1 and the next injection hits
    // call 2. A password not authorised is reported with the counter, here 00 because the injected
    // failure does not bring the pattern chip's ee. With no chip, no counter is shown.
    driver.injectFailure("Verify_Password", 1, status::kNotAuthorised);
    click(id::kVerify);
    EXPECT_EQ(take(), (Transcript{"Verify_Password(1, 1, abcdef)",
                                  message(failureText("Verify_Password", status::kNotAuthorised) + " | " +
                                          msg::kPasswordCounter + "00")}));
    driver.injectFailure("Verify_Password", 2, status::kNoChip);
    click(id::kVerify);
    EXPECT_EQ(take(),
              (Transcript{"Verify_Password(1, 1, abcdef)", message(failureText("Verify_Password", status::kNoChip))}));
}

TEST_F(CryptoDemoDialog, VerifyPresentsNothingAfterARefusedControl)
{
    choose(id::kPasswordSet, 0);
    // A first successful Verify leaves an accepted password behind; the refused click below must
    // not present it again.
    click(id::kVerify);
    log->clear();
    // Verify takes in this box before it acts, so a bad length stops it although the password call
    // does not use the length.
    type(id::kLength, "many");
    type(id::kPassword, "123456");
    click(id::kVerify);
    EXPECT_EQ(*log, Transcript{message(std::string("长度：") + msg::kIntegerRequired)});
    EXPECT_EQ(text(id::kPassword), "123456");
}

TEST_F(CryptoDemoDialog, SevenCharacterWriteTextWritesThreeBytesWhateverTheLength)
{
    type(id::kAddress, "4");
    type(id::kLength, "9");
    // The size comes from the text: seven characters hold three whole pairs, ab, cd and ef. The
    // single 1 at the end is left out, and the 9 in the length box is not used.
    type(id::kWriteData, "abcdef1");
    click(id::kWriteZone);
    EXPECT_EQ(take(),
              (Transcript{"wait on", "Write_User_Zone(4, 3, 1, 0, abcdef)", "wait off", message(msg::kWriteOk)}));

    driver.injectFailure("Write_User_Zone", 0, status::kNotAuthorised);
    click(id::kWriteZone);
    EXPECT_EQ(take(), (Transcript{"wait on", "Write_User_Zone(4, 3, 1, 0, abcdef)", "wait off",
                                  failureMessage("Write_User_Zone", status::kNotAuthorised)}));
    // The range is checked before the driver is reached. The failure injected above is still in
    // force, yet neither its message nor a wait line appears.
    type(id::kAddress, "2999");
    click(id::kWriteZone);
    EXPECT_EQ(take(), Transcript{message(msg::kTransferOutOfRange)});
    type(id::kAddress, "0");
    type(id::kWriteData, "abgh");
    click(id::kWriteZone);
    // Pairs are counted from 1: ab is the first, gh the second.
    EXPECT_EQ(take(), Transcript{message(std::string(msg::kWriteTextNotHex) + " | 第 2 对字符：gh")});
}

TEST_F(CryptoDemoDialog, WriteSendsNothingAfterARefusedAddress)
{
    type(id::kAddress, "4");
    type(id::kWriteData, "abcdef");
    // A good write first makes 4 the last accepted address. The refused text below must not lead
    // to a write at that older address.
    click(id::kWriteZone);
    take();
    type(id::kAddress, "0x10");
    click(id::kWriteZone);
    EXPECT_EQ(take(), Transcript{message(std::string("地址：") + msg::kIntegerRequired)});
    EXPECT_EQ(text(id::kAddress), "0x10");  // the typing stays for the next try
}

TEST_F(CryptoDemoDialog, EncryptedReadAndZoneChoice)
{
    // The choice itself sends Select_Zone at once; the read that follows does not select again.
    choose(id::kZone, 3);
    type(id::kAddress, "2");
    type(id::kLength, "3");
    click(id::kReadZone);
    EXPECT_EQ(take(), (Transcript{"Select_Zone(0, 3)", "wait on", "Read_User_Zone(2, 3, 1)", "wait off"}));
    EXPECT_EQ(text(id::kReadData), "020304");
    // -3 is an integer, so it passes the check of the text and is stopped by the range check. The
    // data of the earlier read is blanked, so it cannot pass for the result of this one.
    type(id::kLength, "-3");
    click(id::kReadZone);
    EXPECT_EQ(take(), Transcript{message(msg::kTransferOutOfRange)});
    EXPECT_EQ(text(id::kReadData), "");
}

TEST_F(CryptoDemoDialog, ExitStaysOpenOnANonIntegerLength)
{
    // A dialog that was never shown is not visible in any case, so the checks below need this
    // call.
    dialog->show();
    type(id::kLength, "x");
    type(id::kAddress, "y");
    click(id::kExit);
    EXPECT_TRUE(dialog->isVisible());
    // The length comes first in the exchange; the address after it is not even looked at.
    EXPECT_EQ(*log, Transcript{message(std::string("长度：") + msg::kIntegerRequired)});
    type(id::kLength, "1");
    type(id::kAddress, "2");
    click(id::kExit);
    EXPECT_FALSE(dialog->isVisible());
}

// Write data typed into the demo but never written to the chip is not lost to a stray close:
// 退出, Esc and the window's close ask first (default No); written or cleared data closes at once.
TEST_F(CryptoDemoDialog, ClosingAsksBeforeUnwrittenWriteDataIsLost)
{
    const std::string question = "confirm " + std::string(msg::kDiscardWriteDataQuestion);
    // The lambdas go through the fixture's dialog pointer when they are called, so they act on the
    // dialog that reopen() has just made.
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"退出", [&] { click(id::kExit); }},
        {"Esc", [&] { dialog->reject(); }},
        {"close", [&] { dialog->close(); }},
    };
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        reopen();
        dialog->show();
        log->clear();
        type(id::kWriteData, "abcd");
        close();
        EXPECT_EQ(take(), Transcript{question});
        EXPECT_TRUE(dialog->isVisible()) << "No keeps the typing";
        // The answer is used up by the next question, so the following round starts again from the
        // default No.
        op.confirmAnswers = {true};
        close();
        EXPECT_FALSE(dialog->isVisible());
    }

    // Written, then closed: no question. A failed write keeps asking. Cleared: no question.
    reopen();
    dialog->show();
    type(id::kWriteData, "abcd");
    // The loop above writes nothing, so call 1 is the first write here. The second click makes
    // call 2, which succeeds, and from then on the same text counts as written.
    driver.injectFailure("Write_User_Zone", 1, status::kNotAuthorised);
    click(id::kWriteZone);
    take();
    dialog->reject();
    EXPECT_EQ(take(), Transcript{question});
    click(id::kWriteZone);
    take();
    click(id::kExit);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(dialog->isVisible());

    reopen();
    dialog->show();
    type(id::kWriteData, "abcd");
    click(id::kClear);
    dialog->reject();
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(dialog->isVisible());
}

// The whole walk on the simulated reader: authentication, encrypted authentication, then an
// encrypted write and read of user zone 0. It needs the simulated chips' authentication.
TEST(CryptoDemoOnSimulatedReader, EncryptedAuthenticationAndUserZoneRoundTrip)
{
    TempDir state;
    HostReaderDriver reader(std::make_unique<sim::SimulatedTransport>(state.path()));
    ASSERT_EQ(reader.Open_Device(), 0);
    ASSERT_EQ(reader.Chip_Power_On(), 0);
    ASSERT_EQ(reader.SelectSeat(1), 0);
    const std::uint8_t nc[7] = {};
    std::uint8_t gc[8] = {};
    // The probe goes to the reader directly, so it leaves no line in the transcript. A status
    // other than kNotSupported does not skip the test.
    if (reader.ComputeGc(0, nc, gc) == status::kNotSupported)
        GTEST_SKIP() << "the reader does not compute Gc yet";

    // Has to stand before the dialog, as in the fixture, so that the walk runs on default
    // settings.
    PrivateSettings settings;
    demo::DemoState demoState;
    SharedTranscript log = std::make_shared<Transcript>();
    RecordingDriver driver(log, &reader);
    RecordingOperator op(log);
    CCryptoDemoDlg dialog(driver, demoState, &op);
    auto click = [&](int control) { findControl<QPushButton>(&dialog, control)->click(); };
    auto choose = [&](int combo, int index) {
        auto* box = findControl<QComboBox>(&dialog, combo);
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    choose(id::kAuthSet, 0);
    // The order matters because each step uses bytes that earlier ones left in the state:
    // ComputeGc needs Nc, Init needs Ci and Gc, and the encrypted Init needs Q2 and Q3.
    for (int step :
         {id::kReadConfig, id::kComputeGc, id::kInit, id::kAuthenticate, id::kInitEncrypted, id::kEncryptedAuth})
        click(step);
    // Steps that succeed show no message, so an empty list means that none of the six failed.
    EXPECT_EQ(linesStartingWith(*log, "message"), Transcript{});
    EXPECT_EQ(findControl<QLineEdit>(&dialog, id::kNewQ1)->text().size(), 16);

    choose(id::kZone, 0);
    findControl<QLineEdit>(&dialog, id::kAddress)->setText("0");
    findControl<QLineEdit>(&dialog, id::kLength)->setText("8");
    // Sixteen digits are eight bytes, which matches the length 8 that the read uses; the write
    // takes its size from this text.
    findControl<QPlainTextEdit>(&dialog, id::kWriteData)->setPlainText("0123456789abcdef");
    click(id::kWriteZone);
    click(id::kReadZone);
    // The transcript has not been cleared since the start, so this covers the whole walk: the
    // write reports success and the read reports nothing.
    EXPECT_EQ(linesStartingWith(*log, "message"), Transcript{message(msg::kWriteOk)});
    EXPECT_EQ(findControl<QPlainTextEdit>(&dialog, id::kReadData)->toPlainText(), QStringLiteral("0123456789abcdef"));
}
