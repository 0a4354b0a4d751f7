#include "gang/CStationDlg.h"

#include "ui_CStationDlg.h"

#include "common/ControlIds.h"
#include "common/HexText.h"
#include "common/KeystrokeGuard.h"
#include "common/Messages.h"
#include "driver/ChipFacts.h"
#include "driver/DriverFactory.h"
#include "driver/Status.h"
#include "gang/GangProduction.h"
#include "gang/GangProductionSettings.h"
#include "gang/StationControls.h"
#include "station/StationEngine.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

namespace velmar {

namespace {
constexpr int kRefreshMs = 100;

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

QString tileStyle(StationBoard::State state)
{
    switch (state) {
    case StationBoard::State::Working: return "background:#2f6fd6;color:white;";
    case StationBoard::State::Passed:
    case StationBoard::State::AlreadyPassed: return "background:#2e9e44;color:white;";
    case StationBoard::State::Failed: return "background:#c62828;color:white;";
    case StationBoard::State::SeatedBefore: return "background:#e0a000;color:white;";
    case StationBoard::State::Waiting: break;
    }
    return "background:#9e9e9e;color:white;";
}

QString tileText(const StationBoard::SeatView& view)
{
    switch (view.state) {
    case StationBoard::State::Working: return QString::fromUtf8(msg::kStationWorking.get());
    case StationBoard::State::Passed:
        return QString::fromUtf8(msg::kStationPassed.get()) + "\n" + QString::fromStdString(view.detail);
    case StationBoard::State::Failed:
        return QString::fromUtf8(msg::kStationFailed.get()) + "\n" + QString::fromStdString(view.detail);
    case StationBoard::State::AlreadyPassed:
        return QString::fromUtf8(msg::kStationAlreadyPassed.get()) + "\n" + QString::fromStdString(view.detail);
    case StationBoard::State::SeatedBefore: return QString::fromUtf8(msg::kStationSeatedBefore.get());
    case StationBoard::State::Waiting: break;
    }
    return QString::fromUtf8(msg::kStationWaiting.get());
}
}  // namespace

CStationDlg::CStationDlg(ReaderDriver& driver, GangBurnFields& fields, Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_fields(fields), m_quiet(std::make_unique<QuietOperator>()),
      m_ui(std::make_unique<Ui::CStationDlg>())
{
    m_ui->setupUi(this);
    m_ui->burnFileEdit->setText(QString::fromStdString(m_fields.loadedPath));
    KeystrokeGuard::attach(m_ui->secureCodeEdit, chip::kSecureCodeWidth);
    buildSeatTiles();
    connect(m_ui->chooseFileButton, &QPushButton::clicked, this, &CStationDlg::OnChooseFile);
    connect(m_ui->startButton, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(m_ui->stopButton, &QPushButton::clicked, this, &CStationDlg::OnStop);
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
// grid rather than the form repeating each of them: a title, a large state and a bar.
void CStationDlg::buildSeatTiles()
{
    for (int seat = 1; seat <= chip::kSeatCount; ++seat) {
        auto* box = new QVBoxLayout;
        auto* title = new QLabel(QString::fromUtf8(msg::kCliSeat.get()) + QString::number(seat), this);
        auto* state = new QLabel(this);
        state->setObjectName(QString("seatTile%1").arg(seat));
        setControlId(state, seatTile(seat));
        state->setAlignment(Qt::AlignCenter);
        state->setWordWrap(true);
        state->setMinimumSize(220, 140);
        QFont big = state->font();
        big.setPointSize(big.pointSize() * 2);
        state->setFont(big);
        auto* bar = new QProgressBar(this);
        setControlId(bar, seatBar(seat));
        bar->setRange(0, 100);
        box->addWidget(title);
        box->addWidget(state, 1);
        box->addWidget(bar);
        m_ui->seatTiles->addLayout(box, (seat - 1) / 2, (seat - 1) % 2);
        showTile(seat, {});
    }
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
    if (!engine->portOpen()) {
        m_op.message(msg::kOpenPortFirst);
        return false;
    }
    // The gang dialog's production settings when they are on; else the job is the burn
    // file's name in the default database, without serial numbers.
    GangProductionOptions options = loadGangProductionOptions();
    if (!options.enabled)
        options = GangProductionOptions{.reader = options.reader};
    auto job = GangProduction::openJob(m_op, options, m_fields);
    if (!job)
        return false;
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
    });
    m_engine = std::move(engine);
    showRunning(true);
    m_refresh.start();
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
    // Closing stops the station and waits for the chips in progress.
    if (m_engine) {
        OnStop();
        setCursor(Qt::WaitCursor);
        while (!m_engine->waitFinished(std::chrono::milliseconds(kRefreshMs)))
            continue;
        unsetCursor();
        finishRun();
    }
    ReaderDialog::reject();
}

void CStationDlg::finishRun()
{
    showBoard();
    m_refresh.stop();
    m_engine.reset();
    showRunning(false);
}

// While the station runs, only Stop is offered: the file and the start are the run's.
void CStationDlg::showRunning(bool running)
{
    m_ui->startButton->setEnabled(!running);
    m_ui->chooseFileButton->setEnabled(!running);
    m_ui->stopButton->setEnabled(running);
}

void CStationDlg::showTile(int seat, const StationBoard::SeatView& view)
{
    auto* state = findControl<QLabel>(this, seatTile(seat));
    state->setText(tileText(view));
    state->setStyleSheet(tileStyle(view.state));
    findControl<QProgressBar>(this, seatBar(seat))
        ->setValue(view.state == StationBoard::State::Working ? view.percent : 0);
}

void CStationDlg::showBoard()
{
    if (!m_engine)
        return;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        showTile(seat, m_engine->board().view(seat));
    QString totals = QString::fromStdString(station::totalsText(m_engine->totals()));
    if (m_engine->state() == StationEngine::State::Stopping)
        totals += QStringLiteral("  ") + QString::fromUtf8(msg::kStationStopping.get());
    m_ui->stationTotals->setText(totals);
}

}  // namespace velmar
