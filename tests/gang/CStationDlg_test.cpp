// The production station dialog on the simulated reader: every seat works on its own
// thread; the tiles show each chip's result while the window keeps running, readable from
// across the room, until the chip is taken out; the window tells the seats' counts, the
// job's serial numbers, a worn socket, and plays a sound for each result.
#include "gang/CStationDlg.h"

#include "burnfile/BurnFileMessages.h"
#include "common/Messages.h"
#include "driver/ChipTypes.h"
#include "driver/sim/SeatHand.h"
#include "driver/sim/SimulatedTransport.h"
#include "gang/GangFixture.h"
#include "gang/GangProduction.h"
#include "gang/GangProductionSettings.h"
#include "gang/SeatTile.h"
#include "gang/StationControls.h"
#include "gang/StationJob.h"
#include "gang/StationSounds.h"
#include "production/SerialNumber.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"

#include "common/ControlIds.h"
#include "common/FieldExchange.h"
#include "common/Placeholders.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace velmar::test {
namespace {

constexpr int kGenerousMs = 120000;

// The sounds the window asks for, in order.
class RecordedSounds : public StationSounds {
public:
    void play(Sound sound) override { played.push_back(sound); }
    std::vector<Sound> played;
};

QString qtext(const Text& text)
{
    return QString::fromUtf8(text.get());
}

class StationDialogFixture : public GangFixture {
protected:
    StationDialogFixture()
    {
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
        // Tests that listen put a recorder in; the others stay quiet.
        setStationSoundOn(false);
        load(sampleBurnFile());
    }

    sim::SimulatedTransport& simulated() { return dynamic_cast<sim::SimulatedTransport&>(m_reader->transport()); }

    QString tile(CStationDlg& dialog, int seat)
    {
        return dialog.findChild<QLabel*>(QString("seatTile%1").arg(seat))->text();
    }

    SeatTile* tileOf(CStationDlg& dialog, int seat)
    {
        return dialog.findChild<SeatTile*>(QString("seatTile%1").arg(seat));
    }

    QString headline(CStationDlg& dialog, int seat) { return tileOf(dialog, seat)->face().headline; }

    QString label(CStationDlg& dialog, const char* name) { return dialog.findChild<QLabel*>(name)->text(); }

    void start(CStationDlg& dialog)
    {
        QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
        // The fixture's chips are seated before the start: the operator asks for them.
        dialog.programSeatedBox()->setChecked(true);
        ASSERT_TRUE(dialog.OnStart());
    }

    void stop(CStationDlg& dialog)
    {
        dialog.OnStop();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);
    }

    // Takes a seat's chip out and, once the seat waits, puts a fresh one in with faults.
    void nextChip(CStationDlg& dialog, int seat, sim::SeatFaults faults = {})
    {
        std::string error;
        ASSERT_TRUE(sim::requestRemove(dir.file("sim"), seat, &error)) << error;
        QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, seat), qtext(msg::kStationWaiting), kGenerousMs);
        sim::SeatState next;
        next.chip.emplace(*chip::chipTypeByName("AT88SC0104"));
        next.faults = faults;
        ASSERT_TRUE(sim::requestInsert(dir.file("sim"), seat, next, &error)) << error;
        QTRY_VERIFY_WITH_TIMEOUT(headline(dialog, seat) != qtext(msg::kStationWaiting), kGenerousMs);
    }

    static bool settled(const QString& text)
    {
        return text.startsWith(QString::fromUtf8(msg::kStationPassed.get())) ||
               text.startsWith(QString::fromUtf8(msg::kStationFailed.get()));
    }

    TempDir settingsDir;
};

