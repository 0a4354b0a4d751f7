// The configuration dialog driven through its widgets on the simulated reader: its form,
// opening, read, clear, seat box, keystroke check, secure code, write and verify.
#include "config/CConfigZoneDlg.h"

#include "SimulatedSeat.h"
#include "WidgetDriving.h"
#include "app/CMainFrame.h"
#include "app/DialogLaunchers.h"
#include "app/MainMenu.h"
#include "app/WindowLanguage.h"
#include "common/Messages.h"
#include "config/ConfigControls.h"
#include "gang/GangControls.h"
#include "support/ScopedLanguage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTranslator>
#include <QWheelEvent>

#include <functional>
#include <optional>

using namespace velmar;
using namespace velmar::test;
using namespace velmar::config;

namespace {
// Drives the dialog on a simulated seat. The dialog is not opened on construction, so a test can
// first prepare the chip, the reader or the program's state. As the last member it is destroyed
// before the state it was given.
struct ConfigDialog : SimulatedSeat {
    ProgramState program;  // the gang dialog opened from here works on its gang burn fields
    std::unique_ptr<CConfigZoneDlg> dialog;

    // May be called again in one test: the new dialog then replaces the old one. The driver, the
    // last written values and the log belong to the fixture and carry over between dialogs.
    void open()
    {
        dialog = std::make_unique<CConfigZoneDlg>(driver, lastWritten, gangDialogOpener(driver, program), &op);
        dialog->show();
    }
    QLineEdit* edit(int id) { return findControl<QLineEdit>(dialog.get(), id); }
    QLineEdit* edit(ConfigFieldId field) { return edit(configField(field).control); }
    // Clicks with the mouse as an operator does, so a disabled button would stay without effect.
    void click(int id) { QTest::mouseClick(findControl<QPushButton>(dialog.get(), id), Qt::LeftButton); }
    // Replaces the text of an edit as an operator does: select all, then type.
    void retype(QLineEdit* target, const QString& text)
    {
        // The keys replace the selection one at a time and so pass the keystroke check, which text
        // set by the program does not.
        target->selectAll();
        QTest::keyClicks(target, text);
    }
    Transcript messages() { return linesStartingWith(*log, "message"); }
};

// The application's font at a point size for as long as the object lives: desktops set 9 to
// 12 points, and what fits at one size may be cut at another.
class ScopedFontSize {
public:
    // The old font has to be copied before the new one is set, as the destructor puts this copy
    // back.
    explicit ScopedFontSize(int points) : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~ScopedFontSize() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

// The small and the large end of the desktop sizes named above.
constexpr int kFontSizes[] = {9, 12};

// The edit shows all of text at once: with the cursor at its end, its first character is
// still in view (a text wider than the edit scrolls its start out of sight).
bool showsAllOf(QLineEdit* edit, const QString& text)
{
    // With the cursor at the end, an edit too narrow for the text scrolls. The position found at
    // its left edge is then the first character in view: 0 if all fits, 4 if four characters have
    // gone out of sight.
    edit->setText(text);
    edit->end(false);
    edit->grab();  // the edit works out its scrolling as it paints
    const QRect room = edit->contentsRect();
    return edit->cursorPositionAt(QPoint(room.left() + 1, room.center().y())) == 0;
}
}  // namespace

// Holds the form to its control numbers, captions and starting state. A control renumbered or a
// label tied to the wrong edit fails here by its number.
TEST_F(ConfigDialog, FormCarriesEveryControlWithItsLabel)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("读写配置区"));
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    // A label belongs to the control it has as buddy, so this checks the tie itself and not where
    // the label stands on the form.
    const auto labelOf = [&](QWidget* w) -> QString {
        for (QLabel* label : labels) {
            if (label->buddy() == w)
                return label->text();
        }
        return "(none)";
    };
    // Each field's control and label, written out rather than taken from the map, so that a
    // wrong label in the map shows here.
    std::vector<std::pair<int, QString>> fieldLabels{
        {1098, "复位应答"},      {1001, "工厂号"},         {1103, "测试区"},        {1003, "卡厂号"},
        {1136, "历史号"},        {1005, "器件配置寄存器"}, {1006, "ID号"},          {1007, "权限0"},
        {1008, "组0"},           {1009, "权限1"},          {1010, "组1"},           {1011, "权限2"},
        {1012, "组2"},           {1013, "权限3"},          {1137, "组3"},           {1015, "发卡记录"},
        {1138, "认证计数器0"},   {1017, "密文0"},          {1018, "会话加密钥匙0"}, {1019, "认证计数器1"},
        {1139, "密文1"},         {1140, "会话加密钥匙1"},  {1022, "认证计数器2"},   {1023, "密文2"},
        {1024, "会话加密钥匙2"}, {1025, "认证计数器3"},    {1026, "密文3"},         {1027, "会话加密钥匙3"},
        {1028, "密钥0"},         {1029, "密钥1"},          {1030, "密钥2"},         {1031, "密钥3"},
    };
    // Each password set takes four control numbers in a row: set 0 has 1032 to 1035, set 7 has
    // 1060 to 1063.
    for (int k = 0; k < 8; ++k) {
        fieldLabels.emplace_back(1032 + 4 * k, QStringLiteral("写密码计数器%1").arg(k));
        fieldLabels.emplace_back(1033 + 4 * k, QStringLiteral("写密码%1").arg(k));
        fieldLabels.emplace_back(1034 + 4 * k, QStringLiteral("读密码计数器%1").arg(k));
        fieldLabels.emplace_back(1035 + 4 * k, QStringLiteral("读密码%1").arg(k));
    }
    // ASSERT guards the uses of the pointer below; a missing control would otherwise crash the
    // test.
    for (const auto& [control, label] : fieldLabels) {
        QLineEdit* e = edit(control);
        ASSERT_NE(e, nullptr) << control;
        EXPECT_EQ(labelOf(e), label) << control;
        EXPECT_EQ(e->isEnabled(), control != 1136) << control;  // only the lot history code is shown, not edited
    }
    // The user zone edits are numbered one after another, which the other tests rely on when they
    // write kUserZone0 + k.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(labelOf(edit(kUserZone0 + k)), QStringLiteral("用户区%1").arg(k));
    EXPECT_EQ(labelOf(edit(kCardType)), QStringLiteral("卡片类型"));
    EXPECT_EQ(edit(kSecureCode)->echoMode(), QLineEdit::Password);

    const std::tuple<int, const char*, bool> buttons[] = {
        {kExit, "退出", true},
        {kRead, "读配置区", true},
        {kClear, "清空", true},
        {kPresent, "校验超级密码", true},
        {kWrite, "写配置区", true},
        {kCalcAccess, "计算AR", true},
        {kCalcPassword, "计算PR", true},
        {1068, "制作烧录文件", true},
        {1066, "察看烧录文件", true},
        {kVerify, "校验", true},
        {1165, "一次烧录四个芯片", true},
    };
    for (const auto& [id, text, enabled] : buttons) {
        auto* button = findControl<QPushButton>(dialog.get(), id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), QString::fromUtf8(text)) << id;
        EXPECT_EQ(button->isEnabled(), enabled) << id;
    }
    // Exit is the default button, which Qt would press on Enter; that Enter in a field still keeps
    // the dialog open is tested further down.
    EXPECT_TRUE(findControl<QPushButton>(dialog.get(), kExit)->isDefault());

    auto* seat = findControl<QComboBox>(dialog.get(), kSeat);
    EXPECT_TRUE(seat->isEditable());
    EXPECT_EQ(seat->count(), 4);
    EXPECT_EQ(seat->itemText(0), "1");
    EXPECT_EQ(seat->itemText(3), "4");
    // Nothing is chosen at first. Were seat 1 preselected, choosing it would change nothing in the
    // box and so might not reach the reader.
    EXPECT_EQ(seat->currentIndex(), -1);
    EXPECT_EQ(labelOf(seat), QStringLiteral("选座子"));
    EXPECT_NE(findControl<QProgressBar>(dialog.get(), 1169), nullptr);
}

