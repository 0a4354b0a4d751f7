// The gang programming dialog: its form, the masked secure-code entry and its keystroke
// check, the path shown after loading, reopening, the per-seat results after a run, and the
// main window closed during a run.
#include "app/CMainFrame.h"
#include "app/DialogLaunchers.h"
#include "app/MainMenu.h"
#include "burnfile/BurnFileProgramming.h"
#include "common/ControlIds.h"
#include "common/Messages.h"
#include "config/WidgetDriving.h"
#include "driver/Status.h"
#include "gang/CGangProgramDlg.h"
#include "gang/GangControls.h"
#include "gang/GangFixture.h"
#include "support/ScopedLanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace velmar;
using namespace velmar::test;

namespace {
class GangDialogFixture : public GangFixture {
protected:
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A control
    // that is not found is reported with its id, but the caller still gets null.
    template <typename T>
    T* control(CGangProgramDlg& dialog, int id)
    {
        T* widget = findControl<T>(&dialog, id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    void click(CGangProgramDlg& dialog, int id) { control<QPushButton>(dialog, id)->click(); }
    void tick(CGangProgramDlg& dialog, int id) { control<QCheckBox>(dialog, id)->setChecked(true); }
    // Sends real key presses, since setText would bypass the check made on each keystroke. The
    // field is cleared first, so codes can be typed one after another.
    void typeCode(CGangProgramDlg& dialog, const char* code)
    {
        QLineEdit* edit = control<QLineEdit>(dialog, 1001);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(code));
    }
    // The result labels follow the seat number: seat 1 is 1191 and seat 4 is 1194.
    QString result(CGangProgramDlg& dialog, int seat) { return control<QLabel>(dialog, 1190 + seat)->text(); }
};

// Every line of the label's text is inside the label: none cut at the side or the bottom.
bool showsWholeText(const QLabel* label)
{
    // Wrapped text is limited by its height at the present width, unwrapped text by its width, so
    // each kind is measured in its own direction.
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height();
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}
}  // namespace

TEST_F(GangDialogFixture, FormHasItsControlsBarsAndLabels)
{
    CGangProgramDlg dialog(*driver, fields, &op);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("一烧四"));
    const std::pair<int, const char*> boxes[] = {
        {1173, "座子1"},  {1174, "座子2"},           {1175, "座子3"},
        {1176, "座子4"},  {1177, "4个座子同时烧录"}, {1180, "用户区也烧录,烧录文件格式是0104的"},
        {1187, "烧熔丝"},
    };
    for (const auto& [id, text] : boxes) {
        QCheckBox* box = control<QCheckBox>(dialog, id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(text));
        EXPECT_FALSE(box->isChecked());
    }
    const std::pair<int, const char*> buttons[] = {
        {1065, "开始烧写(单键)"}, {1066, "选择烧录文件"}, {1, "OK"}, {2, "Cancel"}};
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(control<QPushButton>(dialog, id)->text(), QString::fromUtf8(text));
    // OK is the default button and not the start button, so the Enter key does not start a run.
    EXPECT_TRUE(control<QPushButton>(dialog, 1)->isDefault());

    const std::pair<int, const char*> bars[] = {
        {1179, "用户区数据"},  {1169, "座子1配置区"}, {1170, "座子2配置区"},
        {1171, "座子3配置区"}, {1172, "座子4配置区"},
    };
    for (const auto& [id, text] : bars) {
        QProgressBar* bar = control<QProgressBar>(dialog, id);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 10);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_NE(dialog.findChild<QLabel*>(), nullptr);
        // A bar has no text of its own here, so the label is found through its buddy link. The
        // text must match as well, or two seats' labels could be swapped unnoticed.
        bool labelled = false;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labelled = labelled || (label->buddy() == bar && label->text() == QString::fromUtf8(text));
        EXPECT_TRUE(labelled) << text;
    }
    for (int id : {1000, 1001}) {
        bool labelled = false;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labelled = labelled || label->buddy() == control<QLineEdit>(dialog, id);
        EXPECT_TRUE(labelled) << id;
    }
    bool warned = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        warned = warned || label->text() == QStringLiteral("熔丝也烧断，慎选！不可继续烧写了");
    EXPECT_TRUE(warned);
    EXPECT_EQ(control<QLineEdit>(dialog, 1001)->echoMode(), QLineEdit::Password);
}