TEST_F(StationDialogFixture, EverySeatShowsItsOwnResultAndStopEndsTheRun)
{
    std::string error;
    ASSERT_TRUE(simulated().setSeatFaults(3, sim::SeatFaults{true, 0, 0}, &error)) << error;
    CStationDlg dialog(*m_reader, fields, &op);
    dialog.show();
    const int width = dialog.width();
    start(dialog);
    for (int seat = 1; seat <= 4; ++seat)
        QTRY_VERIFY_WITH_TIMEOUT(settled(tile(dialog, seat)), kGenerousMs);

    const QString passed = QString::fromUtf8(msg::kStationPassed.get()) + "\n";
    for (int seat : {1, 2, 4}) {
        const QString text = tile(dialog, seat);
        EXPECT_TRUE(text.startsWith(passed)) << seat << ": " << text.toStdString();
        // The chip's identification number, as the series gave it.
        EXPECT_EQ(text.mid(passed.size()).size(), 14) << text.toStdString();
        // A passed chip's bar is full, without a figure under it.
        auto* bar = findControl<QProgressBar>(&dialog, gang::stationdlg::seatBar(seat));
        EXPECT_EQ(bar->value(), 100) << seat;
        EXPECT_FALSE(bar->isTextVisible()) << seat;
    }
    const QString failed = tile(dialog, 3);
    EXPECT_TRUE(failed.startsWith(QString::fromUtf8(msg::kStationFailed.get()) + "\n")) << failed.toStdString();
    EXPECT_GT(failed.size(), 3) << "a failed seat shows its reason";
    EXPECT_NE(tile(dialog, 1), tile(dialog, 2)) << "each chip its own number";

    // Each seat's counts, and the job's serial numbers: four taken, the fifth next.
    EXPECT_EQ(label(dialog, "seatCounts1").toStdString(),
              fillPlaceholders(msg::kStationSeatCounts, {"1", "0", "100%"}));
    EXPECT_EQ(label(dialog, "seatCounts3").toStdString(), fillPlaceholders(msg::kStationSeatCounts, {"0", "1", "0%"}));
    const QString job = label(dialog, "stationJob");
    EXPECT_TRUE(job.contains("burn.txt")) << job.toStdString();
    EXPECT_TRUE(job.endsWith(QString::fromStdString(production::serialText(0x0a000000000005)))) << job.toStdString();

    // Stopping: the status line wraps rather than widening the window.
    dialog.OnStop();
    EXPECT_EQ(dialog.phase(), CStationDlg::Phase::Stopping);
    QApplication::processEvents();
    EXPECT_EQ(dialog.width(), width);
    EXPECT_LE(dialog.minimumSizeHint().width(), width);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);
    EXPECT_EQ(dialog.phase(), CStationDlg::Phase::Stopped);
    const QString totals = label(dialog, "stationTotals");
    EXPECT_TRUE(totals.startsWith(QString::fromStdString(fillPlaceholders(msg::kPassedFailed, {"3", "1"}))))
        << totals.toStdString();
    EXPECT_TRUE(totals.endsWith(qtext(msg::kStationStopped))) << totals.toStdString();
    // Stopped tiles leave the run's colours; the last result stays readable beneath.
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(headline(dialog, seat), qtext(msg::kStationStopped)) << seat;
        EXPECT_EQ(tileOf(dialog, seat)->face().colour, tileOf(dialog, 1)->face().colour) << seat;
        EXPECT_EQ(findControl<QProgressBar>(&dialog, gang::stationdlg::seatBar(seat))->value(), 0) << seat;
    }
    EXPECT_TRUE(tileOf(dialog, 1)->face().detail.startsWith(qtext(msg::kStationPassed)));
    EXPECT_TRUE(tileOf(dialog, 3)->face().detail.startsWith(qtext(msg::kStationFailed)));
}

// Before Start no seat takes chips, so none says it waits for one.
TEST_F(StationDialogFixture, BeforeStartNoTileWaits)
{
    CStationDlg dialog(*m_reader, fields, &op);
    EXPECT_EQ(dialog.phase(), CStationDlg::Phase::NotStarted);
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(tile(dialog, seat), qtext(msg::kStationIdle)) << seat;
        EXPECT_FALSE(findControl<QProgressBar>(&dialog, gang::stationdlg::seatBar(seat))->isTextVisible());
    }
}

// A failed tile: a large 失败, a reason of two lines at most, the full text as the tooltip
// and on a click, and fonts that grow with the window.
TEST_F(StationDialogFixture, AFailedTileIsReadable)
{
    std::string error;
    ASSERT_TRUE(simulated().setSeatFaults(3, sim::SeatFaults{true, 0, 0}, &error)) << error;
    CStationDlg dialog(*m_reader, fields, &op);
    dialog.resize(500, 400);
    dialog.show();
    start(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 3), qtext(msg::kStationFailed), kGenerousMs);
    SeatTile* failed = tileOf(dialog, 3);
    const QString full = failed->text();
    const QStringList lines = failed->detailLines();
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), 2) << full.toStdString();
    EXPECT_EQ(failed->toolTip(), full);
    EXPECT_GT(failed->headlinePixelSize(), failed->detailPixelSize());
    // The two lines begin with the cause, the refused write, not with the check it spoiled.
    EXPECT_FALSE(failed->face().detail.startsWith(qtext(msg::kGangResultConfigError))) << full.toStdString();

    const int small = failed->headlinePixelSize();
    dialog.resize(1400, 1000);
    QTRY_VERIFY(failed->headlinePixelSize() > small);
    EXPECT_LE(failed->detailLines().size(), 2);

    log->clear();
    QTest::mouseClick(failed, Qt::LeftButton);
    EXPECT_EQ(*log, Transcript{"message " + full.toStdString()});
    stop(dialog);
}