TEST_F(ConfigDialog, OpeningNamesTheChipTypeAndReadsNothingElse)
{
    // The type is named from this one configuration byte.
    chip().config()[0x07] = 0x64;
    open();
    // The whole log is compared, so any further access to the chip on opening would fail the test.
    EXPECT_EQ(*log, Transcript{"Read_Config_Zone(0x07, 1, 0)"});
    EXPECT_EQ(edit(kCardType)->text(), QStringLiteral("AT88SC6416"));
    for (const ConfigField& field : kConfigFields)
        EXPECT_EQ(edit(field.control)->text(), QString()) << field.name;
}

// With the port closed the type cannot be read. Opening puts up with that silently: the type stays
// empty and no message appears.
TEST_F(ConfigDialog, OpeningWithoutAChipLeavesTheTypeEmpty)
{
    reader.Close_Serial_Port(1);
    open();
    EXPECT_EQ(edit(kCardType)->text(), QString());
    EXPECT_TRUE(messages().empty());
}

// A read replaces the configuration fields only. Each seeded byte holds its own address, so a
// field read from the wrong place shows the wrong digits.
TEST_F(ConfigDialog, ReadShowsEveryFieldAndKeepsWhatWasTypedElsewhere)
{
    seedAddressPattern();
    open();
    QTest::keyClicks(edit(kSecureCode), "123456");
    QTest::keyClicks(edit(kUserZone0 + 2), "abcd");
    click(kRead);
    for (const ConfigField& field : kConfigFields) {
        EXPECT_EQ(edit(field.control)->text().toStdString(), zoneText(field.address, field.length)) << field.name;
    }
    EXPECT_EQ(edit(ConfigFieldId::LotHistoryCode)->text(), QStringLiteral("1011121314151617"));
    EXPECT_EQ(edit(kSecureCode)->text(), QStringLiteral("123456"));
    EXPECT_EQ(edit(kUserZone0 + 2)->text(), QStringLiteral("abcd"));
    // Under the address pattern the type byte at 0x07 holds 07, which matches no known chip.
    EXPECT_EQ(edit(kCardType)->text(), QStringLiteral("unsupport card"));
    EXPECT_EQ(messages(), Transcript{"message 读完成"});
    // G3 starts at 0xa8, so its eight bytes read a8 to af; the image holds the same text as the
    // control.
    EXPECT_EQ(dialog->image()[ConfigFieldId::G3], "a8a9aaabacadaeaf");
}