// Covers a digit too many, a letter that is no hex digit and a blank. The unwanted key is dropped
// by itself and typing goes on, so DDg4 leaves DD4 with its capitals.
TEST_F(GangDialogFixture, SecureCodeEntryTakesAtMostSixHexDigits)
{
    CGangProgramDlg dialog(*driver, fields, &op);
    QLineEdit* edit = control<QLineEdit>(dialog, 1001);
    const std::pair<const char*, const char*> cases[] = {
        {"dd4297", "dd4297"},
        {"dd42971", "dd4297"},
        {"DDg4", "DD4"},
        {"1 2", "12"},
    };
    for (const auto& [typed, kept] : cases) {
        typeCode(dialog, typed);
        EXPECT_EQ(edit->text(), QString::fromLatin1(kept)) << typed;
    }
}

TEST_F(GangDialogFixture, LoadedPathIsShownAndAReopenedDialogProgramsFromTheEarlierFile)
{
    const std::string path = dir.file("master.txt");
    writeFile(path, sampleBurnFile());
    {
        CGangProgramDlg dialog(*driver, fields, &op);
        // The operator answers file questions from this list. One entry serves the first click;
        // the second click finds the list used up and counts as cancelled.
        op.fileChoices.push_back(path);
        click(dialog, 1066);
        EXPECT_EQ(control<QLineEdit>(dialog, 1000)->text().toStdString(), path);
        click(dialog, 1066);  // cancelled: the earlier path again
        EXPECT_EQ(control<QLineEdit>(dialog, 1000)->text().toStdString(), path);
    }
    log->clear();
    // The first dialog is gone by now. The path and the loaded data come from fields, which
    // belongs to the fixture and outlives both dialogs.
    CGangProgramDlg reopened(*driver, fields, &op);
    EXPECT_EQ(control<QLineEdit>(reopened, 1000)->text().toStdString(), path);  // the file the fields came from
    typeCode(reopened, kFactorySecureCode);
    tick(reopened, 1173);
    click(reopened, 1065);
    // One seat takes 64 configuration writes. The counts in the later tests build on this number.
    EXPECT_EQ(lines("Write_Config_Zone").size(), 64u);
    EXPECT_TRUE(lines("message").empty());
    EXPECT_EQ(result(reopened, 1), QStringLiteral("校验正确"));
}

TEST_F(GangDialogFixture, AllSeatsRunTicksEveryBoxAndShowsEachResultUntilTheNextRun)
{
    // Fills the fields directly, so the file button is not needed in this test.
    load(sampleBurnFile());
    CGangProgramDlg dialog(*driver, fields, &op);
    typeCode(dialog, kFactorySecureCode);
    tick(dialog, 1177);
    click(dialog, 1065);
    // Seats are taken one after another in rising order and each is selected once.
    EXPECT_EQ(lines("SelectSeat"), (Transcript{"SelectSeat(1)", "SelectSeat(2)", "SelectSeat(3)", "SelectSeat(4)"}));
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_TRUE(control<QCheckBox>(dialog, 1172 + seat)->isChecked()) << seat;
        EXPECT_EQ(result(dialog, seat), QStringLiteral("校验正确")) << seat;
    }

    // A refused run leaves the last results; the next run replaces them.
    typeCode(dialog, "dd42");
    click(dialog, 1065);
    EXPECT_EQ(result(dialog, 3), QStringLiteral("校验正确"));
    typeCode(dialog, kFactorySecureCode);
    // The boxes are set one by one after this, so that only seat 2 takes part whatever the first
    // run left ticked.
    control<QCheckBox>(dialog, 1177)->setChecked(false);
    for (int seat = 1; seat <= 4; ++seat)
        control<QCheckBox>(dialog, 1172 + seat)->setChecked(seat == 2);
    driver->injectFailure("Read_Config_Zone", 0, status::kTransportError);
    click(dialog, 1065);
    // Seats 1 and 3 had results from the first run. They are blank now, so a seat left out cannot
    // be mistaken for one that has just passed.
    EXPECT_EQ(result(dialog, 1), QString());
    EXPECT_TRUE(result(dialog, 2).startsWith(QString::fromUtf8(msg::kChipTypeUnread.get())))
        << result(dialog, 2).toStdString();
    EXPECT_EQ(result(dialog, 3), QString());
}