// A chip that refuses the secure code is said to have refused it once, not twice over.
TEST_F(StationDialogFixture, ARefusedCodeIsToldOnce)
{
    CStationDlg dialog(*m_reader, fields, &op);
    QTest::keyClicks(dialog.secureCodeEdit(), "123456");
    dialog.programSeatedBox()->setChecked(true);
    ASSERT_TRUE(dialog.OnStart());
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 1), qtext(msg::kStationFailed), kGenerousMs);
    const QString reason = tileOf(dialog, 1)->face().detail;
    EXPECT_TRUE(reason.startsWith(qtext(msg::kGangResultCodeRefused))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(qtext(msg::kCliSecureCodeRefused))) << reason.toStdString();
    stop(dialog);
}

// A chip taken out during its run shows so until the next chip goes in, and counts as failed.
TEST_F(StationDialogFixture, AChipPulledDuringItsRunShowsSoUntilTheNext)
{
    // At the hardware's pace, so that the chip can be taken out while it is worked on.
    simulated().setTimingModel(sim::TimingModel::realTimeModel());
    CStationDlg dialog(*m_reader, fields, &op);
    start(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 2), qtext(msg::kStationWorking), kGenerousMs);
    std::string error;
    ASSERT_TRUE(sim::requestRemove(dir.file("sim"), 2, &error)) << error;
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 2), qtext(msg::kStationPulled), kGenerousMs);
    // Its reason begins with the chip gone, not with a check that only found it gone.
    const QString reason = tileOf(dialog, 2)->face().detail;
    EXPECT_FALSE(reason.startsWith(qtext(msg::kGangResultConfigError))) << reason.toStdString();
    EXPECT_EQ(label(dialog, "seatCounts2").toStdString(), fillPlaceholders(msg::kStationSeatCounts, {"0", "1", "0%"}));

    sim::SeatState next;
    next.chip.emplace(*chip::chipTypeByName("AT88SC0104"));
    ASSERT_TRUE(sim::requestInsert(dir.file("sim"), 2, next, &error)) << error;
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 2), qtext(msg::kStationPassed), kGenerousMs);
    stop(dialog);
}

// Three failures in a row on one seat point at its socket; a pass on that seat ends it.
TEST_F(StationDialogFixture, ASeatThatKeepsFailingIsPointedOut)
{
    std::string error;
    const sim::SeatFaults refusing{.refuseWrites = true};
    ASSERT_TRUE(simulated().setSeatFaults(4, refusing, &error)) << error;
    CStationDlg dialog(*m_reader, fields, &op);
    start(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 4), qtext(msg::kStationFailed), kGenerousMs);
    auto* warning = dialog.findChild<QLabel*>("stationWarning");
    for (int chipNumber = 2; chipNumber <= 3; ++chipNumber) {
        EXPECT_TRUE(warning->isHidden()) << chipNumber;
        nextChip(dialog, 4, refusing);
        QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 4), qtext(msg::kStationFailed), kGenerousMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!warning->isHidden(), kGenerousMs);
    EXPECT_EQ(warning->text().toStdString(), fillPlaceholders(msg::kStationWornSocket, {"4", "3"}));

    nextChip(dialog, 4);
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 4), qtext(msg::kStationPassed), kGenerousMs);
    QTRY_VERIFY_WITH_TIMEOUT(warning->isHidden(), kGenerousMs);
    EXPECT_EQ(label(dialog, "seatCounts4").toStdString(), fillPlaceholders(msg::kStationSeatCounts, {"1", "3", "25%"}));
    stop(dialog);
}

