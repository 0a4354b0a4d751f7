// Production in the gang dialog: with its settings on, each chip gets its own serial number
// and seeds derived from the master keys, every seat gets a record in the database, and a
// database that cannot be used stops the run before the next chip. With them off the run is
// the plain gang run.
#include "common/ControlIds.h"
#include "common/Digest.h"
#include "common/FieldExchange.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "driver/Status.h"
#include "gang/CGangProductionDlg.h"
#include "gang/CGangProgramDlg.h"
#include "gang/GangControls.h"
#include "gang/GangFixture.h"
#include "gang/GangProductionControls.h"
#include "gang/GangProductionSettings.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"
#include "support/ExpectedSeed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace velmar;
using namespace velmar::test;

namespace {
// Master keys of 32 hex digits, or 16 bytes, for the G0 and G2 lines of the key file. G1 has no
// key, which lets a test see what happens to a seed without one.
constexpr char kKey0[] = "00112233445566778899aabbccddeeff";
constexpr char kKey2[] = "f0e1d2c3b4a5968778695a4b3c2d1e0f";

// Reads in binary mode so that the raw bytes of a database file can be searched unchanged.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the real dialog over the simulated reader. A test changes the options, calls runDialog,
// then compares the seat labels, the chips' bytes and the stored records. Options, chips and
// database live as long as the test, so a second run meets what the first one left.
class GangProductionFixture : public GangFixture {
protected:
    GangProductionFixture()
    {
        // Both formats are redirected to a temporary folder, which keeps the user's own settings
        // out of the tests. QSettings applies a path only to objects created afterwards, so this
        // comes before the clear below.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settingsDir.path()));
        QSettings().clear();
        setProgramReaderSpec("sim");
        options.enabled = true;
        options.records = dir.file("records.sqlite");
        options.station = "station-1";
    }