TEST_F(GangDialogFixture, AFileThatFailsToLoadKeepsTheEarlierPathShown)
{
    const std::string path = dir.file("master.txt");
    writeFile(path, sampleBurnFile());
    CGangProgramDlg dialog(*driver, fields, &op);
    // The first click loads the good file and the second one picks a path that does not exist. The
    // path in the fields must stay with the data that is really loaded.
    op.fileChoices = {path, dir.file("missing.txt")};
    click(dialog, 1066);
    click(dialog, 1066);
    EXPECT_EQ(control<QLineEdit>(dialog, 1000)->text().toStdString(), path);
    EXPECT_EQ(fields.loadedPath, path);
}

TEST_F(GangDialogFixture, StartWithoutALoadedFileIsRefused)
{
    CGangProgramDlg dialog(*driver, fields, &op);
    typeCode(dialog, kFactorySecureCode);
    tick(dialog, 1177);
    click(dialog, 1065);
    // The whole log is compared, not just the messages, so this also proves that no reader call
    // was made before the refusal.
    EXPECT_EQ(*log, Transcript{std::string("message ") + msg::kGangNoBurnFile});
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(result(dialog, seat), QString()) << seat;
}

TEST_F(GangDialogFixture, FusesAreAskedForOnceNamingTheSeats)
{
    load(sampleBurnFile());
    CGangProgramDlg dialog(*driver, fields, &op);
    typeCode(dialog, kFactorySecureCode);
    tick(dialog, 1174);
    tick(dialog, 1176);
    tick(dialog, 1187);
    click(dialog, 1065);
    // No answer is queued, which counts as No. The question is the only entry in the log: it comes
    // before any reader call, and refusing it leaves the fuses at 07.
    EXPECT_EQ(*log, Transcript{std::string("confirm ") + msg::kGangBlowFusesQuestion + "2、4"});
    EXPECT_EQ(fuseByte(2), 0x07);
    EXPECT_EQ(fuseByte(4), 0x07);

    log->clear();
    // A single Yes is queued for two seats, so the run can finish only if the question is put once
    // and not per seat.
    op.confirmAnswers = {true};
    click(dialog, 1065);
    EXPECT_EQ(lines("confirm").size(), 1u);
    EXPECT_EQ(fuseByte(2), 0x00);
    EXPECT_EQ(fuseByte(4), 0x00);
    EXPECT_EQ(result(dialog, 4), QStringLiteral("校验正确，熔丝已烧"));
}

// A wrong code took every chip down one attempt per run until one locked: now a seat that
// refuses it stops at once, and a seat with one attempt left is left out and named in its line.
TEST_F(GangDialogFixture, WrongCodeRunsStopBeforeTheLastAttempt)
{
    load(sampleBurnFile());
    CGangProgramDlg dialog(*driver, fields, &op);
    typeCode(dialog, "123456");
    tick(dialog, 1175);
    // Each run that presents the code costs one attempt. The counter goes from FF to EE, CC and
    // 88, and the fourth run sees 88 and does not present the code at all.
    for (int run = 1; run <= 4; ++run)
        click(dialog, 1065);
    EXPECT_EQ(lines("Verify_Password").size(), 3u) << "ff to ee, to cc, to 88: then one attempt is left";
    EXPECT_EQ(lines("Write_Config_Zone"), Transcript{});
    EXPECT_EQ(lines("message"), Transcript{}) << "the seat's line tells, no box to press";
    EXPECT_EQ(result(dialog, 3), QStringLiteral("写密码7只剩一次尝试机会，未烧写"));
}

TEST_F(GangDialogFixture, MenuCommandOpensTheGangDialog)
{
    // The driver is handed to the window, but it writes to the fixture's log, which stays readable
    // here.
    CMainFrame frame{std::make_unique<RecordingDriver>(log), &op};
    const int shown = controlIdOfModalOpenedBy([&] { frame.action(cmd::kGangProgramDialog)->trigger(); });
    EXPECT_EQ(shown, gang::kDialogId);
}