// One sound for a pass, another for a failure, none with the sound turned off; a failed
// tile flashes.
TEST_F(StationDialogFixture, SoundsForEachResultAndAFlashForAFailure)
{
    QSettings().clear();
    RecordedSounds sounds;
    std::string error;
    ASSERT_TRUE(simulated().setSeatFaults(3, sim::SeatFaults{.refuseWrites = true}, &error)) << error;
    CStationDlg dialog(*m_reader, fields, &op);
    dialog.useSounds(sounds);
    auto* soundBox = findControl<QCheckBox>(&dialog, gang::stationdlg::kSoundBox);
    EXPECT_TRUE(soundBox->isChecked()) << "sound is on until the operator turns it off";
    start(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 3), qtext(msg::kStationFailed), kGenerousMs);
    QTRY_VERIFY_WITH_TIMEOUT(std::ranges::count(sounds.played, StationSounds::Sound::Failed) == 1, kGenerousMs);
    EXPECT_EQ(tileOf(dialog, 3)->timesFlashed(), 1);
    for (int seat : {1, 2, 4}) {
        QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, seat), qtext(msg::kStationPassed), kGenerousMs);
        EXPECT_EQ(tileOf(dialog, seat)->timesFlashed(), 0);
    }
    // A tile may show its result before the totals count it, and the sound follows the
    // totals: every result is announced once they hold all four.
    const QString allCounted = QString::fromStdString(fillPlaceholders(msg::kPassedFailed, {"3", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(label(dialog, "stationTotals").startsWith(allCounted), kGenerousMs);

    sounds.played.clear();
    nextChip(dialog, 3);
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 3), qtext(msg::kStationPassed), kGenerousMs);
    QTRY_VERIFY_WITH_TIMEOUT(sounds.played == std::vector{StationSounds::Sound::Passed}, kGenerousMs);

    soundBox->setChecked(false);
    EXPECT_FALSE(stationSoundOn()) << "kept for the next opening";
    nextChip(dialog, 3, sim::SeatFaults{.refuseWrites = true});
    QTRY_COMPARE_WITH_TIMEOUT(headline(dialog, 3), qtext(msg::kStationFailed), kGenerousMs);
    stop(dialog);
    EXPECT_EQ(sounds.played, std::vector{StationSounds::Sound::Passed});
    EXPECT_EQ(tileOf(dialog, 3)->timesFlashed(), 2);
}

// The window plays the sounds from its own resources: both are there, as WAV files.
TEST(StationSoundFiles, AreBuiltIntoTheProgram)
{
    for (const char* name : {":/sounds/passed.wav", ":/sounds/failed.wav"}) {
        QFile file(QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray header = file.read(12);
        EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE")) << name;
    }
}

struct RefusedStart {
    const char* name;
    const char* secureCode;
    bool blowFuses;
    Transcript expected;  // what the operator is told or asked
};

class StationDialogRefusal : public StationDialogFixture, public ::testing::WithParamInterface<RefusedStart> {};

// Nothing runs without a secure code, nor with fuses the operator did not agree to (the
// question's default is No).
TEST_P(StationDialogRefusal, StartsNothing)
{
    CStationDlg dialog(*m_reader, fields, &op);
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(GetParam().secureCode));
    dialog.blowFusesBox()->setChecked(GetParam().blowFuses);
    EXPECT_FALSE(dialog.OnStart());
    EXPECT_FALSE(dialog.running());
    EXPECT_EQ(*log, GetParam().expected);
    EXPECT_EQ(fuseByte(1) & 0x07, 0x07);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StationDialogRefusal,
    ::testing::Values(
        RefusedStart{"NoSecureCode", "", false, {std::string("message ") + msg::kStationNoSecureCode}},
        RefusedStart{"IncompleteSecureCode", "dd42", false, {std::string("message ") + msg::kGangSecureCodeTooShort}},
        RefusedStart{
            "FusesNotConfirmed", kFactorySecureCode, true, {std::string("confirm ") + msg::kStationFusesQuestion}}),
    [](const auto& info) { return std::string(info.param.name); });

// With the port closed the seats could never see a chip: say so instead of waiting.
TEST_F(StationDialogFixture, AClosedPortIsToldAtStart)
{
    m_reader->Close_Serial_Port(1);
    CStationDlg dialog(*m_reader, fields, &op);
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
    EXPECT_FALSE(dialog.OnStart());
    EXPECT_FALSE(dialog.running());
    EXPECT_EQ(*log, Transcript{std::string("message ") + msg::kOpenPortFirst});
}

