// The main window: its menu against the table, the reader commands' calls and messages,
// the fixed title and the empty document.
#include "app/CMainFrame.h"
#include "app/CVelmarReaderDoc.h"
#include "app/MainMenu.h"
#include "app/ReaderMenuCommands.h"
#include "driver/Status.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::test;

namespace {
// Driver and operator write into one transcript, so a test can check how driver calls and messages
// follow each other. The member order matters: log is needed to build driver and op, and frame,
// which is given both, is built last and destroyed first.
struct MainWindowFixture : ::testing::Test {
    SharedTranscript log = std::make_shared<Transcript>();
    // The unique_ptr handed to frame takes ownership; this raw pointer only lets a test inject
    // failures while frame exists.
    RecordingDriver* driver = new RecordingDriver(log);
    RecordingOperator op{log};
    CMainFrame frame{std::unique_ptr<ReaderDriver>(driver), &op};

    // Goes through the QAction rather than a handler, so the connection from menu item to command
    // is tested as well.
    void trigger(int command) { frame.action(command)->trigger(); }
};
}  // namespace

TEST_F(MainWindowFixture, MenuShowsItsItemsInOrder)
{
    std::vector<std::pair<QString, QString>> shown;
    for (QAction* popup : frame.menuBar()->actions()) {
        for (QAction* item : popup->menu()->actions()) {
            // A separator is recorded as an empty text, which keeps its place in the sequence. A
            // shortcut is joined with a tab, giving "&New\tCtrl+N" as in the expected list.
            QString text = item->isSeparator() ? QString() : item->text();
            if (!item->shortcut().isEmpty())
                text += '\t' + item->shortcut().toString();
            shown.emplace_back(popup->text(), text);
        }
    }
    // The menu as the operator sees it, popup and item, written out rather than taken from
    // the window's own table, so that a wrong text there shows here.
    const std::vector<std::pair<QString, QString>> expected{
        {"&File", "&New\tCtrl+N"},
        {"&File", "&Open...\tCtrl+O"},
        {"&File", "&Save\tCtrl+S"},
        {"&File", "Save &As..."},
        {"&File", ""},
        {"&File", "&Print...\tCtrl+P"},
        {"&File", "Print Pre&view"},
        {"&File", "P&rint Setup..."},
        {"&File", ""},
        {"&File", "Recent File"},
        {"&File", ""},
        {"&File", "E&xit"},
        {"打开串口", "打开串口"},
        {"打开串口", "关闭串口"},
        {"打开串口", "选择座子1"},
        {"打开串口", "选择座子2"},
        {"打开串口", "选择座子3"},
        {"打开串口", "选择座子4"},
        {"检测设备控制电源", "设备上电"},
        {"检测设备控制电源", "设备下电"},
        {"检测设备控制电源", "检测设备"},
        {"检测设备控制电源", ""},
        {"读写配置区", "读写配置区"},
        {"读写用户区", "读写用户区"},
        {"一烧四", "一烧四"},
        {"一烧四", "生产工位"},
        {"加密演示", "加密演示"},
        {"&Help", "&About VelmarReader..."},
    };
    // Comparing whole vectors also catches a missing, extra or moved item.
    EXPECT_EQ(shown, expected);
}

TEST_F(MainWindowFixture, TitleToolbarAndStatusBar)
{
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("让数据更安全"));
    EXPECT_FALSE(frame.action(cmd::kEditCut)->isEnabled());
    EXPECT_FALSE(frame.action(cmd::kEditCopy)->isEnabled());
    EXPECT_FALSE(frame.action(cmd::kEditPaste)->isEnabled());
    EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));
    auto* toolbar = frame.findChild<QToolBar*>(QStringLiteral("toolbar128"));
    ASSERT_NE(toolbar, nullptr);
    std::vector<int> order;
    // A separator counts as 0 and a button as the command number in its data, the form in which
    // kToolbar is compared.
    for (QAction* act : toolbar->actions())
        order.push_back(act->isSeparator() ? 0 : act->data().toInt());
    EXPECT_EQ(order, std::vector<int>(kToolbar.begin(), kToolbar.end()));
}

struct OpenDeviceCase {
    int result;
    const char* message;
};

class OpenDeviceMessage : public ::testing::TestWithParam<OpenDeviceCase> {};

TEST_P(OpenDeviceMessage, ShowsTheResultAsHex)
{
    EXPECT_EQ(formatOpenDeviceResult(GetParam().result), GetParam().message);
}

// 5 becomes "05", padded to two digits; -1 is shown as its 32-bit pattern, "ffffffff", without a
// sign.
INSTANTIATE_TEST_SUITE_P(Results, OpenDeviceMessage,
                         ::testing::Values(OpenDeviceCase{0, "00"}, OpenDeviceCase{5, "05"},
                                           OpenDeviceCase{-1, "ffffffff"}));