// The burn fields belong to the program run, not to one dialog: the menu opens each gang
// dialog on the main window's fields.
TEST_F(GangDialogFixture, MenuOpensTheDialogOnTheWindowsBurnFields)
{
    CMainFrame frame{std::make_unique<RecordingDriver>(log), &op};
    frame.programState().gangFields.loadedPath = "/media/lot7/master.txt";
    QString shown;
    // Queued before the menu is triggered, because the trigger does not return while the modal
    // dialog is open. The timer fires inside the dialog's own event loop, reads the path and
    // closes it.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = findControl<QLineEdit>(modal, gang::kBurnFilePathEdit)->text();
            modal->close();
        }
    });
    frame.action(cmd::kGangProgramDialog)->trigger();
    EXPECT_EQ(shown, QStringLiteral("/media/lot7/master.txt"));
}

// The start button of a dialog whose file failed its shape check: the load warns, the start
// refuses with the shape message, and no seat is touched or given a result.
TEST_F(GangDialogFixture, StartRefusesAFileThatFailedItsShapeCheck)
{
    const std::string path = dir.file("short.txt");
    // The sample cut after 466 bytes: the file can be read, but its shape is wrong.
    const std::string bytes = sampleBurnFile().substr(0, 466);
    writeFile(path, bytes);
    CGangProgramDlg dialog(*driver, fields, &op);
    op.fileChoices.push_back(path);
    click(dialog, 1066);
    EXPECT_EQ(lines("message").size(), 1u) << "the warning after loading, as before";
    log->clear();
    typeCode(dialog, kFactorySecureCode);
    tick(dialog, 1177);
    // The user zone and the fuses are asked for too. The refusal must come before the fuse
    // question, which would otherwise appear in the log compared below.
    tick(dialog, 1180);
    tick(dialog, 1187);
    click(dialog, 1065);
    // The expected text is worked out from the same bytes, so the test follows the wording of the
    // check. Being the whole log, it also rules out any reader call.
    EXPECT_EQ(*log, Transcript{"message " + shapeRefusalText(*programmingRefusal(checkBurnFileShape(bytes)))});
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_TRUE(result(dialog, seat).isEmpty()) << seat;
}

// A file that would lock every chip: one question, default No, before any seat.
TEST_F(GangDialogFixture, StartAsksOnceAboutARiskyFileAndNoLeavesTheChips)
{
    BurnImage image = sampleImage();
    // Zero in the write counter of code 7 leaves no attempts, so a chip written with it could not
    // be opened with that code any more.
    image.config[writeCounter(7)] = "00";
    load(composeBurnFile(image));
    CGangProgramDlg dialog(*driver, fields, &op);
    typeCode(dialog, kFactorySecureCode);
    tick(dialog, 1177);
    click(dialog, 1065);
    // Exactly two entries, the question and the refusal, with no reader call in between.
    ASSERT_EQ(log->size(), 2u);
    // rfind with position 0 tests only the beginning of the string, since the question goes on
    // with details after the fixed text.
    EXPECT_EQ(log->front().rfind(std::string("confirm ") + msg::kRiskQuestion, 0), 0u);
    EXPECT_EQ(log->back(), std::string("message ") + msg::kRiskRefused);
    // 0xE8 is the address of that counter, and FF shows that the chip was not written.
    EXPECT_EQ(configByte(1, 0xE8), 0xFF);

    log->clear();
    op.confirmAnswers = {true};
    click(dialog, 1065);
    EXPECT_EQ(lines("confirm").size(), 1u);
    EXPECT_EQ(lines("SelectSeat").size(), 4u);
    EXPECT_FALSE(result(dialog, 4).isEmpty());
    // After a Yes the risky byte is written as the file has it, down to the last seat: the
    // question warns but does not alter the data.
    EXPECT_EQ(configByte(4, 0xE8), 0x00);
}

namespace {
// A driver (without chips) that runs a hook when the first secure code is presented: the
// middle of seat 1.
class HookedDriver : public RecordingDriver {
public:
    using RecordingDriver::RecordingDriver;
    std::function<void()> atSecureCode;

    // The hook is taken out before it is run, so it fires for the first code only, and a call
    // arriving while it runs cannot start it again. The call is then recorded as usual.
    int Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                        std::uint8_t* counterOut) override
    {
        if (atSecureCode)
            std::exchange(atSecureCode, {})();
        return RecordingDriver::Verify_Password(index, encrypted, password, counterOut);
    }
};
}  // namespace