// A seat starts again only after its chip was taken out, and then with the next chip put
// in from another process.
TEST_F(StationDialogFixture, ASeatTakesTheNextChipOnceTheLastIsTakenOut)
{
    CStationDlg dialog(*m_reader, fields, &op);
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
    dialog.programSeatedBox()->setChecked(true);
    ASSERT_TRUE(dialog.OnStart());
    QTRY_VERIFY_WITH_TIMEOUT(settled(tile(dialog, 2)), kGenerousMs);
    const QString first = tile(dialog, 2);

    std::string error;
    ASSERT_TRUE(sim::requestRemove(dir.file("sim"), 2, &error)) << error;
    QTRY_COMPARE_WITH_TIMEOUT(tile(dialog, 2), QString::fromUtf8(msg::kStationWaiting.get()), kGenerousMs);
    sim::SeatState next;
    next.chip.emplace(*chip::chipTypeByName("AT88SC0104"));
    ASSERT_TRUE(sim::requestInsert(dir.file("sim"), 2, next, &error)) << error;
    QTRY_VERIFY_WITH_TIMEOUT(settled(tile(dialog, 2)), kGenerousMs);
    EXPECT_TRUE(tile(dialog, 2).startsWith(QString::fromUtf8(msg::kStationPassed.get())))
        << tile(dialog, 2).toStdString();
    EXPECT_NE(tile(dialog, 2), first) << "the next chip gets the next number";
    dialog.OnStop();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);
}

// The form's controls carry their numbers, the secure code is masked and labelled, and a
// run offers Stop alone until it has ended.
TEST_F(StationDialogFixture, TheFormsControlsAndWhatARunOffers)
{
    using namespace gang::stationdlg;
    CStationDlg dialog(*m_reader, fields, &op);
    EXPECT_EQ(controlIdOf(&dialog), kDialogId);
    EXPECT_EQ(findControl<QLineEdit>(&dialog, kBurnFileEdit)->text().toStdString(), fields.loadedPath);
    QLineEdit* code = findControl<QLineEdit>(&dialog, kSecureCodeEdit);
    ASSERT_EQ(code, dialog.secureCodeEdit());
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_EQ(buddyLabelText(code), msg::kStationSecureCode.str());
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(findControl<QLabel>(&dialog, seatTile(seat)),
                  dialog.findChild<QLabel*>(QString("seatTile%1").arg(seat)));
        EXPECT_NE(findControl<QProgressBar>(&dialog, seatBar(seat)), nullptr) << seat;
    }

    auto offered = [&dialog](int button) { return findControl<QWidget>(&dialog, button)->isEnabled(); };
    auto locked = [&dialog] { return !findControl<QLabel>(&dialog, kOptionsLockedLabel)->isHidden(); };
    const struct {
        const char* when;
        std::function<void()> step;
        bool start, choose, stop, options;
    } steps[] = {
        {"before", [] {}, true, true, false, true},
        {"running",
         [&] {
             QTest::keyClicks(code, QString::fromLatin1(kFactorySecureCode));
             dialog.programSeatedBox()->setChecked(true);
             ASSERT_TRUE(dialog.OnStart());
         },
         false, false, true, false},
        {"stopping", [&] { dialog.OnStop(); }, false, false, false, false},
        {"ended", [&] { QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs); }, true, true, false, true},
    };
    for (const auto& step : steps) {
        step.step();
        EXPECT_EQ(offered(kStartButton), step.start) << step.when;
        EXPECT_EQ(offered(kChooseFileButton), step.choose) << step.when;
        EXPECT_EQ(offered(kStopButton), step.stop) << step.when;
        // The options are the run's: locked while it runs, and the window says so.
        for (int option : {kSecureCodeEdit, kUserZonesBox, kBlowFusesBox})
            EXPECT_EQ(offered(option), step.options) << step.when << " " << option;
        EXPECT_EQ(locked(), !step.options) << step.when;
    }
}