// Clearing empties the stored fields and shows them again, without first taking what the controls
// hold.
TEST_F(ConfigDialog, ClearEmptiesTheMapAndUserZonesOnly)
{
    seedAddressPattern();
    open();
    QTest::keyClicks(edit(kUserZone0), "ff");
    // The read takes "12" into the stored fields. "34" then makes "1234" in the edit only, so
    // after the clear the edit falls back to "12".
    QTest::keyClicks(edit(kSecureCode), "12");
    click(kRead);
    QTest::keyClicks(edit(kSecureCode), "34");  // typed after the last exchange
    click(kClear);
    for (const ConfigField& field : kConfigFields)
        EXPECT_EQ(edit(field.control)->text(), QString()) << field.name;
    EXPECT_EQ(edit(kUserZone0)->text(), QString());
    EXPECT_EQ(edit(kCardType)->text(), QStringLiteral("unsupport card"));
    EXPECT_EQ(edit(kSecureCode)->text(), QStringLiteral("12"));  // the stored value comes back
}

// Goes the full round: read, save as a burn file, clear, load the file. The clear in between
// proves that what is shown at the end came from the file.
TEST_F(ConfigDialog, BurnFileSavedFromAReadChipViewsBackIntoClearedFields)
{
    seedAddressPattern();
    open();
    for (int k = 0; k < 4; ++k)
        QTest::keyClicks(edit(kUserZone0 + k), QString(64, QChar('0' + k)));
    // Seeding overwrote the chip's secure code as well, so the code typed here follows the address
    // pattern.
    QTest::keyClicks(edit(kSecureCode), "e9eaeb");  // keys and passwords show only after the code
    click(kPresent);
    // Drops the message of the code check, as the list at the end counts from the read on.
    log->clear();
    click(kRead);
    const ConfigImage read = dialog->image();
    const std::string path = dir.file("chip.txt");
    // The choices are used up in order: the first answers the save dialog, the second the open
    // dialog.
    op.fileChoices = {path, path};
    click(kMakeBurnFile);
    click(kClear);
    click(kViewBurnFile);
    // The image's fields stand in the same order as kConfigFields, so one index serves both.
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        const std::string expected = field.written ? read.fields[i] : std::string();  // no lot history in a file
        EXPECT_EQ(edit(field.control)->text().toStdString(), expected) << field.name;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(edit(kUserZone0 + k)->text(), QString(64, QChar('0' + k)));
    // Loading a file that is in order adds no message of its own.
    EXPECT_EQ(messages(), (Transcript{"message 读完成", "message ok! save successfully!"}));
}