TEST_F(GangDialogFixture, ClosingTheMainWindowDuringARunWaitsForTheSeatInProgress)
{
    load(sampleBurnFile());
    // The window takes ownership two lines down. This pointer is kept to set the hook and stays
    // valid because the window lives to the end of the test.
    auto* hooked = new HookedDriver(log);
    // This driver has no chip behind it, so the type byte the run reads at 0x07 has to be
    // supplied, or the run would not get as far as the code.
    hooked->answerConfigRead(0x07, {chip::kChipTypes[0].typeByte});
    CMainFrame frame{std::unique_ptr<ReaderDriver>(hooked), &op};
    frame.show();
    // A child of the window, yet on the stack: it is declared after the window and so is destroyed
    // first, which keeps the parent from deleting it.
    CGangProgramDlg dialog(*hooked, fields, &op, &frame);
    dialog.show();
    typeCode(dialog, kFactorySecureCode);
    tick(dialog, 1177);
    // Starts as true, the opposite of what is expected, so the check below fails if the hook never
    // ran.
    bool closeAccepted = true;
    QString closingSaid;
    hooked->atSecureCode = [&] {
        QCloseEvent close;
        // Sent and not posted, so the window has already accepted or refused when the next line
        // looks.
        QApplication::sendEvent(&frame, &close);
        closeAccepted = close.isAccepted();
        closingSaid = frame.statusBar()->currentMessage();
        // Events handled during the run (a repaint, say) must not carry out the close.
        QApplication::processEvents();
    };
    log->clear();
    // Returns only when the run is over, so the checks below see the state after seat 1.
    click(dialog, 1065);

    EXPECT_FALSE(closeAccepted);
    EXPECT_EQ(closingSaid, QString::fromUtf8(msg::kCloseAfterSeatInProgress.get()));
    EXPECT_TRUE(frame.isVisible());
    // Seat 1 was written and checked to its end; the other seats were not touched.
    EXPECT_EQ(lines("SelectSeat"), Transcript{"SelectSeat(1)"});
    // The 64 writes of one whole seat: the request to close came in the middle of seat 1 and did
    // not cut it short.
    EXPECT_EQ(lines("Write_Config_Zone").size(), 64u);
    EXPECT_FALSE(dialog.isVisible());
    // The dialog is already closed, but the window is still visible up to here. Its own close is
    // carried out by this round of events.
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible());
}

namespace {
// An operator that looks at the dialog whenever a seat's bar first moves in a run.
class WatchingOperator : public RecordingOperator {
public:
    using RecordingOperator::RecordingOperator;
    std::function<void(int seat)> atSeatBar;

    // Passes the call on first, then reports a seat when its bar leaves zero. The last seat is
    // remembered, so later steps of the same bar stay quiet.
    void progress(int bar, int position) override
    {
        RecordingOperator::progress(bar, position);
        for (int seat = 1; seat <= 4; ++seat) {
            if (bar == gang::seatBar(seat) && position != 0 && seat != m_lastSeat && atSeatBar) {
                m_lastSeat = seat;
                atSeatBar(seat);
            }
        }
    }
    // Forgets the last seat, so a run that begins with the seat that ended the one before is still
    // reported.
    void newRun() { m_lastSeat = 0; }

private:
    int m_lastSeat = 0;
};
}  // namespace