// Operator mode's fixed job: the job's own series and database whatever the production
// settings say, its user zones and fuses locked in every phase, the closed port opened by
// Start (no menu can), and no setting written by the sound box.
TEST_F(StationDialogFixture, AFixedJobRunsItsOwnSeriesWithItsOptionsLocked)
{
    GangProductionOptions settings = loadGangProductionOptions();
    settings.enabled = false;
    settings.job = "other";
    saveGangProductionOptions(settings);
    records::openRecordStore(dir.file("records.sqlite"))->beginSeries("lot-op", 0x0b000000000010, 2);
    std::string error;
    const auto job = stationOptionsForJob("lot-op", &error);
    ASSERT_TRUE(job) << error;
    m_reader->Close_Serial_Port(1);
    CStationDlg dialog(*m_reader, fields, &op);
    dialog.fixJob(*job);
    const auto optionsLocked = [&dialog] {
        return !dialog.userZonesBox()->isEnabled() && !dialog.blowFusesBox()->isEnabled() &&
               !dialog.userZonesBox()->isChecked() && !dialog.blowFusesBox()->isChecked();
    };
    EXPECT_TRUE(optionsLocked());
    EXPECT_TRUE(label(dialog, "stationJob").contains("lot-op"));
    const bool soundOn = stationSoundOn();
    dialog.findChild<QCheckBox*>("soundBox")->click();
    EXPECT_EQ(stationSoundOn(), soundOn);

    start(dialog);
    EXPECT_TRUE(optionsLocked());
    QStringList numbers;
    for (int seat = 1; seat <= 4; ++seat) {
        QTRY_VERIFY_WITH_TIMEOUT(settled(tile(dialog, seat)), kGenerousMs);
        numbers << tile(dialog, seat).section('\n', 1);
    }
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"0b000000000010", "0b000000000012", "0b000000000014", "0b000000000016"}));
    stop(dialog);
    EXPECT_TRUE(optionsLocked());
    EXPECT_EQ(records::openRecordStore(dir.file("records.sqlite"))->list({.job = "lot-op"}).size(), 4u);
}

// Start and Stop show and hide the line that says the options are locked; the tiles stay put.
TEST_F(StationDialogFixture, TilesStayPutWhenTheStationStartsAndStops)
{
    CStationDlg dialog(*m_reader, fields, &op);
    dialog.show();
    const auto tileTop = [&] {
        QApplication::processEvents();
        return tileOf(dialog, 1)->mapTo(&dialog, QPoint()).y();
    };
    const int before = tileTop();
    start(dialog);
    EXPECT_EQ(tileTop(), before) << "running";
    stop(dialog);
    EXPECT_EQ(tileTop(), before) << "stopped";
}

// Esc or the close button while the station runs asks first; No keeps it running.
TEST_F(StationDialogFixture, ClosingWhileRunningAsksFirst)
{
    CStationDlg dialog(*m_reader, fields, &op);
    dialog.show();
    start(dialog);
    log->clear();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(*log, Transcript{std::string("confirm ") + msg::kStationCloseQuestion});
    EXPECT_TRUE(dialog.running());
    EXPECT_TRUE(dialog.isVisible());
    stop(dialog);
}

// On Yes, closing stops the station, waits for the chips in progress, and tells their
// results before the window goes.
TEST_F(StationDialogFixture, ClosingStopsWaitsAndTellsTheResults)
{
    // At the hardware's pace, so that chips are still in progress when the window closes.
    simulated().setTimingModel(sim::TimingModel::realTimeModel());
    CStationDlg dialog(*m_reader, fields, &op);
    dialog.show();
    start(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(headline(dialog, 1) == qtext(msg::kStationWorking), kGenerousMs);
    op.confirmAnswers.push_back(true);
    dialog.reject();
    EXPECT_FALSE(dialog.running());
    EXPECT_FALSE(dialog.isVisible());
    const Transcript told = lines(std::string("message ") + msg::kStationFinishedOnClose.str());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(msg::kCliSeat.str() + "1"), std::string::npos) << told[0];
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_NE(headline(dialog, seat), qtext(msg::kStationWorking)) << seat;
        EXPECT_EQ(headline(dialog, seat), qtext(msg::kStationStopped)) << seat;
    }
}

// Chips programmed by an earlier run are not programmed again: each tile says the chip passed
// before and is to be taken out, and the totals do not count them twice.
TEST_F(StationDialogFixture, ChipsThatPassedBeforeAreShownAsSuchAndLeftAlone)
{
    CStationDlg dialog(*m_reader, fields, &op);
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
    dialog.programSeatedBox()->setChecked(true);
    ASSERT_TRUE(dialog.OnStart());
    for (int seat = 1; seat <= 4; ++seat)
        QTRY_VERIFY_WITH_TIMEOUT(settled(tile(dialog, seat)), kGenerousMs);
    const QString firstNumber = tile(dialog, 1).section('\n', 1);
    dialog.OnStop();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);

    dialog.programSeatedBox()->setChecked(true);
    ASSERT_TRUE(dialog.OnStart());
    const QString again = QString::fromUtf8(msg::kStationAlreadyPassed.get()) + "\n";
    for (int seat = 1; seat <= 4; ++seat)
        QTRY_VERIFY_WITH_TIMEOUT(tile(dialog, seat).startsWith(again), kGenerousMs);
    EXPECT_EQ(tile(dialog, 1), again + firstNumber);
    dialog.OnStop();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);
    EXPECT_EQ(records::openRecordStore(dir.file("records.sqlite"))->list({}).size(), 4u);
}