// With no file choice prepared, the file dialog counts as cancelled. That gives the same message
// as a file that cannot be opened, and typing not yet stored stays in its edit.
TEST_F(ConfigDialog, CancelledViewLeavesTheDialogAsItWas)
{
    open();
    QTest::keyClicks(edit(ConfigFieldId::FabCode), "12");
    click(kViewBurnFile);
    EXPECT_EQ(edit(ConfigFieldId::FabCode)->text(), QStringLiteral("12"));
    EXPECT_EQ(messages(), Transcript{"message Openning file error"});
}

TEST_F(ConfigDialog, KeystrokeCheckOnEveryValidatedControl)
{
    open();
    // What is typed and what must be left in the edit, since a refused key is dropped and typing
    // goes on: "12x34" leaves "1234".
    struct Case {
        int control;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {configField(ConfigFieldId::AnswerToReset).control, "0123456789abcdef0", "0123456789abcdef"},
        {configField(ConfigFieldId::DeviceConfigurationRegister).control, "g", ""},
        {configField(ConfigFieldId::DeviceConfigurationRegister).control, "F", "F"},
        {configField(ConfigFieldId::IssuerCode).control, "12x34", "1234"},
        {configField(readPassword(7)).control, "abcdef0", "abcdef"},
        {kSecureCode, "dd4297a", "dd4297"},
        {kUserZone0 + 3, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0",
         "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
        {kCardType, "g ", "g "},  // the card type is not checked
    };
    for (const Case& c : cases) {
        QLineEdit* target = edit(c.control);
        // Some cases share a control, so each starts from an empty one.
        target->clear();
        QTest::keyClicks(target, c.typed);
        EXPECT_EQ(target->text(), QString::fromUtf8(c.shown)) << c.control << " " << c.typed;
    }
    QLineEdit* cmc = edit(ConfigFieldId::CardManufacturerCode);
    cmc->clear();
    QTest::keyClicks(cmc, "ab");
    // One insertion is judged as a whole, so its good digits are refused along with the space.
    cmc->insert("12 34");  // pasted
    EXPECT_EQ(cmc->text(), QStringLiteral("ab"));
    QTest::keyClick(cmc, Qt::Key_Backspace);
    EXPECT_EQ(cmc->text(), QStringLiteral("a"));
}

// The width limits typing only. Text set through the fields is shown in full even when too long,
// so bad data is not cut without the operator seeing it.
TEST_F(ConfigDialog, TextPutThereByTheProgramStaysWhateverItsWidth)
{
    open();
    dialog->image()[ConfigFieldId::AnswerToReset] = "0123456789abcdef0123";
    dialog->fieldsToControls();
    QLineEdit* atr = edit(ConfigFieldId::AnswerToReset);
    EXPECT_EQ(atr->text(), QStringLiteral("0123456789abcdef0123"));
    // One more digit would make 21 characters where 16 are allowed. The refusal restores the long
    // text as it was and does not trim it.
    QTest::keyClicks(atr, "a");
    EXPECT_EQ(atr->text(), QStringLiteral("0123456789abcdef0123"));
    // Typing over the selection leaves a single character after the first key, which is within the
    // width again.
    retype(atr, "ab");
    EXPECT_EQ(atr->text(), QStringLiteral("ab"));
}

TEST_F(ConfigDialog, SeatBoxSelectsTheSeatWithoutAMessage)
{
    seedAddressPattern(4);
    // The reader starts on another seat, so the read further down can show seat 4's values only if
    // the box moved it.
    ASSERT_EQ(reader.SelectSeat(1), 0);
    open();
    log->clear();
    chooseItem(findControl<QComboBox>(dialog.get(), kSeat), "4");
    // The choice makes one reader call and nothing else: no read and no message.
    EXPECT_EQ(*log, Transcript{"SelectSeat(4)"});
    click(kRead);
    EXPECT_EQ(edit(ConfigFieldId::IdentificationNumber)->text(), QStringLiteral("191a1b1c1d1e1f"));
}

// Follows one chip through code, read, edit and write, all on the same dialog, so that state left
// by one step is seen by the next.
TEST_F(ConfigDialog, PresentWriteAndVerifyLikeAnOperator)
{
    open();
    QTest::keyClicks(edit(kSecureCode), "dd4297");
    click(kPresent);
    EXPECT_EQ(linesStartingWith(*log, "Verify_Password"), Transcript{"Verify_Password(7, 0, dd4297)"});
    EXPECT_EQ(messages(), Transcript{"message 写密码7计数器=ff"});
    click(kRead);
    // Typed in capitals; after the write the edit shows lower case, which proves that it was
    // filled from the chip again.
    retype(edit(ConfigFieldId::IdentificationNumber), "0123456789ABCD");
    retype(edit(ConfigFieldId::G1), "00112233445566EE");
    log->clear();
    click(kWrite);
    // One click gives both messages, because a write goes on to verify by itself.
    EXPECT_EQ(messages(), (Transcript{"message 写完成", "message 校验正确"}));
    EXPECT_EQ(edit(ConfigFieldId::IdentificationNumber)->text(), QStringLiteral("0123456789abcd"));  // as read back
    EXPECT_EQ(zoneText(0x98, 8), "00112233445566ee");
    EXPECT_EQ(edit(kSecureCode)->text(), QStringLiteral("dd4297"));
}

// Four digits are only two of the code's three bytes. The check comes before the driver call, so a
// slip of typing costs no attempt on the chip's password counter.
TEST_F(ConfigDialog, ShortSecureCodeIsRefusedBeforeTheChip)
{
    open();
    QTest::keyClicks(edit(kSecureCode), "dd42");
    click(kPresent);
    EXPECT_EQ(linesStartingWith(*log, "Verify_Password"), Transcript{});
    EXPECT_EQ(messages(), Transcript{std::string("message ") + msg::kSecureCodeIncomplete});
}

// What was last written is kept outside the dialog, so a verify still has something to compare
// with after the dialog was closed and opened again.
TEST_F(ConfigDialog, VerifyAfterReopeningComparesWithTheEarlierWrite)
{
    open();
    QTest::keyClicks(edit(kSecureCode), "dd4297");
    click(kPresent);
    click(kRead);
    retype(edit(ConfigFieldId::IssuerCode), "00112233445566778899aabbccddeeff");
    click(kWrite);
    // Without a write that verified, the second half would prove nothing, so the test stops here.
    ASSERT_EQ(messages().back(), "message 校验正确");
    dialog.reset();

    open();
    QTest::keyClicks(edit(kUserZone0), "12");
    log->clear();
    click(kVerify);
    EXPECT_EQ(messages(), Transcript{"message 校验正确"});
    EXPECT_EQ(edit(ConfigFieldId::IssuerCode)->text(), QStringLiteral("00112233445566778899aabbccddeeff"));
    EXPECT_EQ(edit(kUserZone0)->text(), QString());  // no exchange before the verify: typing is replaced
}

TEST_F(ConfigDialog, CalculatorsOpenModallyAndChangeNoField)
{
    seedAddressPattern();
    open();
    click(kRead);
    // Taken after the read, so the fields hold values that a calculator could disturb.
    const ConfigImage before = dialog->image();
    EXPECT_EQ(controlIdOfModalOpenedBy([&] { click(kCalcAccess); }), 133);
    EXPECT_EQ(controlIdOfModalOpenedBy([&] { click(kCalcPassword); }), 134);
    EXPECT_EQ(controlIdOfModalOpenedBy([&] { click(kGangProgram); }), 141);
    // Takes the controls in again before comparing, so a control changed behind the fields' back
    // is noticed as well.
    dialog->controlsToFields();
    EXPECT_EQ(dialog->image(), before);
}

// The path is set in the program's state, not in the configuration dialog; seeing it in the gang
// dialog shows that both work on that state.
TEST_F(ConfigDialog, GangButtonOpensTheGangDialogOverItOnTheProgramsBurnFields)
{
    program.gangFields.loadedPath = "/burn/job-7.txt";
    open();
    QWidget* owner = nullptr;
    QString shownPath;
    QTimer closeGangDialog;  // a timer of this test's own: it cannot fire after the test
    closeGangDialog.setSingleShot(true);
    QObject::connect(&closeGangDialog, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // ASSERT in a lambda leaves only the lambda. The expectations after the click then fail on
        // the null owner and the empty path.
        ASSERT_NE(modal, nullptr);
        owner = modal->parentWidget();
        shownPath = findControl<QLineEdit>(modal, gang::kBurnFilePathEdit)->text();
        modal->close();
    });
    // Started before the click, because the click does not return until the gang dialog has been
    // closed, and the timer is what closes it.
    closeGangDialog.start(0);
    click(kGangProgram);
    EXPECT_EQ(owner, dialog.get());
    EXPECT_EQ(shownPath, QStringLiteral("/burn/job-7.txt"));
}

