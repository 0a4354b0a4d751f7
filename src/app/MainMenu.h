// Menu 128 and accelerators 128 of the main window, as data: the window builds its menu
// bar from this table, and tests compare against it. The Chinese texts are source texts for
// translation: popup titles in the context "MainMenuTitle" (their English is kept short so
// that the menu bar fits the window), items in "MainMenu". The window shows them through
// QCoreApplication::translate; the English ones are shown as they are.
#pragma once

#include "driver/ChipFacts.h"

#include <QtGlobal>

#include <array>
#include <string_view>

namespace velmar {

namespace cmd {
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kRecentFile = 57616;
inline constexpr int kAppExit = 57665;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditPaste = 57637;
inline constexpr int kAppAbout = 57664;
inline constexpr int kOpenPort = 32776;
inline constexpr int kClosePort = 32772;
inline constexpr int kSeat1 = 32781;  // seats 2 to chip::kSeatCount follow
inline constexpr int kPowerOn = 32777;
inline constexpr int kPowerOff = 32778;
inline constexpr int kTestReader = 32779;
inline constexpr int kConfigZoneDialog = 32773;
inline constexpr int kUserZoneDialog = 32774;
inline constexpr int kGangProgramDialog = 32785;
inline constexpr int kCryptoDemoDialog = 32775;
inline constexpr int kStationDialog = 32786;
}  // namespace cmd

struct MenuEntry {
    std::string_view popup;  // the popup's title
    std::string_view text;   // item text with its accelerator after a tab; empty for a separator
    int command;             // 0 for a separator
};

inline constexpr std::array<MenuEntry, 27> kMainMenu{{
    {"&File", "&New\tCtrl+N", cmd::kFileNew},
    {"&File", "&Open...\tCtrl+O", cmd::kFileOpen},
    {"&File", "&Save\tCtrl+S", cmd::kFileSave},
    {"&File", "Save &As...", cmd::kFileSaveAs},
    {"&File", "", 0},
    {"&File", "&Print...\tCtrl+P", cmd::kFilePrint},
    {"&File", "Print Pre&view", cmd::kFilePrintPreview},
    {"&File", "P&rint Setup...", cmd::kFilePrintSetup},
    {"&File", "", 0},
    {"&File", "Recent File", cmd::kRecentFile},
    {"&File", "", 0},
    {"&File", "E&xit", cmd::kAppExit},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "打开串口"), QT_TRANSLATE_NOOP("MainMenu", "打开串口"), cmd::kOpenPort},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "打开串口"), QT_TRANSLATE_NOOP("MainMenu", "关闭串口"), cmd::kClosePort},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "打开串口"), QT_TRANSLATE_NOOP("MainMenu", "选择座子1"), cmd::kSeat1},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "打开串口"), QT_TRANSLATE_NOOP("MainMenu", "选择座子2"), cmd::kSeat1 + 1},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "打开串口"), QT_TRANSLATE_NOOP("MainMenu", "选择座子3"), cmd::kSeat1 + 2},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "打开串口"), QT_TRANSLATE_NOOP("MainMenu", "选择座子4"), cmd::kSeat1 + 3},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "检测设备控制电源"), QT_TRANSLATE_NOOP("MainMenu", "设备上电"), cmd::kPowerOn},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "检测设备控制电源"), QT_TRANSLATE_NOOP("MainMenu", "设备下电"), cmd::kPowerOff},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "检测设备控制电源"), QT_TRANSLATE_NOOP("MainMenu", "检测设备"),
     cmd::kTestReader},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "检测设备控制电源"), "", 0},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "读写配置区"), QT_TRANSLATE_NOOP("MainMenu", "读写配置区"),
     cmd::kConfigZoneDialog},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "读写用户区"), QT_TRANSLATE_NOOP("MainMenu", "读写用户区"),
     cmd::kUserZoneDialog},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "一烧四"), QT_TRANSLATE_NOOP("MainMenu", "一烧四"), cmd::kGangProgramDialog},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "一烧四"), QT_TRANSLATE_NOOP("MainMenu", "生产工位"), cmd::kStationDialog},
    {QT_TRANSLATE_NOOP("MainMenuTitle", "加密演示"), QT_TRANSLATE_NOOP("MainMenu", "加密演示"), cmd::kCryptoDemoDialog},
}};

inline constexpr MenuEntry kHelpMenuEntry{"&Help", "&About VelmarReader...", cmd::kAppAbout};

// Accelerators 128 are the keys after the tab in the item texts above. Undo, cut, copy,
// paste and the pane keys have no handler anywhere, so they are not bound at all.

// Toolbar 128 in its order; 0 stands for a separator.
inline constexpr std::array<int, 11> kToolbar{{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0, 57664}};

}  // namespace velmar