// By default the chips seated before 开始 are not programmed: each tile asks for its chip to
// be taken out, and the chips keep their fuses and take no number.
TEST_F(StationDialogFixture, ChipsSeatedBeforeStartAreLeftAloneByDefault)
{
    CStationDlg dialog(*m_reader, fields, &op);
    EXPECT_FALSE(dialog.programSeatedBox()->isChecked());
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
    dialog.blowFusesBox()->setChecked(true);
    op.confirmAnswers = {true};
    ASSERT_TRUE(dialog.OnStart());
    const QString takeOut = QString::fromUtf8(msg::kStationSeatedBefore.get());
    for (int seat = 1; seat <= 4; ++seat)
        QTRY_COMPARE_WITH_TIMEOUT(tile(dialog, seat), takeOut, kGenerousMs);
    dialog.OnStop();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);
    ASSERT_EQ(m_reader->Chip_Power_On(), 0);
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_EQ(fuseByte(seat) & chip::kOurFuseBits, chip::kOurFuseBits) << seat;
    auto store = records::openRecordStore(dir.file("records.sqlite"));
    EXPECT_TRUE(store->list({}).empty());
    EXPECT_TRUE(store->unfinished({}).empty());
}

class StationUnfinishedChips : public StationDialogFixture, public ::testing::WithParamInterface<bool> {};

// A job with unfinished chips starts only when the operator says Yes to going on; No (the
// default) starts nothing and takes no number.
TEST_P(StationUnfinishedChips, StartAsksWhetherToGoOn)
{
    const bool goOn = GetParam();
    {
        auto store = records::openRecordStore(dir.file("records.sqlite"));
        store->beginSeries("burn.txt", 0x0a000000000001, 1);
        store->openChip(
            {.job = "burn.txt", .station = "station-1", .seat = 2, .command = "station", .takeSerial = true});
    }
    op.confirmAnswers = {goOn};
    CStationDlg dialog(*m_reader, fields, &op);
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
    EXPECT_EQ(dialog.OnStart(), goOn);
    EXPECT_EQ(dialog.running(), goOn);
    ASSERT_FALSE(log->empty());
    EXPECT_EQ(log->front(), "confirm " + fillPlaceholders(msg::kLedgerUnfinishedQuestion.view(), {"1"}));
    if (goOn) {
        dialog.OnStop();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);
        return;
    }
    auto store = records::openRecordStore(dir.file("records.sqlite"));
    EXPECT_EQ(store->unfinished({}).size(), 1u);
    EXPECT_TRUE(store->list({}).empty());
    EXPECT_EQ(*log, Transcript{log->front()});
}

// A closed job starts nothing: the operator is told who closed it and when, and no chip is
// touched or number taken.
TEST_F(StationDialogFixture, AClosedJobDoesNotStart)
{
    {
        auto store = records::openRecordStore(dir.file("records.sqlite"));
        store->beginSeries("burn.txt", 0x0a000000000001, 1);
        bool closedNow = false;
        store->closeJob("burn.txt", "ann@line-1", &closedNow);
    }
    CStationDlg dialog(*m_reader, fields, &op);
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
    dialog.programSeatedBox()->setChecked(true);
    EXPECT_FALSE(dialog.OnStart());
    EXPECT_FALSE(dialog.running());
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front().rfind("message ", 0), 0u) << log->front();
    EXPECT_NE(log->front().find("burn.txt"), std::string::npos);
    EXPECT_NE(log->front().find("ann@line-1"), std::string::npos);
    auto store = records::openRecordStore(dir.file("records.sqlite"));
    EXPECT_TRUE(store->serialsGivenOut("burn.txt").empty());
    EXPECT_TRUE(store->unfinished({}).empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, StationUnfinishedChips, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Yes" : "No"); });

}  // namespace
}  // namespace velmar::test