// The one confirm answer is Yes, so the dialog closes; the typed text is nevertheless taken into
// the fields on the way out.
TEST_F(ConfigDialog, ExitKeepsWhatWasTypedInTheFields)
{
    open();
    QTest::keyClicks(edit(ConfigFieldId::IssuerCode), "abc");
    op.confirmAnswers = {true};
    click(kExit);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->image()[ConfigFieldId::IssuerCode], "abc");
}

// Typing not yet written or saved is guarded on each way out of the dialog. No confirm answers are
// prepared here, which counts as No.
TEST_F(ConfigDialog, TypingIsNotLostByEnterOrAnUnansweredClose)
{
    open();
    const std::string question = std::string("confirm ") + msg::kDiscardEditsQuestion;
    QLineEdit* issuer = edit(ConfigFieldId::IssuerCode);
    issuer->setFocus();
    QTest::keyClicks(issuer, "abc");
    QTest::keyClick(issuer, Qt::Key_Return);
    QTest::keyClick(issuer, Qt::Key_Enter);
    EXPECT_TRUE(dialog->isVisible());
    // Exit, Escape and the window's close button all ask; No keeps the dialog and the typing.
    click(kExit);
    QTest::keyClick(issuer, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(issuer->text(), QStringLiteral("abc"));
    // Exactly three questions: neither Return nor Enter has asked, as they do not try to close the
    // dialog.
    EXPECT_EQ(linesStartingWith(*log, "confirm"), (Transcript{question, question, question}));

    // Once the typing is gone (cleared, written or saved), closing asks nothing.
    click(kClear);
    click(kExit);
    EXPECT_FALSE(dialog->isVisible());
    // Still three, so the last exit went through without asking.
    EXPECT_EQ(linesStartingWith(*log, "confirm").size(), 3u);
}

TEST_F(ConfigDialog, MenuCommandOpensTheDialog)
{
    // The frame takes ownership through the unique_ptr, so this raw pointer is good only while the
    // frame lives. The new recorder writes to the same log and works on the same simulated reader.
    auto* recorder = new RecordingDriver(log, &reader);
    CMainFrame frame{std::unique_ptr<ReaderDriver>(recorder), &op};
    QAction* command = frame.action(cmd::kConfigZoneDialog);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(controlIdOfModalOpenedBy([&] { command->trigger(); }), 130);
    // The one read is the chip type's, made on opening; it proves that the menu handed the frame's
    // own driver to the dialog.
    EXPECT_EQ(recorder->calls("Read_Config_Zone"), 1);
}

// Covers both directions: the image handed out for a burn file, and one loaded into the dialog.
TEST_F(ConfigDialog, BurnImageCarriesTheUserZonesButNotTheLotHistory)
{
    seedAddressPattern();
    open();
    QTest::keyClicks(edit(kUserZone0 + 1), "0a0b");
    // The read also takes the controls into the fields first, which is how the typed user zone
    // gets into the image.
    click(kRead);
    const BurnImage image = dialog->burnImage();
    EXPECT_EQ(image.userZones[1], "0a0b");
    EXPECT_EQ(image.config[ConfigFieldId::IssuerCode], "404142434445464748494a4b4c4d4e4f");

    BurnImage loaded;  // as taken from a file: no lot history code
    loaded.config[ConfigFieldId::FabCode] = "ABCD";
    loaded.userZones[3] = "ff";
    // Loading replaces every field a file carries: those empty in the image are emptied here too.
    // The lot history code is not among them and keeps what was read from the chip. The controls
    // change only with fieldsToControls.
    dialog->setBurnImage(loaded);
    dialog->fieldsToControls();
    EXPECT_EQ(edit(ConfigFieldId::FabCode)->text(), QStringLiteral("ABCD"));
    EXPECT_EQ(edit(ConfigFieldId::AnswerToReset)->text(), QString());
    EXPECT_EQ(edit(kUserZone0 + 3)->text(), QStringLiteral("ff"));
    EXPECT_EQ(edit(kUserZone0 + 1)->text(), QString());
    EXPECT_EQ(edit(ConfigFieldId::LotHistoryCode)->text(), QStringLiteral("1011121314151617"));
}

TEST_F(ConfigDialog, EveryHexFieldShowsAllItsDigits)
{
    for (Language language : {Language::Chinese, Language::English}) {
        // Language and font have to be in place before the dialog is opened, so that its layout is
        // made for them.
        ScopedLanguage shown(language);
        ScopedFontSize font(12);
        open();
        std::vector<std::pair<QLineEdit*, int>> fields;  // edit, digits
        for (const ConfigField& field : kConfigFields)
            fields.emplace_back(edit(field.control), field.width);
        for (int k = 0; k < 4; ++k)
            fields.emplace_back(edit(kUserZone0 + k), 64);
        for (const auto& [field, digits] : fields) {
            // Digits can differ in width by font, so each is tried repeated to the field's full
            // length; the widest one decides whether the field is wide enough.
            for (QChar digit : QStringLiteral("0123456789abcdefABCDEF")) {
                EXPECT_TRUE(showsAllOf(field, QString(digits, digit)))
                    << field->objectName().toStdString() << " with " << digits << " x " << QString(digit).toStdString();
            }
        }
    }
}

TEST_F(ConfigDialog, SeatBoxShowsTheChosenSeat)
{
    for (int points : kFontSizes) {
        ScopedFontSize font(points);
        open();
        auto* seat = findControl<QComboBox>(dialog.get(), kSeat);
        // Seat 1 is chosen twice, the second time coming back from another seat, as the two
        // changes can behave differently.
        for (const char* item : {"1", "3", "1"}) {
            chooseItem(seat, item);
            EXPECT_EQ(seat->currentText(), QString::fromLatin1(item));
            EXPECT_TRUE(showsAllOf(seat->lineEdit(), QString::fromLatin1(item))) << points << " pt";
        }
        // A read shows all fields again, and the seat box must come through that with its choice.
        click(kRead);
        EXPECT_EQ(seat->currentText(), QStringLiteral("1"));
    }
}

TEST_F(ConfigDialog, SecureCodeEntryHasItsLabel)
{
    open();
    QLabel* label = nullptr;
    // Goes through all labels and keeps the one whose buddy is the code's edit; null stays if
    // there is none.
    for (QLabel* candidate : dialog->findChildren<QLabel*>())
        label = candidate->buddy() == edit(kSecureCode) ? candidate : label;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("超级密码"));
    EXPECT_TRUE(label->isVisible());
}