// The operator follows a run: the last run's lines go when it starts, the seat in progress is
// marked, each seat's line shows its outcome as it ends, and a summary closes the run.
TEST_F(GangDialogFixture, TheOperatorCanFollowARun)
{
    load(sampleBurnFile());
    WatchingOperator watching(log);
    CGangProgramDlg dialog(*driver, fields, &watching);
    // The mark of the seat in progress is the bold font of its box.
    const auto bold = [&](int seat) { return control<QCheckBox>(dialog, gang::seatBox(seat))->font().bold(); };
    typeCode(dialog, kFactorySecureCode);
    tick(dialog, 1177);
    click(dialog, 1065);
    EXPECT_EQ(control<QLabel>(dialog, gang::kSummaryLabel)->text(), QStringLiteral("通过 4 个，失败 0 个"));

    // Second run: seats 2 and 3, seat 3's writes refused.
    control<QCheckBox>(dialog, 1177)->setChecked(false);
    for (int seat = 1; seat <= 4; ++seat)
        control<QCheckBox>(dialog, gang::seatBox(seat))->setChecked(seat == 2 || seat == 3);
    std::vector<std::array<QString, 4>> linesSeen;
    std::vector<std::array<bool, 4>> marksSeen;
    watching.newRun();
    // Takes a picture of the four lines and marks in the middle of the run, since after the click
    // only the final state could be seen.
    watching.atSeatBar = [&](int) {
        linesSeen.push_back({result(dialog, 1), result(dialog, 2), result(dialog, 3), result(dialog, 4)});
        marksSeen.push_back({bold(1), bold(2), bold(3), bold(4)});
    };
    // The count goes on across runs: 4 x 64 = 256 writes in the first, 64 for seat 2 in the
    // second, so seat 3 begins with write 321.
    driver->injectFailure("Write_Config_Zone", 64 * 4 + 64 + 1, status::kCardRemoved);  // seat 3's first write
    click(dialog, 1065);

    const QString inProgress = QString::fromUtf8(msg::kGangSeatInProgress.get());
    ASSERT_EQ(linesSeen.size(), 2u);
    // Taken at seat 2's first step. The texts of the first run are gone from the other three
    // seats, including seat 3, whose turn is still to come.
    EXPECT_EQ(linesSeen[0], (std::array<QString, 4>{"", inProgress, "", ""}));
    EXPECT_EQ(linesSeen[1], (std::array<QString, 4>{"", QStringLiteral("校验正确"), inProgress, ""}));
    EXPECT_EQ(marksSeen[0], (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(marksSeen[1], (std::array<bool, 4>{false, false, true, false}));
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_FALSE(bold(seat)) << seat;
    EXPECT_EQ(result(dialog, 3), QStringLiteral("写配置区失败：芯片已被取出"));
    // The line is short enough to read at a glance; the tooltip holds the full text with the call
    // and its status.
    EXPECT_EQ(control<QLabel>(dialog, gang::seatResultLabel(3))->toolTip().toStdString(),
              failureText("Write_Config_Zone", status::kCardRemoved));
    EXPECT_EQ(control<QLabel>(dialog, gang::kSummaryLabel)->text(), QStringLiteral("通过 1 个，失败 1 个"));
    EXPECT_TRUE(lines("message").empty());
}

TEST_F(GangDialogFixture, ResultLinesAreWholeAndColouredAtTheDefaultSize)
{
    ScopedLanguage english(Language::English);
    load(sampleBurnFile());
    CGangProgramDlg dialog(*driver, fields, &op);
    dialog.show();
    typeCode(dialog, kFactorySecureCode);
    tick(dialog, gang::seatBox(1));
    tick(dialog, gang::seatBox(2));
    // Fails the first SelectSeat, which is seat 1's, so one run gives a failed and a passed line
    // to compare.
    driver->injectFailure("SelectSeat", 1, status::kNoService);
    click(dialog, gang::kStartBurnButton);
    // Setting new text posts a layout request. It has to be delivered before the sizes are
    // measured, or the labels would still have their old ones.
    QCoreApplication::sendPostedEvents();

    QLabel* failed = control<QLabel>(dialog, gang::seatResultLabel(1));
    QLabel* passed = control<QLabel>(dialog, gang::seatResultLabel(2));
    EXPECT_TRUE(failed->text().endsWith(QString::fromUtf8(msg::kGangResultNothingWritten.get())))
        << failed->text().toStdString();
    EXPECT_EQ(passed->text(), QString::fromUtf8(msg::kGangCheckPassed.get()));
    for (QLabel* line : {failed, passed})
        EXPECT_TRUE(showsWholeText(line))
            << line->text().toStdString() << " in " << line->width() << "x" << line->height();
    // Seat 3 took no part in the run, so its label shows the normal colour. The colours are
    // compared with each other and not with fixed values, so a change of theme does not break the
    // test.
    const QColor plain = control<QLabel>(dialog, gang::seatResultLabel(3))->palette().color(QPalette::WindowText);
    const QColor failColour = failed->palette().color(QPalette::WindowText);
    const QColor passColour = passed->palette().color(QPalette::WindowText);
    EXPECT_NE(failColour, plain);
    EXPECT_NE(passColour, plain);
    EXPECT_NE(failColour, passColour);

    // The next run's lines start plain again.
    tick(dialog, gang::seatBox(3));
    control<QCheckBox>(dialog, gang::seatBox(1))->setChecked(false);
    control<QCheckBox>(dialog, gang::seatBox(2))->setChecked(false);
    click(dialog, gang::kStartBurnButton);
    EXPECT_EQ(failed->text(), QString());
    EXPECT_EQ(failed->palette().color(QPalette::WindowText), plain);
}
