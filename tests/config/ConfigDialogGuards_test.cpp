// The configuration dialog's guards, driven through its widgets on the simulated reader:
// values read without the secure code are never written back or saved unasked, a secure code
// is not presented on the last attempt unasked, and typing into the seat box chooses nothing.
#include "config/CConfigZoneDlg.h"

#include "SimulatedSeat.h"
#include "WidgetDriving.h"
#include "app/DialogLaunchers.h"
#include "common/Messages.h"
#include "config/ConfigControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

using namespace velmar;
using namespace velmar::test;
using namespace velmar::config;

namespace {
struct ConfigDialogGuards : SimulatedSeat {
    ProgramState program;  // the gang dialog opened from here works on its gang burn fields
    std::unique_ptr<CConfigZoneDlg> dialog;

    void open()
    {
        dialog = std::make_unique<CConfigZoneDlg>(driver, lastWritten, gangDialogOpener(driver, program), &op);
        dialog->show();
    }
    QLineEdit* edit(int id) { return findControl<QLineEdit>(dialog.get(), id); }
    QLineEdit* edit(ConfigFieldId field) { return edit(configField(field).control); }
    void click(int id) { QTest::mouseClick(findControl<QPushButton>(dialog.get(), id), Qt::LeftButton); }
    void presentInDialog(const char* code)
    {
        edit(kSecureCode)->selectAll();
        QTest::keyClicks(edit(kSecureCode), code);
        click(kPresent);
    }
    // The chip's keys, passwords and their counters: 0x58 to 0xEF.
    std::string secrets() { return zoneText(0x50, 0xA0); }
};

const std::string kNotWritten = std::string("message ") + msg::kHiddenFieldsNotWritten;
}  // namespace

// The order the README gives: read, type the code, present it, write. The read came before
// the code, so the keys and passwords shown are the fuse byte, and must not reach the chip.
TEST_F(ConfigDialogGuards, ValuesReadBeforeTheSecureCodeAreNotWrittenBack)
{
    const std::string before = secrets();
    open();
    click(kRead);
    ASSERT_EQ(edit(writePassword(7))->text(), QStringLiteral("070707"));
    presentInDialog("dd4297");
    log->clear();
    click(kWrite);

    EXPECT_EQ(linesStartingWith(*log, "Write_Config_Zone"), Transcript{});
    const Transcript messages = linesStartingWith(*log, "message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(kNotWritten, 0), 0u) << messages[0];
    for (const char* label : {"会话加密钥匙0", "密钥3", "写密码7", "读密码0"})
        EXPECT_NE(messages[0].find(label), std::string::npos) << label;
    EXPECT_EQ(secrets(), before);
    EXPECT_EQ(zoneText(0xE9, 3), "dd4297");  // the secure code still opens the chip
}

TEST_F(ConfigDialogGuards, PresentThenReadWritesTheChipsOwnValues)
{
    chip().config()[0x98] = 0x5A;
    const std::string before = secrets();
    open();
    presentInDialog("dd4297");
    click(kRead);
    log->clear();
    click(kWrite);
    EXPECT_EQ(linesStartingWith(*log, "message"), (Transcript{"message 写完成", "message 校验正确"}));
    EXPECT_EQ(secrets(), before);
}

TEST_F(ConfigDialogGuards, ATypedValueIsNoLongerNamedAndOtherSeatsNeedTheCodeAgain)
{
    open();
    presentInDialog("dd4297");
    chooseItem(findControl<QComboBox>(dialog.get(), kSeat), "1");  // chosen again: it may be another chip
    click(kRead);
    edit(ConfigFieldId::G1)->selectAll();
    QTest::keyClicks(edit(ConfigFieldId::G1), "00112233445566ee");
    log->clear();
    click(kWrite);
    const Transcript messages = linesStartingWith(*log, "message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("密钥1"), std::string::npos);
    EXPECT_NE(messages[0].find("密钥0"), std::string::npos);
    EXPECT_EQ(linesStartingWith(*log, "Write_Config_Zone"), Transcript{});
}

TEST_F(ConfigDialogGuards, MakingABurnFileFromMaskedValuesAsksFirst)
{
    open();
    click(kRead);
    const std::string path = dir.file("master.txt");
    op.fileChoices = {path};
    log->clear();
    click(kMakeBurnFile);
    ASSERT_EQ(linesStartingWith(*log, "confirm").size(), 1u);
    EXPECT_EQ(linesStartingWith(*log, "confirm")[0].rfind(std::string("confirm ") + msg::kHiddenFieldsSaveQuestion, 0),
              0u);
    EXPECT_EQ(linesStartingWith(*log, "save-file"), Transcript{});
    EXPECT_FALSE(std::filesystem::exists(path));

    op.confirmAnswers = {true};
    click(kMakeBurnFile);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ConfigDialogGuards, MakingABurnFileAfterTheCodeAsksNothing)
{
    open();
    presentInDialog("dd4297");
    click(kRead);
    const std::string path = dir.file("master.txt");
    op.fileChoices = {path};
    click(kMakeBurnFile);
    EXPECT_EQ(linesStartingWith(*log, "confirm"), Transcript{});
    EXPECT_TRUE(std::filesystem::exists(path));
}

// A wrong code on the chip's last attempt locks it for ever: the counter is read first.
TEST_F(ConfigDialogGuards, SecureCodeOnTheLastAttemptsIsAskedFirst)
{
    struct Case {
        std::uint8_t counter;
        std::deque<bool> answers;
        bool asked;
        bool presented;
        std::uint8_t counterAfter;
    };
    const Case cases[] = {
        {0xFF, {}, false, true, 0xEE},    {0xCC, {}, false, true, 0x88}, {0x88, {}, true, false, 0x88},
        {0x88, {true}, true, true, 0x00}, {0x00, {}, true, false, 0x00},
    };
    for (const Case& c : cases) {
        chip().config()[0xE8] = c.counter;
        op.confirmAnswers = c.answers;
        open();
        log->clear();
        presentInDialog("123456");
        const auto shown = static_cast<unsigned>(c.counter);
        EXPECT_EQ(linesStartingWith(*log, "confirm").size(), c.asked ? 1u : 0u) << shown;
        EXPECT_EQ(linesStartingWith(*log, "Verify_Password").size(), c.presented ? 1u : 0u) << shown;
        EXPECT_EQ(chip().config()[0xE8], c.counterAfter) << shown;
        const Transcript reads = linesStartingWith(*log, "Read_Config_Zone");
        ASSERT_GE(reads.size(), 1u);
        EXPECT_EQ(reads[0], "Read_Config_Zone(0xE8, 1, 0)");
    }
}

TEST_F(ConfigDialogGuards, TypingIntoTheSeatBoxChoosesNoSeat)
{
    open();
    auto* seatBox = findControl<QComboBox>(dialog.get(), kSeat);
    log->clear();
    seatBox->setFocus();
    QTest::keyClicks(seatBox->lineEdit(), "4");
    QTest::keyClick(seatBox->lineEdit(), Qt::Key_Return);
    edit(kSecureCode)->setFocus();
    EXPECT_EQ(linesStartingWith(*log, "SelectSeat"), Transcript{});
}