TEST_F(ConfigDialog, FitsA1280By720Screen)
{
    // Room left on such a screen by a panel and the window's title bar.
    const QSize room(1280, 720 - 80);
    // The larger font and the longer English words push the form outward, so they are tried
    // together as well as apart.
    for (auto [language, points] :
         {std::pair{Language::Chinese, 9}, {Language::Chinese, 12}, {Language::English, 12}}) {
        ScopedLanguage shown(language);
        ScopedFontSize font(points);
        open();
        // A window's floor is the larger of what its layout needs and any minimum set on it, so
        // both are taken, width and height apart.
        const QSize smallest = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
        EXPECT_LE(smallest.width(), room.width()) << points << " pt";
        EXPECT_LE(smallest.height(), room.height()) << points << " pt";
        // Given exactly the room there is, 1280 by 640, no button may be hidden to make things
        // fit.
        dialog->resize(room);
        // Every button can still be reached.
        for (int id : {kExit, kRead, kWrite, 1165})
            EXPECT_TRUE(findControl<QPushButton>(dialog.get(), id)->isVisibleTo(dialog.get())) << id;
    }
}

namespace {
// Whether the box's edit field shows some text: the text is drawn in another colour than the
// field's background, so a field left blank has a single colour inside its frame.
bool drawsText(QComboBox* box)
{
    // Only the edit inside the box is looked at; the arrow beside it would count as drawn text.
    const QImage shown = box->lineEdit()->grab().toImage();
    // Two pixels are left off on each side to keep the frame out, and the first pixel inside then
    // stands for the background.
    const QRect inside = box->lineEdit()->contentsRect().adjusted(2, 2, -2, -2);
    const QRgb background = shown.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (shown.pixel(x, y) != background)
                return true;
    return false;
}

// The English window: the forms' translations installed and the texts in English, for as long
// as the object lives.
class ScopedEnglishWindow {
public:
    ScopedEnglishWindow() : m_language(Language::English)
    {
        // The installer hands back no list of what it installed, so the new translators are found
        // by comparing the application's children before and after.
        const auto before = QCoreApplication::instance()->findChildren<QTranslator*>();
        EXPECT_TRUE(installWindowTranslations(*QCoreApplication::instance(), Language::English));
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
            if (!before.contains(translator))
                m_installed << translator;
    }
    // Takes away only the translators this object added. The language member is destroyed after
    // this body, so the texts switch back last.
    ~ScopedEnglishWindow()
    {
        for (QTranslator* translator : m_installed)
            QCoreApplication::removeTranslator(translator);
    }

private:
    ScopedLanguage m_language;
    QList<QTranslator*> m_installed;
};
}  // namespace