    // The mode is a parameter because a key file that others may read is refused: 0600 is
    // accepted, 0644 is not. Each call writes the same path and sets the mode again, so the latest
    // call decides.
    std::string keyFile(mode_t mode = 0600)
    {
        const std::string path = dir.file("master.keys");
        writeFile(path, std::string("G0 ") + kKey0 + "\nG2 " + kKey2 + "\n");
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Loads the sample file and runs the dialog on the seats with the options stored.
    void runDialog(std::initializer_list<int> seats)
    {
        // The dialog's constructor takes no production options; they reach it through the stored
        // settings, so they have to be saved before the run starts.
        saveGangProductionOptions(options);
        CGangProgramDlg dialog(*driver, fields, &op);
        QLineEdit* code = findControl<QLineEdit>(&dialog, gang::kAdminPasswordEdit);
        QTest::keyClicks(code, QString::fromLatin1(kFactorySecureCode));
        for (int seat : seats)
            findControl<QCheckBox>(&dialog, gang::seatBox(seat))->setChecked(true);
        // The click returns when the run is over, so the labels can be read right after it.
        findControl<QPushButton>(&dialog, gang::kStartBurnButton)->click();
        // All four labels are copied while the dialog still exists, including those of seats not
        // in the run, so no result of an earlier runDialog is left behind.
        for (int seat = 1; seat <= 4; ++seat)
            results[static_cast<std::size_t>(seat - 1)] =
                findControl<QLabel>(&dialog, gang::seatResultLabel(seat))->text().toStdString();
    }

    // Reads the field byte by byte through configByte, which goes to the simulated reader and not
    // to the recording driver. Checks made this way add no SelectSeat line to the transcript and
    // do not meet injected failures.
    std::string chipField(int seat, ConfigFieldId id)
    {
        const ConfigField& field = configField(id);
        std::string text;
        for (int i = 0; i < field.length; ++i)
            text += toHex(std::vector<std::uint8_t>{configByte(seat, field.address + i)});
        return text;
    }

    // Opens the database anew on each call, so the records come from storage and not from a store
    // the dialog may have held.
    std::vector<records::ChipRecord> storedRecords() { return records::openRecordStore(options.records)->list({}); }

    TempDir settingsDir;
    // Kept between runs: a second runDialog stores the same options again unless the test changes
    // them.
    GangProductionOptions options;
    // Seat n is at index n - 1; an empty string means the dialog wrote no result for that seat.
    std::array<std::string, 4> results;
};
}  // namespace

TEST_F(GangProductionFixture, EachChipGetsItsOwnNumberAndSeedsAndARecord)
{
    load(sampleBurnFile());
    // Given in upper case; the numbers on the chips, in the labels and in the records are expected
    // in lower case.
    options.serialStart = "0000000000A000";
    options.keyFile = keyFile();
    runDialog({1, 2, 3, 4});

    const std::vector<records::ChipRecord> stored = storedRecords();
    ASSERT_EQ(stored.size(), 4u);
    const std::string sha = sha256Hex(sampleBurnFile());
    for (int seat = 1; seat <= 4; ++seat) {
        const auto i = static_cast<std::size_t>(seat - 1);
        // The seat's position gives the last digit: seat 1 gets a000 and seat 4 gets a003, one
        // step apart.
        const std::string nc = "0000000000a00" + std::to_string(seat - 1);
        EXPECT_EQ(results[i], "校验正确；编号 " + nc) << seat;
        EXPECT_EQ(chipField(seat, ConfigFieldId::IdentificationNumber), nc);
        // The seed depends on both the master key and the chip's number, so chips sharing a key
        // still differ from one another.
        EXPECT_EQ(chipField(seat, secretSeed(0)), expectedSeed(kKey0, nc));
        EXPECT_EQ(chipField(seat, secretSeed(2)), expectedSeed(kKey2, nc));
        EXPECT_EQ(chipField(seat, secretSeed(1)),
                  sampleHex(configField(secretSeed(1)).address, 8));  // no key: as in the file

        // Records are expected in the order the seats ran, so index i belongs to seat i + 1.
        const records::ChipRecord& record = stored[i];
        EXPECT_EQ(record.seat, seat);
        EXPECT_EQ(record.nc, nc);
        // Compared with the chip, not with the sample image, because the record has to identify
        // the chip that was in the seat.
        EXPECT_EQ(record.lotHistoryCode, chipField(seat, ConfigFieldId::LotHistoryCode));
        EXPECT_EQ(record.burnFileSha256, sha);
        // The job option was left empty, so the burn file's name stands in as the job name.
        EXPECT_EQ(record.job, "burn.txt");
        EXPECT_EQ(record.station, "station-1");
        EXPECT_EQ(record.reader, "sim");
        EXPECT_EQ(record.command, "gang");
        EXPECT_TRUE(record.passed);
        EXPECT_EQ(record.reason, "");
    }
    // Neither a master key nor a seed is in the database.
    const std::string database = fileText(options.records);
    // Looks for the hex text of both keys and of the first chip's G0 seed anywhere in the file's
    // bytes, whatever table they might be in.
    for (const std::string& secret : {std::string(kKey0), std::string(kKey2), expectedSeed(kKey0, "0000000000a000")})
        EXPECT_EQ(database.find(secret), std::string::npos) << secret;

    // The next run continues the job's series.
    runDialog({2});
    // The stored start is still a000, but the first run used a000 to a003, so the job's series
    // goes on at a004 and does not start over.
    EXPECT_EQ(chipField(2, ConfigFieldId::IdentificationNumber), "0000000000a004");
    EXPECT_EQ(storedRecords().size(), 5u);
}

TEST_F(GangProductionFixture, AFailedSeatIsRecordedWithItsReasonAndTheFateOfItsNumber)
{
    load(sampleBurnFile());
    options.serialStart = "0000000000B000";
    // Seat 2 cannot be selected for the run (the third SelectSeat: seat 1, its read-back, seat
    // 2): nothing reaches its chip, and it takes no number.
    driver->injectFailure("SelectSeat", 3, status::kTransportError);
    runDialog({1, 2, 3});
    std::vector<records::ChipRecord> stored = storedRecords();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(stored[0].passed);
    EXPECT_FALSE(stored[1].passed);
    EXPECT_EQ(stored[1].nc, std::nullopt);
    // The reason must not mention any number of this series, since none was taken for the seat.
    EXPECT_EQ(stored[1].reason.find("0000000000b0"), std::string::npos) << stored[1].reason;
    // Each seat's line names its number; a failed seat's line says what its record says.
    EXPECT_EQ(results[0], "校验正确；编号 0000000000b000");
    EXPECT_EQ(results[1], stored[1].reason);
    // Seat 3 gets b001, the number right after seat 1's: the seat that could not be selected
    // leaves no gap in the series.
    EXPECT_EQ(results[2], "校验正确；编号 0000000000b001");
    EXPECT_TRUE(stored[2].passed);
    EXPECT_EQ(stored[2].nc, "0000000000b001");

    // A chip that took the code and its number, but took no write: the number is spent.
    driver->injectFailure("Write_Config_Zone", 0, status::kTransportError);
    // The job's third number, b002, goes to this seat. Unlike the selection failure above, this
    // one comes after the number was assigned, so it is not given back.
    runDialog({4});
    stored = storedRecords();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_FALSE(stored[3].passed);
    const std::string fate = msg::kSerialKeptByFailedChip.str() + "0000000000b002" + msg::kSerialSpentSuffix.get();
    // Only the end is compared, because the reason begins with the failure itself and adds the
    // fate of the number after it.
    EXPECT_TRUE(stored[3].reason.ends_with(fate)) << stored[3].reason;
    EXPECT_EQ(results[3], stored[3].reason);
}

// The parameter is the operator's answer: true for Yes, false for No.
class GangUnfinishedChips : public GangProductionFixture, public ::testing::WithParamInterface<bool> {};

// A job with unfinished chips runs only when the operator says Yes to going on; No (the
// default) touches no seat and takes no number.
TEST_P(GangUnfinishedChips, StartAsksWhetherToGoOn)
{
    const bool goOn = GetParam();
    load(sampleBurnFile());
    options.serialStart = "0000000000C000";
    {
        // Two chips are opened with numbers c000 and c001 and never finished. The inner scope
        // closes this store before the dialog opens the same database.
        auto store = records::openRecordStore(options.records);
        store->beginSeries("burn.txt", 0xC000, 1);
        store->openChip({.job = "burn.txt", .station = "station-1", .seat = 1, .command = "gang", .takeSerial = true});
        store->openChip({.job = "burn.txt", .station = "station-1", .seat = 2, .command = "gang", .takeSerial = true});
    }
    // Read before the run, as the No case has to find the chip's number unchanged.
    const std::string ncBefore = chipField(1, ConfigFieldId::IdentificationNumber);
    op.confirmAnswers = {goOn};
    runDialog({1});
    // The question is asked once and states how many chips are unfinished, here 2.
    EXPECT_EQ(linesStartingWith(*log, "confirm"),
              Transcript{"confirm " + fillPlaceholders(msg::kLedgerUnfinishedQuestion.view(), {"2"})});
    EXPECT_EQ(lines("SelectSeat").empty(), !goOn);
    // The two unfinished chips do not appear in the list; with Yes the one record is that of the
    // seat just run.
    EXPECT_EQ(storedRecords().size(), goOn ? 1u : 0u);
    // Going on does not reuse the unfinished chips' numbers: c000 and c001 stay taken, so seat 1
    // gets c002.
    EXPECT_EQ(chipField(1, ConfigFieldId::IdentificationNumber), goOn ? "0000000000c002" : ncBefore);
}

INSTANTIATE_TEST_SUITE_P(Answers, GangUnfinishedChips, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Yes" : "No"); });

TEST_F(GangProductionFixture, OffTheRunIsThePlainRunAndNothingIsRecorded)
{
    load(sampleBurnFile());
    options.enabled = false;
    // A series start is set on purpose, to show that it has no effect while production is off.
    options.serialStart = "0000000000A000";
    runDialog({1, 3});
    // One selection per seat: the second selection for a read-back belongs to production runs. The
    // exact list also shows that seats 2 and 4 are left alone.
    EXPECT_EQ(lines("SelectSeat"), (Transcript{"SelectSeat(1)", "SelectSeat(3)"}));
    // The number is the one in the burn file, 7 bytes from address 0x19, the first of them 0x19 *
    // 7 + 3 = 0xb2.
    EXPECT_EQ(chipField(1, ConfigFieldId::IdentificationNumber), sampleHex(0x19, 7));
    // With production off, the records file is not even created.
    EXPECT_FALSE(std::filesystem::exists(options.records));
}

TEST_F(GangProductionFixture, SettingsThatCannotBeUsedRefuseTheRunBeforeAnySeat)
{
    load(sampleBurnFile());
    // The usable baseline; each case starts from this copy so that its own change is the one
    // reason for the refusal.
    const GangProductionOptions good = options;
    // The burn file is a regular file, so a path below it cannot be opened or created.
    const std::string folderAsFile = dir.file("burn.txt") + "/records.sqlite";
    {
        // Numbers a000 and a001 are given out in the job already.
        auto store = records::openRecordStore(options.records);
        store->beginSeries("burn.txt", 0xA000, 1);
        store->takeSerial("burn.txt", "other");
        store->takeSerial("burn.txt", "other");
    }
    // Each case pairs a change with the start of the message it must cause. The start 12345 is too
    // short for a 14-digit number; 9fff would give the second seat a000, which is already taken;
    // the key file may be read by others; keys without a series have no number to derive seeds
    // from; and the records path is unusable.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { options.serialStart = "12345"; }, std::string(msg::kGangSerialBadStart) + "12345"},
        {[&] { options.serialStart = "00000000009fff"; }, std::string(msg::kSerialCollides) + "burn.txt"},
        {[&] { options.serialStart = "0000000000C000", options.keyFile = keyFile(0644); },
         std::string(msg::kKeyFileRefused) + dir.file("master.keys") + "：" + msg::kPrivateFileNotPrivate.get()},
        {[&] { options.job = "no-series", options.keyFile = keyFile(); }, msg::kGangDiversifyNeedsSerials.str()},
        {[&] { options.records = folderAsFile; }, msg::kRecordsOpenFailed.str()},
    };
    for (const auto& [change, expected] : cases) {
        options = good;
        change();
        // The transcript is emptied per case, so that the count of one message and the absence of
        // SelectSeat apply to this run alone.
        log->clear();
        runDialog({1, 2});
        ASSERT_EQ(lines("message").size(), 1u) << expected;
        // Compared as a prefix, since details may follow the expected text.
        EXPECT_EQ(lines("message")[0].rfind("message " + expected, 0), 0u) << lines("message")[0];
        EXPECT_TRUE(lines("SelectSeat").empty()) << expected;
        EXPECT_EQ(results[0], "") << expected;
    }
    for (const std::string& line : *log)
        EXPECT_EQ(line.find(kKey0), std::string::npos);
}

TEST_F(GangProductionFixture, AClosedJobIsRefusedBeforeAnySeat)
{
    load(sampleBurnFile());
    {
        auto store = records::openRecordStore(options.records);
        store->beginSeries("burn.txt", 0xA000, 1);
        bool closedNow = false;
        // Closing records who did it, and that name has to come back in the refusal below.
        store->closeJob("burn.txt", "ann@line-1", &closedNow);
    }
    runDialog({1, 2});
    ASSERT_EQ(lines("message").size(), 1u);
    // The message tells the operator both which job is closed and who closed it.
    EXPECT_NE(lines("message")[0].find("burn.txt"), std::string::npos);
    EXPECT_NE(lines("message")[0].find("ann@line-1"), std::string::npos);
    EXPECT_TRUE(lines("SelectSeat").empty());
    EXPECT_EQ(results[0], "");
    // The refusal comes before a number is taken: the closed job's series is still unused.
    EXPECT_TRUE(records::openRecordStore(options.records)->serialsGivenOut("burn.txt").empty());
}

// An operator that breaks the record database while seat 1 is being written.
class BreakingOperator : public RecordingOperator {
public:
    // Shares the fixture's transcript, so the checks through lines() see this operator's messages
    // together with the driver's calls.
    BreakingOperator(SharedTranscript log, std::string database)
        : RecordingOperator(std::move(log)), m_database(std::move(database))
    {
    }
    // Progress on seat 1's bar is the hook: by then the database has been opened and seat 1 is
    // under way, so the failure strikes in the middle of a run and not at its start.
    void progress(int bar, int position) override
    {
        RecordingOperator::progress(bar, position);
        if (bar == gang::seatBar(1) && !m_broken) {
            // Filling the file with x characters destroys the SQLite header, so later use of the
            // database fails.
            writeFile(m_database, std::string(4096, 'x'));
            m_broken = true;
        }
    }

private:
    std::string m_database;
    // Makes the damage happen once, at the first progress of seat 1, however many steps the bar
    // reports.
    bool m_broken = false;
};

TEST_F(GangProductionFixture, ADatabaseThatFailsStopsTheRunBeforeTheNextChip)
{
    load(sampleBurnFile());
    options.serialStart = "0000000000D000";
    // Repeats the steps of runDialog by hand, because that helper always passes the fixture's own
    // operator and this test needs the breaking one.
    saveGangProductionOptions(options);
    const std::string seat2Nc = chipField(2, ConfigFieldId::IdentificationNumber);
    BreakingOperator breaking(log, options.records);
    CGangProgramDlg dialog(*driver, fields, &breaking);
    QTest::keyClicks(findControl<QLineEdit>(&dialog, gang::kAdminPasswordEdit),
                     QString::fromLatin1(kFactorySecureCode));
    findControl<QCheckBox>(&dialog, gang::kAllSeatsBox)->setChecked(true);
    findControl<QPushButton>(&dialog, gang::kStartBurnButton)->click();

    // Seat 1 is finished, read-back included, although the database broke meanwhile; no other seat
    // is selected.
    EXPECT_EQ(lines("SelectSeat"), (Transcript{"SelectSeat(1)", "SelectSeat(1)"}));  // the run, then the read-back
    // The records file the operator named is new: said so, then the failure.
    const Transcript messages = lines("message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind(std::string("message ") + msg::kRecordsFileCreated.get(), 0), 0u) << messages[0];
    EXPECT_EQ(messages[1].rfind(std::string("message ") + msg::kRecordsFailed.get(), 0), 0u) << messages[1];
    // The failure message also lists the seats that were not run, so the operator knows which
    // chips are untouched.
    EXPECT_NE(messages[1].find(std::string(msg::kGangRunStopped) + "2、3、4"), std::string::npos) << messages[1];
    // Seat 2's chip still has the number read before the run, which confirms on the chip what the
    // transcript shows.
    EXPECT_EQ(chipField(2, ConfigFieldId::IdentificationNumber), seat2Nc);
}

TEST_F(GangProductionFixture, TheSettingsDialogStoresWhatItShowsAndNoKey)
{
    QSettings().clear();
    {
        CGangProgramDlg gang(*driver, fields, &op);
        EXPECT_EQ(findControl<QPushButton>(&gang, gang::kProductionButton)->text().toStdString(),
                  msg::kGangProductionButton.str());
    }
    CGangProductionDlg settings;
    EXPECT_EQ(settings.windowTitle().toStdString(), msg::kGangProductionTitle.str());
    QCheckBox* enabled = findControl<QCheckBox>(&settings, gang::settings::kEnabledBox);
    EXPECT_FALSE(enabled->isChecked());  // off until the operator turns it on
    enabled->setChecked(true);
    // Every control gets a different value, so two fields stored under each other's names would be
    // noticed.
    const std::pair<int, const char*> typed[] = {
        {gang::settings::kJobEdit, "job-7"},
        {gang::settings::kSerialStartEdit, "0000000000e000"},
        {gang::settings::kKeyFileEdit, "/keys/master.keys"},
        {gang::settings::kRecordsEdit, "postgresql:///records?host=/run/pg"},
        {gang::settings::kStationEdit, "st-9"},
    };
    for (const auto& [control, text] : typed)
        findControl<QLineEdit>(&settings, control)->setText(QString::fromLatin1(text));
    findControl<QSpinBox>(&settings, gang::settings::kSerialStepBox)->setValue(3);
    // Accepting the dialog is what stores the values; setting the controls alone does not.
    settings.accept();

    // Read back from the settings, not from the dialog. For the keys, what is stored is the path
    // of the key file.
    const GangProductionOptions stored = loadGangProductionOptions();
    EXPECT_TRUE(stored.enabled);
    EXPECT_EQ(stored.job, "job-7");
    EXPECT_EQ(stored.serialStart, "0000000000e000");
    EXPECT_EQ(stored.serialStep, 3);
    EXPECT_EQ(stored.keyFile, "/keys/master.keys");
    EXPECT_EQ(stored.records, "postgresql:///records?host=/run/pg");
    EXPECT_EQ(stored.station, "st-9");
}

TEST_F(GangProductionFixture, TheSettingsDialogShowsEachStoredFieldBesideItsLabel)
{
    QSettings().clear();
    // A local set of options hides the fixture's, so each value checked below is spelled out here.
    GangProductionOptions options;
    options.enabled = true;
    options.job = "job-7";
    options.serialStart = "0000000000e000";
    options.serialStep = 3;
    options.keyFile = "/keys/master.keys";
    options.records = "postgresql:///records?host=/run/pg";
    options.station = "st-9";
    saveGangProductionOptions(options);

    // Created after the save, because the dialog fills its controls from the stored settings.
    CGangProductionDlg settings;
    QCheckBox* enabled = findControl<QCheckBox>(&settings, gang::settings::kEnabledBox);
    EXPECT_TRUE(enabled->isChecked());
    EXPECT_EQ(enabled->text().toStdString(), msg::kGangProductionEnabled.str());
    // Ties each control to its label text and to the value stored above; a label beside the wrong
    // field or a value in the wrong field fails its row.
    const struct {
        int control;
        const Text& label;
        const char* shown;
    } rows[] = {
        {gang::settings::kJobEdit, msg::kGangProductionJob, "job-7"},
        {gang::settings::kSerialStartEdit, msg::kGangProductionSerialStart, "0000000000e000"},
        {gang::settings::kSerialStepBox, msg::kGangProductionSerialStep, "3"},
        {gang::settings::kKeyFileEdit, msg::kGangProductionKeyFile, "/keys/master.keys"},
        {gang::settings::kRecordsEdit, msg::kGangProductionRecords, "postgresql:///records?host=/run/pg"},
        {gang::settings::kStationEdit, msg::kGangProductionStation, "st-9"},
    };
    for (const auto& row : rows) {
        // Looked up as a plain QWidget because the rows mix line edits with a spin box.
        const QWidget* control = findControl<QWidget>(&settings, row.control);
        ASSERT_NE(control, nullptr) << row.control;
        EXPECT_EQ(buddyLabelText(control), row.label.str()) << row.control;
        // Both QLineEdit and QSpinBox have a text property, so one check serves all rows; the step
        // is shown as the string 3.
        EXPECT_EQ(control->property("text").toString().toStdString(), row.shown) << row.control;
    }
}

// A job defined in the database: the settings offer it by name, the gang dialog runs it with
// the job's series though its own settings leave the series empty, and a burn file of another
// SHA-256 is refused before any chip.
TEST_F(GangProductionFixture, ADefinedJobFixesTheRunAndIsOffered)
{
    load(sampleBurnFile());
    // The job is bound to this burn file by its SHA-256 and brings its own series, starting at
    // b000 with step 2.
    records::openRecordStore(options.records)
        ->defineJob({.name = "lot-d",
                     .burnFileSha256 = sha256Hex(sampleBurnFile()),
                     .serialStart = 0xb000,
                     .serialStep = 2,
                     .createdBy = "admin",
                     .createdAt = 1});
    // Saved before the settings dialog opens, since the dialog learns from the stored records
    // option which database to look for jobs in.
    saveGangProductionOptions(options);
    {
        CGangProductionDlg settings;
        auto* offered = findControl<QComboBox>(&settings, gang::settings::kDefinedJobsBox);
        ASSERT_NE(offered, nullptr);
        // One entry that is not a job, and the defined job at index 1.
        ASSERT_EQ(offered->count(), 2);
        offered->setCurrentIndex(1);
        // Choosing an entry copies the job's name into the job field, where it could also have
        // been typed.
        EXPECT_EQ(findControl<QLineEdit>(&settings, gang::settings::kJobEdit)->text().toStdString(), "lot-d");
    }

    // The settings dialog above was not accepted, so the job is set here for the run. The series
    // start stays empty and has to come from the definition.
    options.job = "lot-d";
    runDialog({1, 2});
    EXPECT_EQ(chipField(1, ConfigFieldId::IdentificationNumber), "0000000000b000");
    // One step of 2 after seat 1's b000; a step of 1 would have given b001.
    EXPECT_EQ(chipField(2, ConfigFieldId::IdentificationNumber), "0000000000b002");
    ASSERT_EQ(storedRecords().size(), 2u);

    BurnImage changed = sampleImage();
    // A change to a single field is enough to give the file another SHA-256, while the answer to
    // reset stays valid for the chip.
    changed.config[ConfigFieldId::CardManufacturerCode] = "c0ffee11";
    const std::string other = composeBurnFile(changed);
    ASSERT_NE(other, sampleBurnFile());
    // Loading also clears the transcript, so the messages read below come from the refused run.
    load(other);
    const std::string untouched = chipField(3, ConfigFieldId::IdentificationNumber);
    runDialog({3});
    EXPECT_EQ(chipField(3, ConfigFieldId::IdentificationNumber), untouched);
    const Transcript messages = lines("message");
    ASSERT_FALSE(messages.empty());
    // The refusal names the hash of the file that was loaded, so the operator can tell which file
    // was turned down.
    EXPECT_NE(messages[0].find(sha256Hex(other)), std::string::npos) << messages[0];
    // Still the two records of the first run: a refused run leaves none.
    EXPECT_EQ(storedRecords().size(), 2u);

    // Closed, the job takes no more chips and is offered no more.
    bool closedNow = false;
    records::openRecordStore(options.records)->closeJob("lot-d", "admin", &closedNow);
    ASSERT_TRUE(closedNow);
    CGangProductionDlg settings;
    // Down from two entries to one: the closed job is gone from the list and the entry that is not
    // a job remains.
    EXPECT_EQ(findControl<QComboBox>(&settings, gang::settings::kDefinedJobsBox)->count(), 1);
}
