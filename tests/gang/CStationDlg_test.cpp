// The production station dialog on the simulated reader: every seat works on its own
// thread; the tiles show each chip's result while the window keeps running.
#include "gang/CStationDlg.h"

#include "burnfile/BurnFileMessages.h"
#include "common/Messages.h"
#include "driver/ChipTypes.h"
#include "driver/sim/SeatHand.h"
#include "driver/sim/SimulatedTransport.h"
#include "gang/GangFixture.h"
#include "gang/GangProduction.h"
#include "gang/GangProductionSettings.h"
#include "gang/StationControls.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"

#include "common/ControlIds.h"
#include "common/FieldExchange.h"
#include "common/Placeholders.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <functional>

namespace velmar::test {
namespace {

constexpr int kGenerousMs = 120000;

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
        load(sampleBurnFile());
    }

    sim::SimulatedTransport& simulated() { return dynamic_cast<sim::SimulatedTransport&>(m_reader->transport()); }

    QString tile(CStationDlg& dialog, int seat)
    {
        return dialog.findChild<QLabel*>(QString("seatTile%1").arg(seat))->text();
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
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
    dialog.programSeatedBox()->setChecked(true);
    ASSERT_TRUE(dialog.OnStart());
    for (int seat = 1; seat <= 4; ++seat)
        QTRY_VERIFY_WITH_TIMEOUT(settled(tile(dialog, seat)), kGenerousMs);

    const QString passed = QString::fromUtf8(msg::kStationPassed.get()) + "\n";
    for (int seat : {1, 2, 4}) {
        const QString text = tile(dialog, seat);
        EXPECT_TRUE(text.startsWith(passed)) << seat << ": " << text.toStdString();
        // The chip's identification number, as the series gave it.
        EXPECT_EQ(text.mid(passed.size()).size(), 14) << text.toStdString();
    }
    const QString failed = tile(dialog, 3);
    EXPECT_TRUE(failed.startsWith(QString::fromUtf8(msg::kStationFailed.get()) + "\n")) << failed.toStdString();
    EXPECT_GT(failed.size(), 3) << "a failed seat shows its reason";
    EXPECT_NE(tile(dialog, 1), tile(dialog, 2)) << "each chip its own number";

    dialog.OnStop();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs);
    const QString totals = dialog.findChild<QLabel*>("stationTotals")->text();
    EXPECT_TRUE(totals.startsWith(QString::fromStdString(fillPlaceholders(msg::kPassedFailed, {"3", "1"}))))
        << totals.toStdString();
    // The results stay on the tiles after the run.
    EXPECT_TRUE(tile(dialog, 1).startsWith(passed));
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

    auto offered = [&dialog](int button) { return findControl<QPushButton>(&dialog, button)->isEnabled(); };
    const struct {
        const char* when;
        std::function<void()> step;
        bool start, choose, stop;
    } steps[] = {
        {"before", [] {}, true, true, false},
        {"running",
         [&] {
             QTest::keyClicks(code, QString::fromLatin1(kFactorySecureCode));
             ASSERT_TRUE(dialog.OnStart());
         },
         false, false, true},
        {"stopping", [&] { dialog.OnStop(); }, false, false, false},
        {"ended", [&] { QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), kGenerousMs); }, true, true, false},
    };
    for (const auto& step : steps) {
        step.step();
        EXPECT_EQ(offered(kStartButton), step.start) << step.when;
        EXPECT_EQ(offered(kChooseFileButton), step.choose) << step.when;
        EXPECT_EQ(offered(kStopButton), step.stop) << step.when;
    }
}

// Closing the dialog while the seats work stops the station and waits for them.
TEST_F(StationDialogFixture, ClosingStopsAndWaits)
{
    CStationDlg dialog(*m_reader, fields, &op);
    QTest::keyClicks(dialog.secureCodeEdit(), QString::fromLatin1(kFactorySecureCode));
    ASSERT_TRUE(dialog.OnStart());
    dialog.reject();
    EXPECT_FALSE(dialog.running());
    for (int seat = 1; seat <= 4; ++seat) {
        const QString text = tile(dialog, seat);
        EXPECT_FALSE(text.startsWith(QString::fromUtf8(msg::kStationWorking.get()))) << text.toStdString();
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

INSTANTIATE_TEST_SUITE_P(Answers, StationUnfinishedChips, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Yes" : "No"); });

}  // namespace
}  // namespace velmar::test
