#include "gang/CStationDlg.h"

#include "ui_CStationDlg.h"

#include "common/ControlIds.h"
#include "common/HexText.h"
#include "common/KeystrokeGuard.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "common/Punctuation.h"
#include "driver/ChipFacts.h"
#include "driver/DriverFactory.h"
#include "driver/Status.h"
#include "gang/GangProduction.h"
#include "gang/GangProductionSettings.h"
#include "gang/SeatTile.h"
#include "gang/StationControls.h"
#include "production/SerialNumber.h"
#include "station/StationEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <thread>

namespace velmar {

namespace {
constexpr int kRefreshMs = 100;
constexpr int kWornSocketFailures = 3;  // failed chips in a row that point at the seat's socket

using station::StationBoard;
using station::StationEngine;
using namespace gang::stationdlg;

// The seats' threads never talk to people: every result shows on the board. The file's
// risks and the fuses were settled with the operator at Start; any other question from a
// seat is answered No, so that chip is left alone and fails. Pauses are the chips' timing
// and are kept, on the calling seat's thread.
class QuietOperator : public Operator {
public:
    void message(std::string_view, std::string_view) override {}
    void progressRange(int, int, int) override {}
    bool confirm(std::string_view, std::string_view) override { return false; }
    void progress(int, int) override {}
    void setWaitCursor(bool) override {}
    void pause(int milliseconds) override
    {
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    std::optional<std::string> chooseOpenFile(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<std::string> chooseSaveFile(const FileDialogSpec&) override { return std::nullopt; }
};

QString qtext(const Text& text)
{
    return QString::fromUtf8(text.get());
}

const QColor kIdleColour("#9e9e9e");
const QColor kWorkingColour("#2f6fd6");
const QColor kPassedColour("#2e9e44");
const QColor kFailedColour("#c62828");
const QColor kPulledColour("#d84315");
const QColor kStoppedColour("#546e7a");
const QColor kSeatedBeforeColour("#e0a000");

// What a seat's tile shows while the station runs.
SeatTile::Face runningFace(const StationBoard::SeatView& view)
{
    const QString detail = QString::fromStdString(view.detail);
    switch (view.state) {
    case StationBoard::State::Working: return {qtext(msg::kStationWorking), {}, kWorkingColour};
    case StationBoard::State::Passed: return {qtext(msg::kStationPassed), detail, kPassedColour};
    case StationBoard::State::Failed: return {qtext(msg::kStationFailed), detail, kFailedColour};
    case StationBoard::State::AlreadyPassed: return {qtext(msg::kStationAlreadyPassed), detail, kPassedColour};
    case StationBoard::State::Pulled: return {qtext(msg::kStationPulled), detail, kPulledColour};
    case StationBoard::State::SeatedBefore: return {qtext(msg::kStationSeatedBefore), {}, kSeatedBeforeColour};
    case StationBoard::State::Waiting: break;
    }
    return {qtext(msg::kStationWaiting), {}, kIdleColour};
}

// A stopped seat takes no chip: none of the run's colours, its last result beneath.
SeatTile::Face stoppedFace(const StationBoard::SeatView& view)
{
    if (view.state == StationBoard::State::Waiting)
        return {qtext(msg::kStationStopped), {}, kStoppedColour};
    const SeatTile::Face last = runningFace(view);
    const QString colon = QString::fromUtf8(punct::kColon.get());
    return {qtext(msg::kStationStopped), last.detail.isEmpty() ? last.headline : last.headline + colon + last.detail,
            kStoppedColour};
}

SeatTile::Face tileFace(CStationDlg::Phase phase, const StationBoard::SeatView& view)
{
    // A chip in progress is finished even while the station stops.
    if (view.state == StationBoard::State::Working)
        return runningFace(view);
    switch (phase) {
    case CStationDlg::Phase::NotStarted: return {qtext(msg::kStationIdle), {}, kIdleColour};
    case CStationDlg::Phase::Running: return runningFace(view);
    case CStationDlg::Phase::Stopping:
    case CStationDlg::Phase::Stopped: break;
    }
    return stoppedFace(view);
}

// "通过 3，失败 1，良率 75%"; the yield is "—" before the seat's first chip.
QString countsText(const station::SeatCounts& counts)
{
    const int done = counts.passed + counts.failed;
    const std::string yield = done == 0 ? "—" : std::to_string(counts.passed * 100 / done) + "%";
    return QString::fromStdString(fillPlaceholders(
        msg::kStationSeatCounts, {std::to_string(counts.passed), std::to_string(counts.failed), yield}));
}

// A label that wraps in the width the window gives it instead of widening the window.
void wrapInPlace(QLabel* label)
{
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}
}  // namespace

CStationDlg::CStationDlg(ReaderDriver& driver, GangBurnFields& fields, Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_fields(fields), m_quiet(std::make_unique<QuietOperator>()),
      m_ui(std::make_unique<Ui::CStationDlg>())
{
    m_ui->setupUi(this);
    m_ui->burnFileEdit->setText(QString::fromStdString(m_fields.loadedPath));
    KeystrokeGuard::attach(m_ui->secureCodeEdit, chip::kSecureCodeWidth);
    // Room for the six digits however long the options' labels are in the language shown.
    m_ui->secureCodeEdit->setMinimumWidth(m_ui->secureCodeEdit->fontMetrics().horizontalAdvance(QString(12, '0')));
    m_ui->soundBox->setText(qtext(msg::kStationSound));
    m_ui->soundBox->setChecked(stationSoundOn());
    m_ui->optionsLocked->setText(qtext(msg::kStationOptionsLocked));
    for (QLabel* line : {m_ui->optionsLocked, m_ui->stationJob, m_ui->stationWarning, m_ui->stationTotals})
        wrapInPlace(line);
    buildSeatTiles();
    showRunning(false);
    showJob();
    connect(m_ui->chooseFileButton, &QPushButton::clicked, this, &CStationDlg::OnChooseFile);
    connect(m_ui->startButton, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(m_ui->stopButton, &QPushButton::clicked, this, &CStationDlg::OnStop);
    // In operator mode the box turns the sound off for this run only: no setting is written.
    connect(m_ui->soundBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_fixedJob)
            setStationSoundOn(on);
    });
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        // Chips put in or taken out from another process (the simulated reader's hand).
        takeSeatChanges(m_driver);
        showBoard();
        if (m_engine && m_engine->state() == StationEngine::State::Finished)
            finishRun();
    });
}

// The engine's destructor stops the station and waits for the chips in progress.
CStationDlg::~CStationDlg() = default;

CStationDlg::Phase CStationDlg::phase() const
{
    if (m_engine) {
        // Finished: the seats have returned, and the next refresh ends the run.
        const StationEngine::State state = m_engine->state();
        const bool ending = state == StationEngine::State::Stopping || state == StationEngine::State::Finished;
        return ending ? Phase::Stopping : Phase::Running;
    }
    return m_started ? Phase::Stopped : Phase::NotStarted;
}

QLineEdit* CStationDlg::secureCodeEdit() const
{
    return m_ui->secureCodeEdit;
}

QCheckBox* CStationDlg::userZonesBox() const
{
    return m_ui->userZonesBox;
}

QCheckBox* CStationDlg::blowFusesBox() const
{
    return m_ui->blowFusesBox;
}

QCheckBox* CStationDlg::programSeatedBox() const
{
    return m_ui->programSeatedBox;
}

// The seats' tiles are alike but for their number, so one loop builds them into the form's
// grid rather than the form repeating each of them: the tile, its bar and its counts.
void CStationDlg::buildSeatTiles()
{
    for (int seat = 1; seat <= chip::kSeatCount; ++seat) {
        auto* box = new QVBoxLayout;
        auto* tile = new SeatTile(seat, this);
        tile->setObjectName(QString("seatTile%1").arg(seat));
        setControlId(tile, seatTile(seat));
        connect(tile, &SeatTile::detailsRequested, this, [this, tile] { m_op.message(tile->text().toStdString()); });
        m_tiles[chip::seatIndex(seat)] = tile;
        auto* bar = new QProgressBar(this);
        setControlId(bar, seatBar(seat));
        bar->setRange(0, 100);
        auto* counts = new QLabel(this);
        counts->setObjectName(QString("seatCounts%1").arg(seat));
        setControlId(counts, seatCounts(seat));
        counts->setAlignment(Qt::AlignCenter);
        wrapInPlace(counts);
        box->addWidget(tile, 1);
        box->addWidget(bar);
        box->addWidget(counts);
        m_ui->seatTiles->addLayout(box, (seat - 1) / 2, (seat - 1) % 2);
        showTile(seat, {});
    }
    showCounts({});
}

void CStationDlg::OnChooseFile()
{
    chooseGangBurnFilePath(m_fields, m_op);
    loadGangBurnFields(m_fields, m_op);
    m_ui->burnFileEdit->setText(QString::fromStdString(m_fields.loadedPath));
}

bool CStationDlg::OnStart()
{
    if (m_engine)
        return false;
    if (m_fields.loadedPath.empty()) {
        m_op.message(msg::kGangNoBurnFile);
        return false;
    }
    const std::string code = m_ui->secureCodeEdit->text().toStdString();
    if (code.empty()) {
        m_op.message(msg::kStationNoSecureCode);
        return false;
    }
    // A wrong code costs each chip one of its few attempts: refuse an incomplete one.
    if (code.size() != static_cast<std::size_t>(chip::kSecureCodeWidth) || !isHexText(code)) {
        m_op.message(msg::kGangSecureCodeTooShort);
        return false;
    }
    GangRunRequest checks;
    checks.userZoneToo = m_ui->userZonesBox->isChecked();
    // The file's shape, its user zones and its risks are settled here, once, with the
    // operator: the seats' own threads never ask.
    if (!burnFieldsAccepted(m_op, checks, m_fields))
        return false;
    const bool blowFuses = m_ui->blowFusesBox->isChecked();
    if (blowFuses && !m_op.confirm(msg::kStationFusesQuestion))
        return false;
    auto engine = std::make_unique<StationEngine>(m_driver);
    if (!engine->seatsWorkAlone()) {
        m_op.message(msg::kCliSeatsNotIndependent);
        return false;
    }
    if (!engine->portOpen() && !openPortForFixedJob(*engine))
        return false;
    auto job = GangProduction::openJob(m_op, productionOptions(), m_fields);
    if (!job)
        return false;
    beginSerials(*job);
    std::array<bool, chip::kSeatCount> everySeat{};
    everySeat.fill(true);
    engine->start(station::StationSetup{
        .fields = m_fields,
        .request = GangRunRequest{.adminPassword = code,
                                  .userZoneToo = m_ui->userZonesBox->isChecked(),
                                  .blowFuses = blowFuses,
                                  .risksConfirmed = true,        // accepted above
                                  .attemptsChecked = true,       // each chip's counter is checked first
                                  .fusesConfirmed = blowFuses},  // asked above
        .seats = everySeat,
        .job = std::move(*job),
        .log = nullptr,
        .burnFileSha256 = m_fields.sha256,
        .shared = *m_quiet,
        .programSeated = m_ui->programSeatedBox->isChecked(),
        .chipDone = [this](const station::SeatOutcome& outcome) { noteSerial(outcome); },
    });
    m_engine = std::move(engine);
    m_started = true;
    m_shown = {};
    showRunning(true);
    showBoard();
    m_refresh.start();
    return true;
}

void CStationDlg::fixJob(const StationJobOptions& job)
{
    m_fixedJob = job;
    m_jobName = QString::fromStdString(job.production.job);
    m_ui->userZonesBox->setChecked(job.userZones);
    m_ui->blowFusesBox->setChecked(job.blowFuses);
    showRunning(running());
    showJob();
}

GangProductionOptions CStationDlg::productionOptions() const
{
    if (m_fixedJob)
        return m_fixedJob->production;
    // The gang dialog's production settings when they are on; else the job is the burn
    // file's name in the default database, without serial numbers.
    GangProductionOptions options = loadGangProductionOptions();
    if (!options.enabled)
        options = GangProductionOptions{.reader = options.reader};
    return options;
}

bool CStationDlg::openPortForFixedJob(StationEngine& engine)
{
    if (!m_fixedJob) {
        m_op.message(msg::kOpenPortFirst);
        return false;
    }
    const int opened = m_driver.Open_Device();
    if (opened != status::kOk) {
        const std::string cause = openFailureCause(m_driver);
        m_op.message(msg::kOperatorPortFailed + (cause.empty() ? statusText(opened) : cause));
        return false;
    }
    if (!engine.portOpen()) {
        m_op.message(msg::kOpenPortFirst);
        return false;
    }
    return true;
}

void CStationDlg::OnStop()
{
    if (!m_engine)
        return;
    m_engine->requestStop();
    m_ui->stopButton->setEnabled(false);
    showBoard();
}

void CStationDlg::reject()
{
    if (m_closing)
        return;
    if (m_engine) {
        if (!m_op.confirm(msg::kStationCloseQuestion))
            return;
        m_closing = true;
        stopAndWait();
        m_closing = false;
    }
    ReaderDialog::reject();
}

void CStationDlg::stopAndWait()
{
    m_refresh.stop();
    // Only the chips finished from here on are told at the end.
    m_engine->board().takeResults();
    OnStop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (!m_engine->waitFinished(std::chrono::milliseconds(kRefreshMs))) {
        QCoreApplication::processEvents();
        takeSeatChanges(m_driver);
        showBoard();
    }
    QApplication::restoreOverrideCursor();
    const std::vector<std::string> results = m_engine->board().takeResults();
    finishRun();
    if (results.empty())
        return;
    std::string told = msg::kStationFinishedOnClose.str();
    for (const std::string& line : results)
        told += line + "\n";
    m_op.message(told);
}

void CStationDlg::finishRun()
{
    showBoard();
    m_refresh.stop();
    m_engine.reset();
    showRunning(false);
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        showTile(seat, m_views[chip::seatIndex(seat)]);
    m_ui->stationTotals->setText(QString::fromStdString(station::totalsText(m_shown)) + QStringLiteral("  ") +
                                 qtext(msg::kStationStopped));
}

// While the station runs, only Stop is offered, and the options are locked (and say so):
// the file, the code and the choices are the run's.
void CStationDlg::showRunning(bool running)
{
    m_ui->startButton->setEnabled(!running);
    m_ui->chooseFileButton->setEnabled(!running);
    m_ui->stopButton->setEnabled(running);
    for (QWidget* option : std::initializer_list<QWidget*>{m_ui->secureCodeEdit, m_ui->programSeatedBox})
        option->setEnabled(!running);
    // A fixed job's user zones and fuses are the job's, never the operator's.
    for (QWidget* option : std::initializer_list<QWidget*>{m_ui->userZonesBox, m_ui->blowFusesBox})
        option->setEnabled(!running && !m_fixedJob);
    m_ui->optionsLocked->setVisible(running);
}

void CStationDlg::showTile(int seat, const StationBoard::SeatView& view)
{
    m_views[chip::seatIndex(seat)] = view;
    m_tiles[chip::seatIndex(seat)]->showFace(tileFace(phase(), view));
    auto* bar = findControl<QProgressBar>(this, seatBar(seat));
    const bool working = view.state == StationBoard::State::Working;
    const bool passedNow = view.state == StationBoard::State::Passed && phase() == Phase::Running;
    bar->setValue(working || passedNow ? view.percent : 0);
    bar->setTextVisible(working);
}

void CStationDlg::showBoard()
{
    if (!m_engine)
        return;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        showTile(seat, m_engine->board().view(seat));
    const station::StationTotals totals = m_engine->totals();
    announceResults(totals);
    showCounts(totals);
    showJob();
    QString line = QString::fromStdString(station::totalsText(totals));
    if (phase() == Phase::Stopping)
        line += QStringLiteral("  ") + qtext(msg::kStationStopping);
    m_ui->stationTotals->setText(line);
}

// Each seat's passed, failed and yield; a seat that failed several chips in a row most
// likely has a worn socket, which the operator is told about.
void CStationDlg::showCounts(const station::StationTotals& totals)
{
    QStringList worn;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat) {
        const station::SeatCounts& counts = totals.seats[chip::seatIndex(seat)];
        auto* label = findControl<QLabel>(this, seatCounts(seat));
        label->setText(countsText(counts));
        const bool wornSocket = counts.failedInRow >= kWornSocketFailures;
        label->setStyleSheet(wornSocket ? "color:#c62828;font-weight:bold;" : "");
        if (wornSocket)
            worn << QString::fromStdString(
                fillPlaceholders(msg::kStationWornSocket, {std::to_string(seat), std::to_string(counts.failedInRow)}));
    }
    m_ui->stationWarning->setText(worn.join('\n'));
    m_ui->stationWarning->setVisible(!worn.isEmpty());
}

