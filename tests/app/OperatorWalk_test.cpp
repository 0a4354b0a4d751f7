// Operator mode's window walked as an operator could walk it: every action, shortcut, button,
// box and tile it holds is used, and none leads to a configuration write, a fuse, a user
// zone or a setting. The main window, walked alike, shows what the walk would find. Runs
// offscreen, and under a virtual X display as well.
#include "app/CMainFrame.h"
#include "app/MainMenu.h"
#include "app/OperatorStation.h"
#include "common/Messages.h"
#include "driver/HostReaderDriver.h"
#include "driver/sim/SimulatedTransport.h"
#include "gang/CStationDlg.h"
#include "gang/GangProductionSettings.h"
#include "gang/SeatTile.h"
#include "gang/StationJob.h"
#include "records/RecordStore.h"
#include "support/RecordingDriver.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace velmar::test {
namespace {

// The commands that open configuration writes, user zones and fuses (the gang dialog's fuse
// box and its production settings, the demo's user-zone writes).
const std::set<int> kForbiddenCommands{cmd::kConfigZoneDialog, cmd::kUserZoneDialog, cmd::kGangProgramDialog,
                                       cmd::kCryptoDemoDialog};

// The menu, toolbar and shortcut commands a window holds.
std::set<int> reachableCommands(const QWidget& window)
{
    std::set<int> commands;
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (action->data().isValid())
            commands.insert(action->data().toInt());
    }
    return commands;
}

// Uses everything the window offers: its actions and shortcuts are triggered, its enabled
// buttons and boxes clicked, its tiles clicked. A dialog that opens on the way is named in
// the result and closed, so that the walk goes on.
QStringList useEverything(QWidget& window)
{
    QStringList opened;
    QTimer closer;  // runs whenever events are processed, inside a modal dialog's loop too
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->metaObject()->className();
            modal->close();
        }
    });
    closer.start();
    const QWidgetList before = QApplication::topLevelWidgets();
    for (QAction* action : window.findChildren<QAction*>())
        action->trigger();
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        emit shortcut->activated();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isEnabled())
            button->click();
    }
    for (SeatTile* tile : window.findChildren<SeatTile*>())
        QTest::mouseClick(tile, Qt::LeftButton);
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !before.contains(widget) && widget->isWindow() && widget->inherits("QDialog"))
            opened << widget->metaObject()->className();
    }
    return opened;
}

// Every file of a folder with its bytes: the simulated chips, for one.
std::map<std::string, std::string> folderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "reader.lock")
            contents[entry.path().filename().string()] = readFile(entry.path().string());
    }
    return contents;
}

std::map<std::string, std::string> userSettings()
{
    std::map<std::string, std::string> values;
    const QSettings settings;
    for (const QString& key : settings.allKeys())
        values[key.toStdString()] = settings.value(key).toString().toStdString();
    return values;
}

class OperatorWalkFixture : public ::testing::Test {
protected:
    OperatorWalkFixture()
    {
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settingsDir.path()));
        QSettings().clear();
        GangProductionOptions options;
        options.records = dir.file("records.sqlite");
        saveGangProductionOptions(options);
        records::openRecordStore(dir.file("records.sqlite"))->beginSeries("lot-a", 0x0a000000000001, 1);
    }

    std::unique_ptr<ReaderDriver> openReader()
    {
        auto reader = std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(dir.file("sim")));
        EXPECT_EQ(reader->Open_Device(), 0);
        return reader;
    }

    TempDir dir;
    TempDir settingsDir;
    SharedTranscript log = std::make_shared<Transcript>();
    RecordingOperator op{log};
};

TEST_F(OperatorWalkFixture, NothingReachableLeadsToConfigurationFusesUserZonesOrSettings)
{
    // What the walk finds in the main window: the commands operator mode must not offer.
    {
        CMainFrame frame(std::make_unique<RecordingDriver>(log), &op);
        const std::set<int> commands = reachableCommands(frame);
        for (int command : kForbiddenCommands)
            EXPECT_TRUE(commands.contains(command)) << command;
    }

    std::string error;
    const auto job = stationOptionsForJob("lot-a", &error);
    ASSERT_TRUE(job) << error;
    auto reader = openReader();
    const auto chips = folderContents(dir.file("sim"));
    const auto settings = userSettings();
    OperatorStation station(std::move(reader), *job, &op);
    station.show();
    CStationDlg& window = station.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_TRUE(widget->findChildren<QMenuBar*>().isEmpty()) << widget->metaObject()->className();
        EXPECT_TRUE(widget->findChildren<QToolBar*>().isEmpty()) << widget->metaObject()->className();
    }
    for (int command : reachableCommands(window))
        EXPECT_FALSE(kForbiddenCommands.contains(command)) << command;
    const QStringList opened = useEverything(window);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();

    // The job's user zones and fuses stayed the job's, the chips and settings as they were.
    EXPECT_FALSE(window.userZonesBox()->isEnabled());
    EXPECT_FALSE(window.blowFusesBox()->isEnabled());
    EXPECT_FALSE(window.running());
    EXPECT_EQ(folderContents(dir.file("sim")), chips);
    EXPECT_EQ(userSettings(), settings);
    EXPECT_TRUE(records::openRecordStore(dir.file("records.sqlite"))->list({}).empty());
}

}  // namespace
}  // namespace velmar::test
