// Pictures of the station window for people to look at: the tiles passed, one failed, one
// chip taken out during its run, and the station stopped, in Chinese and in English, on the
// simulated reader. Each is saved as station-LANG-STATE.png in VELMAR_SCREENSHOT_DIR
// (scripts/station-screenshots.sh runs it under a virtual X display). Not part of ./test.
#include "app/WindowLanguage.h"
#include "common/Language.h"
#include "common/Messages.h"
#include "driver/ChipTypes.h"
#include "driver/sim/SeatHand.h"
#include "driver/sim/SimulatedTransport.h"
#include "gang/CStationDlg.h"
#include "gang/GangFixture.h"
#include "gang/GangProductionSettings.h"
#include "gang/SeatTile.h"
#include "gang/StationSounds.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTranslator>

namespace velmar::test {
namespace {

// The longest any one QTRY wait may take, 120000 ms or two minutes. A wait ends as soon as its
// condition holds, so the size costs nothing on a quick run.
constexpr int kGenerousMs = 120000;

class StationScreenshot : public GangFixture, public ::testing::WithParamInterface<Language> {
protected:
    StationScreenshot()
    {
        // Both formats are pointed at the temporary folder before the first QSettings object is
        // made. The clear() that follows would otherwise empty the settings of whoever runs the
        // program.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settingsDir.path()));
        QSettings().clear();
        setProgramReaderSpec("sim");
        GangProductionOptions options;
        options.enabled = true;
        options.records = dir.file("records.sqlite");
        options.station = "station-1";
        options.serialStart = "0a000000000001";
        saveGangProductionOptions(options);
        setStationSoundOn(false);
        load(sampleBurnFile());
    }

    void SetUp() override
    {
        // installWindowTranslations reports only success, so the translators it adds are found by
        // comparing the application's children before and after. TearDown then removes those and
        // leaves the others installed.
        const auto before = QCoreApplication::instance()->findChildren<QTranslator*>();
        ASSERT_TRUE(installWindowTranslations(*QCoreApplication::instance(), GetParam()));
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
            if (!before.contains(translator))
                m_installed << translator;
        setCurrentLanguage(GetParam());
    }

    void TearDown() override
    {
        // The language belongs to the whole process, so it is put back for the next test.
        // removeTranslator takes a translator out of use without deleting it.
        setCurrentLanguage(Language::Chinese);
        for (QTranslator* translator : m_installed)
            QCoreApplication::removeTranslator(translator);
    }

    // The cast to a reference throws std::bad_cast when the reader runs on another transport, so a
    // wrong reader spec fails the test at once.
    sim::SimulatedTransport& simulated() { return dynamic_cast<sim::SimulatedTransport&>(m_reader->transport()); }

    QString headline(CStationDlg& dialog, int seat)
    {
        // The seat must be one that has a tile: findChild gives null for an unknown name, and the
        // result is used directly.
        return dialog.findChild<SeatTile*>(QString("seatTile%1").arg(seat))->face().headline;
    }

    // Shows the window and starts the station on the chips already seated.
    void start(CStationDlg& dialog)
    {
        dialog.show();
        QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
        dialog.programSeatedBox()->setChecked(true);
        ASSERT_TRUE(dialog.OnStart());
    }

    void waitForResults(CStationDlg& dialog, std::initializer_list<int> seats)
    {
        // Each seat has its own timeout, and seats already finished pass at once. Failed counts as
        // a result too, so a refused chip does not wait out the two minutes. The texts are
        // compared in the language SetUp chose.
        for (int seat : seats) {
            QTRY_VERIFY_WITH_TIMEOUT(headline(dialog, seat) == QString::fromUtf8(msg::kStationPassed.get()) ||
                                         headline(dialog, seat) == QString::fromUtf8(msg::kStationFailed.get()),
                                     kGenerousMs);
        }
    }

    void save(CStationDlg& dialog, const char* state)
    {
        // Lets pending events reach the tiles first, so that the picture shows the state just
        // waited for.
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("VELMAR_SCREENSHOT_DIR", QStringLiteral("build/screenshots"));
        QDir().mkpath(folder);
        const QString language = GetParam() == Language::English ? "en" : "zh";
        // For example, the English picture of the first test is station-en-passed.png.
        const QString name = QStringLiteral("station-%1-%2.png").arg(language, QString::fromLatin1(state));
        EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(name))) << name.toStdString();
    }

    void stop(CStationDlg& dialog)
    {
        // Waits for running() to turn false, so that the dialog is neither pictured as stopped nor
        // destroyed while the station still works.
        dialog.OnStop();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);
    }

    TempDir settingsDir;
    QList<QTranslator*> m_installed;
};

TEST_P(StationScreenshot, Passed)
{
    // The picture is taken before the stop, so the tiles show their results with the station still
    // running.
    CStationDlg dialog(*m_reader, fields, &op);
    start(dialog);
    waitForResults(dialog, {1, 2, 3, 4});
    save(dialog, "passed");
    stop(dialog);
}

TEST_P(StationScreenshot, Failed)
{
    std::string error;
    // Seat 3 is made to refuse writes before the station starts, so its chip fails while the other
    // three seats work normally.
    ASSERT_TRUE(simulated().setSeatFaults(3, sim::SeatFaults{.refuseWrites = true}, &error)) << error;
    CStationDlg dialog(*m_reader, fields, &op);
    start(dialog);
    waitForResults(dialog, {1, 2, 3, 4});
    save(dialog, "failed");
    stop(dialog);
}

TEST_P(StationScreenshot, Pulled)
{
    // At the hardware's pace, so that the chip can be taken out while it is worked on.
    simulated().setTimingModel(sim::TimingModel::realTimeModel());
    CStationDlg dialog(*m_reader, fields, &op);
    start(dialog);
    // The chip may be taken out only once seat 2 shows that it is working; removed earlier, it
    // would not be pulled during its run.
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 2), QString::fromUtf8(msg::kStationWorking.get()), kGenerousMs);
    std::string error;
    ASSERT_TRUE(sim::requestRemove(dir.file("sim"), 2, &error)) << error;
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 2), QString::fromUtf8(msg::kStationPulled.get()), kGenerousMs);
    // Seat 2 is left out because its tile says pulled, which is neither passed nor failed, and
    // waiting for it would time out.
    waitForResults(dialog, {1, 3, 4});
    save(dialog, "pulled");
    stop(dialog);
}

TEST_P(StationScreenshot, Stopped)
{
    std::string error;
    ASSERT_TRUE(simulated().setSeatFaults(3, sim::SeatFaults{.refuseWrites = true}, &error)) << error;
    CStationDlg dialog(*m_reader, fields, &op);
    start(dialog);
    waitForResults(dialog, {1, 2, 3, 4});
    // Same run as Failed, but stopped before the picture, so it shows what the window keeps of
    // four finished seats afterwards.
    stop(dialog);
    save(dialog, "stopped");
}

INSTANTIATE_TEST_SUITE_P(Languages, StationScreenshot, ::testing::Values(Language::Chinese, Language::English),
                         [](const auto& info) { return std::string(info.param == Language::English ? "en" : "zh"); });

}  // namespace
}  // namespace velmar::test