void CStationDlg::showJob()
{
    const auto serial = [](const std::optional<std::uint64_t>& number) {
        return number ? production::serialText(*number) : std::string("—");
    };
    const std::lock_guard held(m_serials.lock);
    const std::string job = m_jobName.isEmpty() ? std::string("—") : m_jobName.toStdString();
    m_ui->stationJob->setText(QString::fromStdString(
        fillPlaceholders(msg::kStationJobLine, {job, serial(m_serials.last), serial(m_serials.next)})));
}

// A sound for the chips done since the board was last shown (the failure's when any
// failed), and a flash on each tile that still shows its failure.
void CStationDlg::announceResults(const station::StationTotals& totals)
{
    bool anyPassed = false;
    bool anyFailed = false;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat) {
        const auto index = chip::seatIndex(seat);
        anyPassed |= totals.seats[index].passed > m_shown.seats[index].passed;
        const bool failed = totals.seats[index].failed > m_shown.seats[index].failed;
        anyFailed |= failed;
        const auto state = m_views[index].state;
        if (failed && (state == StationBoard::State::Failed || state == StationBoard::State::Pulled))
            m_tiles[index]->flash();
    }
    m_shown = totals;
    if (!(anyPassed || anyFailed) || !m_ui->soundBox->isChecked())
        return;
    if (!m_sounds) {
        m_qtSounds = makeQtStationSounds();
        m_sounds = m_qtSounds.get();
    }
    m_sounds->play(anyFailed ? StationSounds::Sound::Failed : StationSounds::Sound::Passed);
}

// The job's name, and where its series stands before the first chip takes a number.
void CStationDlg::beginSerials(const production::ProductionJob& opened)
{
    m_jobName = QString::fromStdString(opened.job);
    const std::lock_guard held(m_serials.lock);
    m_serials.step = 1;
    m_serials.last.reset();
    m_serials.next.reset();
    if (!opened.serials || !opened.store)
        return;
    try {
        if (const auto series = opened.store->beginSeries(opened.job, std::nullopt, 1)) {
            m_serials.step = series->step;
            m_serials.next = series->next;
        }
    } catch (const std::exception&) {
        // Only the line above the tiles goes without it; the seats take their numbers as ever.
    }
}

void CStationDlg::noteSerial(const station::SeatOutcome& outcome)
{
    if (!outcome.serial)
        return;
    const std::lock_guard held(m_serials.lock);
    m_serials.last = outcome.serial;
    m_serials.next = std::max(m_serials.next.value_or(0), *outcome.serial + m_serials.step);
}

}  // namespace velmar