// Seat 1, chosen in each way an operator can, shows in the box and selects seat 1.
TEST_F(ConfigDialog, SeatOneChosenInEveryWayShowsInTheBox)
{
    // Makes a chooser for one key. The key is captured by value because the chooser is called long
    // after this function has returned.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [k, modifiers](QComboBox* box) { QTest::keyClick(box, k, modifiers); };
    };
    // -120 is one notch of the wheel downwards, which from no choice leads to the first item.
    const auto wheelDown = [](QComboBox* box) {
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    };
    const auto fromList = [](QComboBox* box) { chooseItem(box, "1"); };
    // The list opens with its first item, seat 1, under the cursor.
    const auto listByKeyboard = [](QComboBox* box) {
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(box->view(), Qt::Key_Return);
    };
    // Passes seat 2 on the way up from 3 to 1, so the reader gets several selections and only the
    // last one has to be seat 1.
    const auto fromThreeUpwards = [&](QComboBox* box) {
        chooseItem(box, "3");
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Up);
    };
    // One way of choosing and the circumstances it happens in. The flags default to false and are
    // given in this order: English, reopened, reader already on seat 1.
    const struct {
        const char* way;
        std::function<void(QComboBox*)> choose;
        bool english = false;
        bool reopened = false;
        bool readerOnSeatOne = false;
    } ways[] = {
        {"from the list", fromList},
        {"arrow key", key(Qt::Key_Down)},
        {"page key", key(Qt::Key_PageDown)},
        {"list opened and chosen by keyboard", listByKeyboard},
        {"wheel", wheelDown},
        {"from seat 3 upwards", fromThreeUpwards},
        {"after reopening", fromList, false, true},
        {"in English", fromList, true},
        {"in English by keyboard", key(Qt::Key_Down), true},
        {"the reader on seat 1 already", fromList, false, false, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Filled only for the English ways and emptied at the end of each round, so the ways after
        // them run in Chinese again.
        std::optional<ScopedEnglishWindow> english;
        if (way.english)
            english.emplace();
        // The reader is already where the box will send it; the selection must be sent all the
        // same and not dropped as no change.
        if (way.readerOnSeatOne) {
            ASSERT_EQ(reader.SelectSeat(1), 0);
        }
        open();
        // The first dialog is closed with seat 2 chosen, and the new one must not carry that over
        // in a way that hides the choice of seat 1.
        if (way.reopened) {
            chooseItem(findControl<QComboBox>(dialog.get(), kSeat), "2");
            dialog->close();
            open();
        }
        auto* seat = findControl<QComboBox>(dialog.get(), kSeat);
        seat->setFocus();
        // Drops the calls made while opening and reopening, so that what is found below comes from
        // this choice alone.
        log->clear();
        way.choose(seat);
        // The box, its edit and the painted pixels are checked one by one, since the text can be
        // right in the first two and still not be visible.
        EXPECT_EQ(seat->currentText(), QStringLiteral("1"));
        EXPECT_EQ(seat->lineEdit()->text(), QStringLiteral("1"));
        EXPECT_TRUE(drawsText(seat));
        ASSERT_FALSE(linesStartingWith(*log, "SelectSeat").empty());
        EXPECT_EQ(linesStartingWith(*log, "SelectSeat").back(), "SelectSeat(1)");
    }
}