TEST_F(MainWindowFixture, ReaderCommandsCallTheDriverAndShowTheirMessages)
{
    // The arguments are the call's name, which call of that name fails, counted from 1, and the
    // status it returns. The 5 comes back as "message 05" in the transcript.
    driver->injectFailure("Open_Device", 1, 5);
    trigger(cmd::kOpenPort);
    trigger(cmd::kPowerOn);
    // The seat commands are numbered in a row, so kSeat1 + 2 must reach the driver as
    // SelectSeat(3).
    trigger(cmd::kSeat1 + 2);
    trigger(cmd::kTestReader);
    trigger(cmd::kPowerOff);
    trigger(cmd::kClosePort);
    // Opening, choosing a seat and testing the reader each give a message here; powering on,
    // powering off and closing succeed silently.
    EXPECT_EQ(*log, (Transcript{"Open_Device()", "message 05", "Chip_Power_On()", "SelectSeat(3)", "message 3",
                                "IfDevice()", "message device ok", "Chip_Power_Off()", "Close_Serial_Port(1)"}));
}

TEST_F(MainWindowFixture, ReaderTestMessages)
{
    driver->injectFailure("IfDevice", 1, status::kNoReader);
    // Status 1 is a failure other than kNoReader and must add no message: the transcript ends with
    // the second IfDevice() call.
    driver->injectFailure("IfDevice", 2, 1);
    trigger(cmd::kTestReader);
    trigger(cmd::kTestReader);
    EXPECT_EQ(*log, (Transcript{"IfDevice()", "message no device", "IfDevice()"}));
}

TEST_F(MainWindowFixture, FailedSeatChoiceNamesTheFailure)
{
    driver->injectFailure("SelectSeat", 1, status::kPortNotOpen);
    trigger(cmd::kSeat1 + 1);
    ASSERT_EQ(log->size(), 2u);
    // rfind with position 0 tests for a prefix, so the rest of the failure text is left open.
    // Entry 0 is the driver call itself.
    EXPECT_EQ(log->at(1).rfind("message 选择座子失败 | SelectSeat(2)", 0), 0u) << log->at(1);
}

TEST_F(MainWindowFixture, DocumentHoldsNothing)
{
    TempDir dir;
    writeFile(dir.file("any.bin"), "some bytes");
    // Opening succeeds for a file with arbitrary content, and neither the title nor the saved file
    // takes anything from it.
    ASSERT_TRUE(frame.openDocument(QString::fromStdString(dir.file("any.bin"))));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("让数据更安全"));
    ASSERT_TRUE(frame.document().onSaveDocument(QString::fromStdString(dir.file("saved.vel"))));
    EXPECT_EQ(readFile(dir.file("saved.vel")), "");
    // A file that does not exist is still refused, with a message as the last transcript entry.
    EXPECT_FALSE(frame.openDocument(QString::fromStdString(dir.file("missing"))));
    EXPECT_EQ(log->back(), "message 无法打开文档");
}

TEST_F(MainWindowFixture, StatusBarShowsTheReaderState)
{
    auto* status = frame.findChild<QLabel*>(QStringLiteral("readerStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("串口未打开 | 未选座子 | 芯片未上电 | 芯片：未读"));
    trigger(cmd::kOpenPort);
    // This is the first SelectSeat call, which is why the failure injected below is set for call
    // 2.
    trigger(cmd::kSeat1 + 3);
    trigger(cmd::kPowerOn);
    EXPECT_EQ(status->text(), QStringLiteral("串口已打开 | 座子4 | 芯片已上电 | 芯片：未读"));
    // A seat choice that failed leaves seat 4 shown.
    driver->injectFailure("SelectSeat", 2, status::kPortNotOpen);
    trigger(cmd::kSeat1);
    EXPECT_EQ(status->text(), QStringLiteral("串口已打开 | 座子4 | 芯片已上电 | 芯片：未读"));
    trigger(cmd::kClosePort);
    // Closing the port resets seat and power as well, although no power-off command was given.
    EXPECT_EQ(status->text(), QStringLiteral("串口未打开 | 未选座子 | 芯片未上电 | 芯片：未读"));
}

TEST_F(MainWindowFixture, HoverTipsLeaveOneReaderStatus)
{
    // Each hover over a menu item or toolbar button shows its tip and clears it again.
    for (int command : {cmd::kOpenPort, cmd::kPowerOn, cmd::kOpenPort}) {
        frame.action(command)->showStatusText(&frame);
        frame.statusBar()->clearMessage();
    }
    // The state changes after the hovers, so the label found below must also be the one that is
    // still updated.
    trigger(cmd::kOpenPort);
    const auto labels = frame.statusBar()->findChildren<QLabel*>(QStringLiteral("readerStatus"));
    // A status label added again on each message change would show up here as more than one.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), QStringLiteral("串口已打开 | 未选座子 | 芯片未上电 | 芯片：未读"));
    // QStatusBar::clearMessage leaves no message by itself, so "Ready" has to be put back by the
    // window.
    EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));
}
